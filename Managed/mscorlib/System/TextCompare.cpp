// Comparison and search of UTF-16 texts.
#include "Managed/mscorlib/System/TextCompare.h"

namespace corvan::classlib
{
void CheckComparison(int32_t comparison)
{
    if (comparison < kCurrentCulture || comparison > kOrdinalIgnoreCase)
        RaiseArgument("comparisonType", "The string comparison type passed in is currently not supported.");
}

int32_t CompareOrdinal(TextView a, TextView b)
{
    const int32_t common = a.count < b.count ? a.count : b.count;
    for (int32_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
    return a.count - b.count;
}

int32_t CompareOrdinalIgnoreCase(TextView a, TextView b)
{
    const int32_t common = a.count < b.count ? a.count : b.count;
    for (int32_t i = 0; i < common; ++i)
    {
        const char16_t x = ToUpperInvariant(a[i]);
        const char16_t y = ToUpperInvariant(b[i]);
        if (x != y)
            return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    }
    return a.count - b.count;
}

int32_t CompareLinguistic(TextView a, TextView b, bool ignoreCase, bool turkish)
{
    const auto lower = turkish ? ToLowerTurkish : ToLowerInvariant;
    const int32_t common = a.count < b.count ? a.count : b.count;
    int32_t caseOrder = 0;
    for (int32_t i = 0; i < common; ++i)
    {
        if (a[i] == b[i])
            continue;
        const char16_t x = lower(a[i]);
        const char16_t y = lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        // Same letter, other case: the lower-case form sorts first, decided only if nothing else differs.
        if (caseOrder == 0)
            caseOrder = a[i] == x ? -1 : 1;
    }
    if (a.count != b.count)
        return a.count < b.count ? -1 : 1;
    return ignoreCase ? 0 : caseOrder;
}

int32_t CompareTexts(TextView a, TextView b, int32_t comparison)
{
    switch (comparison)
    {
        case kOrdinal: return CompareOrdinal(a, b);
        case kOrdinalIgnoreCase: return CompareOrdinalIgnoreCase(a, b);
        case kCurrentCulture:
        case kCurrentCultureIgnoreCase:
            return CompareLinguistic(a, b, IgnoresCase(comparison), CurrentCultureIsTurkish());
        default: return CompareLinguistic(a, b, IgnoresCase(comparison), false);
    }
}

int32_t CompareStrings(const ManagedStringHeader* a, const ManagedStringHeader* b, int32_t comparison)
{
    CheckComparison(comparison);
    if (a == b)
        return 0;
    if (a == nullptr)
        return -1;
    if (b == nullptr)
        return 1;
    return CompareTexts(TextView(a), TextView(b), comparison);
}

bool EqualTexts(TextView a, TextView b, int32_t comparison)
{
    if (comparison == kOrdinal)
        return a.count == b.count && std::memcmp(a.units, b.units, sizeof(char16_t) * static_cast<size_t>(a.count)) == 0;
    if (a.count != b.count)
        return false;
    return CompareTexts(a, b, comparison) == 0;
}

namespace
{
bool MatchesAt(TextView text, int32_t at, TextView value, bool ignoreCase)
{
    if (!ignoreCase)
        return std::memcmp(text.units + at, value.units, sizeof(char16_t) * static_cast<size_t>(value.count)) == 0;
    for (int32_t i = 0; i < value.count; ++i)
        if (ToUpperInvariant(text[at + i]) != ToUpperInvariant(value[i]))
            return false;
    return true;
}
} // namespace

int32_t FindText(TextView text, int32_t start, int32_t count, TextView value, bool ignoreCase)
{
    if (value.count == 0)
        return start;
    const int32_t last = start + count - value.count;
    if (!ignoreCase)
    {
        const char16_t first = value[0];
        for (int32_t at = start; at <= last; ++at)
            if (text[at] == first && MatchesAt(text, at, value, false))
                return at;
        return -1;
    }
    for (int32_t at = start; at <= last; ++at)
        if (MatchesAt(text, at, value, true))
            return at;
    return -1;
}

int32_t FindTextLast(TextView text, int32_t start, int32_t count, TextView value, bool ignoreCase)
{
    if (value.count == 0)
        return start + count - 1 >= start ? start + count - 1 : start;
    for (int32_t at = start + count - value.count; at >= start; --at)
        if (MatchesAt(text, at, value, ignoreCase))
            return at;
    return -1;
}
} // namespace corvan::classlib
