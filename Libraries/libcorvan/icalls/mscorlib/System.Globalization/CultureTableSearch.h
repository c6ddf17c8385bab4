// Lookups in the culture and region tables: binary searches by identifier and by name, and the texts of an entry.
#pragma once

#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureTables.h"

#include <cstdint>
#include <string>
#include <string_view>

struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Globalization
{
// Null when no culture has the identifier.
const CultureEntry* FindCultureByIdentifier(int32_t identifier);
// Exact byte comparison with the index's lower-case names; null when none matches.
const CultureEntry* FindCultureByName(std::string_view name);
// Exact byte comparison with the two-letter codes ("US"); null when none matches.
const RegionEntry* FindRegionByName(std::string_view code);

// The entry's position in its table.
uint32_t CultureIndexOf(const CultureEntry* culture);
// Whether the entry stands for a language without a region: an identifier below 256, or no specific culture.
bool IsNeutralCulture(const CultureEntry& culture);

// The UTF-8 bytes of a managed name as the indexes compare them; false for a name holding a zero unit, which no
// entry can match.
bool NameKeyOf(ManagedStringHeader* name, std::string* key);

// Texts by pool offset; an offset outside the pool reads as the empty text.
const char* CulturePoolText(TextOffset offset);
const char* RegionPoolText(TextOffset offset);
} // namespace corvan::icalls::mscorlib::System::Globalization
