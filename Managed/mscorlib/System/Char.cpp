// Method bodies of System.Char: classification, case and numeric value over the generated tables.
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System/TextCompare.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::classlib;

namespace
{
// Answers the System.Char queries by looking up a UTF-16 unit's category and testing it against
// one value or a range of the category enumeration. The small predicates hold the rules, and two
// macros wrap them into the exported entry points, one form taking a character and one taking a
// string with an index. Case mapping picks Turkish or invariant rules by culture. Since one unit
// is examined at a time, a surrogate pair is never joined into a code point.
bool IsLetterCategory(UnicodeCategory c) { return c <= kOtherLetter; }
// The range tests depend on the enumeration keeping related categories next to each other;
// reordering it would change the answers without any compile error.
bool IsPunctuationCategory(UnicodeCategory c) { return c >= kConnectorPunctuation && c <= kOtherPunctuation; }

bool Digit(char16_t c) { return CategoryOf(c) == kDecimalDigitNumber; }
bool Letter(char16_t c) { return IsLetterCategory(CategoryOf(c)); }
bool LetterOrDigit(char16_t c) { return Letter(c) || Digit(c); }
bool WhiteSpace(char16_t c) { return IsWhiteSpace(c); }
bool Punctuation(char16_t c) { return IsPunctuationCategory(CategoryOf(c)); }
bool Upper(char16_t c) { return CategoryOf(c) == kUppercaseLetter; }
bool Lower(char16_t c) { return CategoryOf(c) == kLowercaseLetter; }
// Surrogates are told by their fixed code ranges, without a table: 0xD800 to 0xDBFF is the high
// half and 0xDC00 to 0xDFFF the low half.
bool Surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool HighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool LowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool Control(char16_t c) { return CategoryOf(c) == kControl; }
// Wider than Digit: it takes the whole run of number categories, so a Roman numeral character or a
// fraction passes here and fails Digit.
bool Number(char16_t c)
{
    const UnicodeCategory category = CategoryOf(c);
    return category >= kDecimalDigitNumber && category <= kOtherNumber;
}
bool Symbol(char16_t c)
{
    const UnicodeCategory category = CategoryOf(c);
    return category >= kMathSymbol && category <= kOtherSymbol;
}
bool Separator(char16_t c)
{
    const UnicodeCategory category = CategoryOf(c);
    return category >= kSpaceSeparator && category <= kParagraphSeparator;
}

char16_t UnitAt(ManagedStringHeader* s, int32_t index)
{
    // The null check has to come first because the range check reads the string's length.
    RequireString(s, "s");
    // The unsigned comparison covers both ends at once: index -1 becomes 4294967295 and fails
    // against any length, and an empty string rejects every index.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(s->length))
        RaiseArgumentOutOfRange("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return s->chars[index];
}
} // namespace

// The pasted name must match the entry point declared in the generated header, so IsDigit expands
// to System_Char_IsDigit_Char.
#define CHAR_TEST(Name, Test)                                                                                       \
    bool System_Char_##Name##_Char(char16_t c, const VmMethodRecord*) { return Test(c); }
// The string form fetches its unit through UnitAt, so null strings and bad indexes raise before
// the test runs.
#define CHAR_TEST_AT(Name, Test)                                                                                    \
    bool System_Char_##Name##_String_Int32(ManagedStringHeader* s, int32_t index, const VmMethodRecord*)            \
    {                                                                                                              \
        return Test(UnitAt(s, index));                                                                             \
    }
// Eight of the tests also get the string form; the high and low surrogate, control, number, symbol
// and separator tests are expanded for single characters only.
CHAR_TEST(IsDigit, Digit)
CHAR_TEST(IsLetter, Letter)
CHAR_TEST(IsLetterOrDigit, LetterOrDigit)
CHAR_TEST(IsWhiteSpace, WhiteSpace)
CHAR_TEST(IsPunctuation, Punctuation)
CHAR_TEST(IsUpper, Upper)
CHAR_TEST(IsLower, Lower)
CHAR_TEST(IsSurrogate, Surrogate)
CHAR_TEST(IsHighSurrogate, HighSurrogate)
CHAR_TEST(IsLowSurrogate, LowSurrogate)
CHAR_TEST(IsControl, Control)
CHAR_TEST(IsNumber, Number)
CHAR_TEST(IsSymbol, Symbol)
CHAR_TEST(IsSeparator, Separator)
CHAR_TEST_AT(IsDigit, Digit)
CHAR_TEST_AT(IsLetter, Letter)
CHAR_TEST_AT(IsLetterOrDigit, LetterOrDigit)
CHAR_TEST_AT(IsWhiteSpace, WhiteSpace)
CHAR_TEST_AT(IsPunctuation, Punctuation)
CHAR_TEST_AT(IsUpper, Upper)
CHAR_TEST_AT(IsLower, Lower)
CHAR_TEST_AT(IsSurrogate, Surrogate)
#undef CHAR_TEST
#undef CHAR_TEST_AT

char16_t System_Char_ToUpper(char16_t c, const VmMethodRecord*)
{
    // Without a culture argument the current culture decides, so the same 'i' can give 'I' or the
    // dotted capital U+0130.
    return CurrentCultureIsTurkish() ? ToUpperTurkish(c) : ToUpperInvariant(c);
}
char16_t System_Char_ToUpper_CultureInfo(char16_t c, System_Globalization_CultureInfo* culture, const VmMethodRecord*)
{
    // A null culture raises; it does not fall back to the current one.
    if (culture == nullptr)
        RaiseArgumentNull("culture");
    return CultureIsTurkish(culture) ? ToUpperTurkish(c) : ToUpperInvariant(c);
}
char16_t System_Char_ToLower(char16_t c, const VmMethodRecord*)
{
    return CurrentCultureIsTurkish() ? ToLowerTurkish(c) : ToLowerInvariant(c);
}
char16_t System_Char_ToLower_CultureInfo(char16_t c, System_Globalization_CultureInfo* culture, const VmMethodRecord*)
{
    if (culture == nullptr)
        RaiseArgumentNull("culture");
    return CultureIsTurkish(culture) ? ToLowerTurkish(c) : ToLowerInvariant(c);
}
char16_t System_Char_ToUpperInvariant(char16_t c, const VmMethodRecord*) { return ToUpperInvariant(c); }
char16_t System_Char_ToLowerInvariant(char16_t c, const VmMethodRecord*) { return ToLowerInvariant(c); }

System_Globalization_UnicodeCategory System_Char_GetUnicodeCategory(char16_t c, const VmMethodRecord*)
{
    // The cast is valid only while the internal and the managed enumeration number their
    // categories alike.
    return static_cast<System_Globalization_UnicodeCategory>(CategoryOf(c));
}

double System_Char_GetNumericValue(char16_t c, const VmMethodRecord*) { return NumericValueOf(c); }

char16_t System_Char_Parse(ManagedStringHeader* s, const VmMethodRecord*)
{
    RequireString(s, "s");
    // Length counts UTF-16 units, so a character outside the basic plane, stored as two units, is
    // refused, as is the empty string.
    if (s->length != 1)
        RaiseFormat("String must be exactly one character long.");
    return s->chars[0];
}

bool System_Char_TryParse(ManagedStringHeader* s, char16_t* result, const VmMethodRecord*)
{
    *result = 0;
    // The result was already zeroed, so a failed call leaves '\0' in it; here null is a plain
    // failure, while Parse raises for it.
    if (s == nullptr || s->length != 1)
        return false;
    *result = s->chars[0];
    return true;
}

ManagedStringHeader* System_Char_ToString(System_Char* receiver, const VmMethodRecord*)
{
    // The receiver is a pointer to the character and is checked before its value is read.
    const char16_t unit = corvan::vm::CodegenNullCheck(receiver)->m_value;
    return NewString({&unit, 1});
}
ManagedStringHeader* System_Char_ToString_IFormatProvider(System_Char* receiver, CorvanObject*, const VmMethodRecord*)
{
    // The provider is ignored, since a character's text does not depend on culture.
    return System_Char_ToString(receiver, nullptr);
}
ManagedStringHeader* System_Char_ToString_Char(char16_t c, const VmMethodRecord*) { return NewString({&c, 1}); }
