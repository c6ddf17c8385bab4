/*
 * Searches, compares and builds sort keys for strings by their UTF-16 code units, with no culture
 * data involved: Construct and Release do nothing, and the compare object is ignored throughout.
 * The methods that take strings reject null ones through UnitsOf, and the search and comparison
 * also check their ranges before touching any unit. Case is handled in two separate ways:
 * OrdinalCompare lowers single-byte units with the C library, while FillSortKey uses
 * FoldCaseUtf16.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/StringCompare.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/GlobalizationObjects.h"
#include "Libraries/libcorvan/utils/CaseFolding.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cctype>
#include <cstring>

namespace corvan::icalls::mscorlib::System::Globalization
{
namespace
{
constexpr const char* kNegative = "Non-negative number required.";
constexpr const char* kOutsideString = "Index and count must refer to a location within the string.";

const char16_t* UnitsOf(ManagedStringHeader* string, const char* parameterName)
{
    if (string == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException(parameterName));
    return vm::StringChars(string);
}

[[noreturn]] void RaiseRangeError(const char* parameterName, const char* message)
{
    vm::RaiseManagedException(vm::MakeArgumentOutOfRangeException(parameterName, message));
}

// [offset, offset + length) must lie inside the string; the sum is taken in 64 bits so it cannot wrap.
void CheckRange(ManagedStringHeader* string, int32_t offset, int32_t length, const char* offsetName,
                const char* lengthName)
{
    if (offset < 0)
        RaiseRangeError(offsetName, kNegative);
    if (length < 0)
        RaiseRangeError(lengthName, kNegative);
    if (static_cast<int64_t>(offset) + length > vm::StringLength(string))
        RaiseRangeError(lengthName, kOutsideString);
}

// The C library's lower-case function is defined for byte values only; other units stay as they are.
char16_t LowerCaseByte(char16_t unit)
{
    // The result follows the process's C locale; in the "C" locale only A to Z change.
    return unit <= 0xFF ? static_cast<char16_t>(tolower(unit)) : unit;
}

bool UnitsEqual(const char16_t* a, const char16_t* b, int64_t count)
{
    // Comparing bytes is enough because only equality is asked for, not order; a count of 0
    // matches anywhere.
    return count == 0 || memcmp(a, b, static_cast<size_t>(count) * sizeof(char16_t)) == 0;
}
} // namespace

void StringCompare::Construct(CorvanObject* compare, CorvanObject* culture)
{
    (void)compare;
    (void)culture;
}

void StringCompare::Release(CorvanObject* compare)
{
    (void)compare;
}

int32_t StringCompare::OrdinalIndexOf(CorvanObject* compare, ManagedStringHeader* source, int32_t start,
                                      int32_t count, ManagedStringHeader* value, int32_t options, bool forward)
{
    (void)compare;
    (void)options;
    const char16_t* units = UnitsOf(source, "source");
    const char16_t* wanted = UnitsOf(value, "value");
    const int64_t length = vm::StringLength(source);
    const int64_t wantedLength = vm::StringLength(value);
    if (start < 0)
        RaiseRangeError("startIndex", kNegative);
    if (count < 0)
        RaiseRangeError("count", kNegative);
    if (forward)
    {
        // start may equal the length here if count is 0, since the range is then empty but still
        // inside the string.
        if (start + static_cast<int64_t>(count) > length)
            RaiseRangeError("count", kOutsideString);
        // In "banana" with start 2 and count 4, "an" is tried at 2, then found at 3. An empty
        // value matches at once and returns start.
        for (int64_t position = start; position + wantedLength <= start + static_cast<int64_t>(count); ++position)
            if (UnitsEqual(units + position, wanted, wantedLength))
                return static_cast<int32_t>(position);
        return -1;
    }
    // Backward, start is the index of the last unit to search, so it must name an existing unit.
    // This also keeps start + 1 below from overflowing.
    if (start >= length)
        RaiseRangeError("startIndex", kOutsideString);
    // Only start + 1 units lie at or before start, so from index 5 the count can be at most 6. In
    // "banana" with those values, "an" is tried at 4 and found at 3.
    if (count > start + 1)
        RaiseRangeError("count", kOutsideString);
    // Every tested position keeps the whole match inside [start - count + 1, start].
    for (int64_t position = start - wantedLength + 1; position > static_cast<int64_t>(start) - count; --position)
        if (UnitsEqual(units + position, wanted, wantedLength))
            return static_cast<int32_t>(position);
    return -1;
}

int32_t StringCompare::OrdinalCompare(CorvanObject* compare, ManagedStringHeader* string1, int32_t offset1,
                                      int32_t length1, ManagedStringHeader* string2, int32_t offset2,
                                      int32_t length2, int32_t options)
{
    (void)compare;
    const char16_t* a = UnitsOf(string1, "string1");
    const char16_t* b = UnitsOf(string2, "string2");
    CheckRange(string1, offset1, length1, "offset1", "length1");
    CheckRange(string2, offset2, length2, "offset2", "length2");
    a += offset1;
    b += offset2;
    // The common part decides first; the lengths matter only if it is equal, so "b" sorts after
    // "abc" but "ab" before it.
    const int32_t shorter = length1 < length2 ? length1 : length2;
    for (int32_t i = 0; i < shorter; ++i)
    {
        char16_t unit1 = a[i];
        char16_t unit2 = b[i];
        // Ordinal mode is tested first and so overrides ignore-case; it returns the unit
        // difference, -2 for "a" against "c", where the other modes return -1 or 1.
        if ((options & kOrdinal) != 0)
        {
            if (unit1 != unit2)
                return static_cast<int32_t>(unit1) - static_cast<int32_t>(unit2);
            continue;
        }
        if ((options & kIgnoreCase) != 0)
        {
            unit1 = LowerCaseByte(unit1);
            unit2 = LowerCaseByte(unit2);
        }
        if (unit1 != unit2)
            return unit1 < unit2 ? -1 : 1;
    }
    if (length1 == length2)
        return 0;
    return length1 < length2 ? -1 : 1;
}

void StringCompare::FillSortKey(CorvanObject* compare, CorvanObject* sortKey, ManagedStringHeader* source,
                                int32_t options)
{
    (void)compare;
    if (sortKey == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("sortKey"));
    const char16_t* units = UnitsOf(source, "source");
    const int64_t length = vm::StringLength(source);
    const bool foldCase = (options & (kIgnoreCase | kOrdinalIgnoreCase)) != 0;
    // Twice the length is computed in 64 bits: a string over 2^30 units gets an overflow, not a short key.
    ManagedArrayHeader* key = vm::NewVectorOf(vm::CoreClasses().byte_class, 2 * length);
    auto* bytes = static_cast<uint8_t*>(vm::ArrayFirstElement(key));
    for (int64_t i = 0; i < length; ++i)
    {
        // Each unit is folded by itself, so the key is exactly two bytes per unit.
        const char16_t unit = foldCase ? utils::FoldCaseUtf16(units[i]) : units[i];
        // Low byte first: unit 0x0141 is stored as 0x41, 0x01.
        bytes[2 * i] = static_cast<uint8_t>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    // key_data is the only field set, and only after the key is complete; if creating the array
    // raises, the object keeps its old key.
    reinterpret_cast<SortKeyObject*>(sortKey)->key_data = key;
}
} // namespace corvan::icalls::mscorlib::System::Globalization
