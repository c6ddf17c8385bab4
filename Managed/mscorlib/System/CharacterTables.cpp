// The character classification and case mapping the text bodies share, over the generated tables.
#include "Managed/mscorlib/System/TextCore.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Char.h"

namespace corvan::classlib
{
namespace
{
using Tables = icalls::mscorlib::System::CharacterTables;
}

// Maps single UTF-16 units to their category, case counterpart and numeric value by table lookup.
// The Turkish mappings settle the dotted and dotless i first and leave the rest to the invariant
// ones, and MapCase applies whichever mapping it is given to a whole string.
UnicodeCategory CategoryOf(char16_t unit) { return static_cast<UnicodeCategory>(Tables::s_Categories[unit]); }

char16_t ToUpperInvariant(char16_t unit)
{
    // ASCII is settled by arithmetic: 'a' is 97, and 97 - 32 = 65 is 'A'.
    if (unit < 0x80)
        return unit >= 'a' && unit <= 'z' ? static_cast<char16_t>(unit - 32) : unit;
    if (unit < Tables::kUpperCaseLowCount)
        return Tables::s_UpperCaseLow[unit];
    // The high table starts at kCaseHighFirst, hence the subtraction; units between the two tables
    // have no case and map to themselves.
    if (unit >= Tables::kCaseHighFirst)
        return Tables::s_UpperCaseHigh[unit - Tables::kCaseHighFirst];
    return unit;
}

char16_t ToLowerInvariant(char16_t unit)
{
    if (unit < 0x80)
        return unit >= 'A' && unit <= 'Z' ? static_cast<char16_t>(unit + 32) : unit;
    if (unit < Tables::kLowerCaseLowCount)
        return Tables::s_LowerCaseLow[unit];
    if (unit >= Tables::kCaseHighFirst)
        return Tables::s_LowerCaseHigh[unit - Tables::kCaseHighFirst];
    return unit;
}

char16_t ToUpperTurkish(char16_t unit)
{
    if (unit == u'i')
        return u'\u0130';
    if (unit == u'\u0131')
        return u'I';
    return ToUpperInvariant(unit);
}

char16_t ToLowerTurkish(char16_t unit)
{
    if (unit == u'I')
        return u'\u0131';
    if (unit == u'\u0130')
        return u'i';
    return ToLowerInvariant(unit);
}

ManagedStringHeader* MapCase(ManagedStringHeader* string, char16_t (*map)(char16_t))
{
    int32_t first = 0;
    while (first < string->length && map(string->chars[first]) == string->chars[first])
        ++first;
    // Nothing changes, so the same object is returned without allocating; an empty string also
    // ends here.
    if (first == string->length)
        return string;
    ManagedStringHeader* result = vm::NewStringOfLength(string->length);
    // For "ABc" mapped to upper case, first is 2: two units are copied and mapping resumes at 'c'.
    std::memcpy(result->chars, string->chars, sizeof(char16_t) * static_cast<size_t>(first));
    for (int32_t i = first; i < string->length; ++i)
        result->chars[i] = map(string->chars[i]);
    return result;
}

double NumericValueOf(char16_t unit)
{
    // Units beyond the index table have no numeric value, which -1 reports.
    if (unit >= Tables::kNumericIndexCount)
        return -1.0;
    return Tables::s_NumericValues[Tables::s_NumericIndexes[unit]];
}
} // namespace corvan::classlib
