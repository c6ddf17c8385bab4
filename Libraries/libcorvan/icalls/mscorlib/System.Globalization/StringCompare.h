// System.Globalization.CompareInfo's calls: ordinal comparison and search over ranges of strings, and sort keys made
// of a string's UTF-16 units. The compare object itself carries nothing the calls read.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Globalization
{
class StringCompare
{
public:
    // System.Globalization.CompareOptions bits the calls read.
    static constexpr int32_t kIgnoreCase = 1;
    static constexpr int32_t kOrdinalIgnoreCase = 0x10000000;
    static constexpr int32_t kOrdinal = 0x40000000;

    static void Construct(CorvanObject* compare, CorvanObject* culture);
    static void Release(CorvanObject* compare);

    // The first position (forward) or the last (backward) where `value` occurs inside the searched range, -1 when it
    // does not: forward the range is [start, start + count), backward [start - count + 1, start]. A null string
    // raises System.ArgumentNullException; a negative start or count, or a range that leaves the string,
    // System.ArgumentException. `options` is ignored.
    static int32_t OrdinalIndexOf(CorvanObject* compare, ManagedStringHeader* source, int32_t start, int32_t count,
                                  ManagedStringHeader* value, int32_t options, bool forward);
    // Compares the two ranges unit by unit: with kOrdinal the first difference answers unit 1 - unit 2; otherwise
    // -1 or 1, after lower-casing both units with kIgnoreCase. A range that is a prefix of the other is the smaller.
    // Null strings and ranges outside their strings raise as OrdinalIndexOf does.
    static int32_t OrdinalCompare(CorvanObject* compare, ManagedStringHeader* string1, int32_t offset1,
                                  int32_t length1, ManagedStringHeader* string2, int32_t offset2, int32_t length2,
                                  int32_t options);
    // The sort key's key data becomes a byte[] of the source's UTF-16 units, little-endian; with kIgnoreCase or
    // kOrdinalIgnoreCase each unit is lower-cased first.
    static void FillSortKey(CorvanObject* compare, CorvanObject* sortKey, ManagedStringHeader* source,
                            int32_t options);
};
} // namespace corvan::icalls::mscorlib::System::Globalization
