/*
 * Finds culture and region entries by binary search over the static tables. Name lookups go
 * through a sorted index whose entries give a text offset and a table position, while identifiers
 * are searched in the culture table itself. The searches are correct only while that data stays
 * sorted. Managed names first pass through NameKeyOf to become the UTF-8 bytes that the name
 * lookups compare.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureTableSearch.h"

#include "Libraries/libcorvan/utils/Utf16Conversion.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <algorithm>

namespace corvan::icalls::mscorlib::System::Globalization
{
namespace
{
const char* PoolText(const char* pool, uint32_t size, TextOffset offset)
{
    // Offset 0 holds the empty string, so falling back to the start of the pool gives an empty
    // text.
    return offset < size ? pool + offset : pool;
}

// The entry of `index` whose name equals `name`; `index` is sorted by name in byte order.
const NameIndexEntry* FindName(const NameIndexEntry* index, uint32_t count, const char* pool, uint32_t poolSize,
                               std::string_view name)
{
    const NameIndexEntry* end = index + count;
    const NameIndexEntry* found = std::lower_bound(index, end, name, [&](const NameIndexEntry& entry, std::string_view key) {
        return std::string_view(PoolText(pool, poolSize, entry.name)) < key;
    });
    // lower_bound stops at the first name not less than the key, which may be a different name or
    // the end.
    if (found == end || std::string_view(PoolText(pool, poolSize, found->name)) != name)
        return nullptr;
    return found;
}
} // namespace

const CultureEntry* FindCultureByIdentifier(int32_t identifier)
{
    const CultureEntry* begin = CultureTables::s_Cultures;
    const CultureEntry* end = begin + CultureTables::kCultureCount;
    const CultureEntry* found = std::lower_bound(begin, end, identifier, [](const CultureEntry& entry, int32_t key) {
        return entry.identifier < key;
    });
    return found != end && found->identifier == identifier ? found : nullptr;
}

const CultureEntry* FindCultureByName(std::string_view name)
{
    const NameIndexEntry* entry = FindName(CultureTables::s_CultureNames, CultureTables::kCultureCount,
                                           CultureTables::s_Texts, CultureTables::s_TextsSize, name);
    // The position comes from the index data, so it is checked before it is used on the culture
    // table.
    if (entry == nullptr || entry->index >= CultureTables::kCultureCount)
        return nullptr;
    return &CultureTables::s_Cultures[entry->index];
}

const RegionEntry* FindRegionByName(std::string_view code)
{
    const NameIndexEntry* entry = FindName(CultureTables::s_RegionNames, CultureTables::kRegionCount,
                                           CultureTables::s_RegionTexts, CultureTables::s_RegionTextsSize, code);
    if (entry == nullptr || entry->index >= CultureTables::kRegionCount)
        return nullptr;
    return &CultureTables::s_Regions[entry->index];
}

// The pointer must come from s_Cultures itself; for a copied entry the subtraction has no meaning.
uint32_t CultureIndexOf(const CultureEntry* culture)
{
    return static_cast<uint32_t>(culture - CultureTables::s_Cultures);
}

bool IsNeutralCulture(const CultureEntry& culture)
{
    // Identifier 9 is neutral whatever its specific field holds; 1033 is neutral only if that
    // field is 0.
    return culture.identifier < 256 || culture.specific == 0;
}

bool NameKeyOf(ManagedStringHeader* name, std::string* key)
{
    const char16_t* units = vm::StringChars(name);
    const int32_t length = vm::StringLength(name);
    // The search covers the counted length, so a zero unit in the middle is seen; an empty name
    // passes.
    if (std::find(units, units + length, u'\0') != units + length)
        return false;
    *key = utils::Utf16ToUtf8Counted(units, length);
    return true;
}

const char* CulturePoolText(TextOffset offset)
{
    return PoolText(CultureTables::s_Texts, CultureTables::s_TextsSize, offset);
}

const char* RegionPoolText(TextOffset offset)
{
    return PoolText(CultureTables::s_RegionTexts, CultureTables::s_RegionTextsSize, offset);
}
} // namespace corvan::icalls::mscorlib::System::Globalization
