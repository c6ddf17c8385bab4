// Method bodies of the primitives' ToString, Parse and TryParse, and of Boolean's texts.
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Globalization/CultureSupport.h"
#include "Managed/mscorlib/System/NumberParsing.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <charconv>
#include <limits>

using namespace corvan::classlib;

namespace
{
// The bits for leading white space (1), trailing white space (2) and a leading sign (4). With them
// " -12 " parses, while "1,000" and "12.0" are format errors because neither the group nor the
// point bit is set.
constexpr int32_t kIntegerStyles = 7;   // NumberStyles.Integer
// 167 is 128 + 32 + 4 + 2 + 1: exponent, decimal point, leading sign and white space on both
// sides; 64 adds group separators. The sign, point and exponent bits are the ones
// ParsePlainFloatingPoint insists on, so default parses can take its short route when the
// culture's symbols allow it.
constexpr int32_t kFloatStyles = 167 | 64;  // NumberStyles.Float | AllowThousands

// Without a format: the digits straight into the new string.
template <typename Magnitude>
ManagedStringHeader* PlainIntegerText(Magnitude magnitude, bool negative, CorvanObject* provider)
{
    // The largest 64-bit magnitude has 20 digits, so std::to_chars cannot run out of room here and
    // its error code needs no check. It writes no terminating NUL; the count comes from the
    // returned end pointer.
    char digits[24];
    const int32_t count = static_cast<int32_t>(std::to_chars(digits, digits + sizeof(digits), magnitude).ptr - digits);
    // The culture is looked up only for a negative value, so the provider plays no part in the
    // text of zero or a positive number. The sign is the culture's text and may be longer than one
    // unit, which is why the length and the digit offset use sign.count.
    const TextView sign = negative ? SymbolsOf(NumberFormatOf(provider)).negativeSign : TextView();
    ManagedStringHeader* text = corvan::vm::NewStringOfLength(sign.count + count);
    std::memcpy(text->chars, sign.units, sizeof(char16_t) * static_cast<size_t>(sign.count));
    // Widens each ASCII digit to a UTF-16 unit, starting right after the sign.
    for (int32_t i = 0; i < count; ++i)
        text->chars[sign.count + i] = static_cast<unsigned char>(digits[i]);
    return text;
}

// Narrow signed types arrive here sign-extended to 64 bits, so `bits` has to carry the original
// width: it is what lets "X" write an 8-bit -1 as two digits and not sixteen. The plain path does
// not need it.
ManagedStringHeader* IntegerText(int64_t value, int32_t bits, ManagedStringHeader* format, CorvanObject* provider)
{
    // The magnitude is taken by unsigned subtraction because negating the smallest int64_t would
    // overflow. For -9223372036854775808, 0 - 2^63 wraps to 2^63, which prints as
    // 9223372036854775808 behind the sign.
    if (format == nullptr || format->length == 0)
        return PlainIntegerText(value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value),
                                value < 0, provider);
    TextBuffer out;
    // The symbols are fetched inside the call and not kept: the reference lasts only until this
    // thread asks for another format's.
    FormatInteger(out, value, bits, TextView(format), SymbolsOf(NumberFormatOf(provider)));
    return out.ToManaged();
}

// Kept apart from IntegerText because values above 2^63 - 1 do not fit its int64_t parameter. With
// no format there is never a sign to write, so the provider goes unused.
ManagedStringHeader* UnsignedText(uint64_t value, int32_t bits, ManagedStringHeader* format, CorvanObject* provider)
{
    if (format == nullptr || format->length == 0)
        return PlainIntegerText(value, false, provider);
    TextBuffer out;
    FormatUnsigned(out, value, bits, TextView(format), SymbolsOf(NumberFormatOf(provider)));
    return out.ToManaged();
}

// Has no shortcut for a missing format, since FormatFloatingPoint picks the default precision
// itself. A float reaches this point widened to double, and `single` is the only remaining sign
// that it should get a float's digits.
ManagedStringHeader* FloatingText(double value, bool single, ManagedStringHeader* format, CorvanObject* provider)
{
    TextBuffer out;
    FormatFloatingPoint(out, value, single, TextView(format), SymbolsOf(NumberFormatOf(provider)));
    return out.ToManaged();
}

template <typename T>
ParseStatus ParseIntegral(ManagedStringHeader* s, int32_t styles, CorvanObject* provider, T* result)
{
    // Runs before the null test and before the result is cleared, so undefined or wrongly mixed
    // style bits raise ArgumentException even from TryParse, and even when the text is null.
    CheckNumberStyles(styles, false);
    *result = 0;
    // Matters to TryParse, which then returns false with a zero result. The Parse forms have
    // already raised for null in ParseOrRaise.
    if (s == nullptr)
        return ParseStatus::kFormat;
    uint64_t magnitude = 0;
    bool negative = false;
    constexpr bool isSigned = std::numeric_limits<T>::is_signed;
    constexpr uint64_t positiveLimit = static_cast<uint64_t>(std::numeric_limits<T>::max());
    // Limits are magnitudes, and two's complement reaches one further below zero: int8_t gets 127
    // and 128. Unsigned types get 0, so for uint8_t "-0" is accepted as zero while "-1" is an
    // overflow.
    constexpr uint64_t negativeLimit = isSigned ? positiveLimit + 1 : 0;
    const ParseStatus status = ParseInteger(TextView(s), styles, SymbolsOf(NumberFormatOf(provider)), positiveLimit,
                                            negativeLimit, static_cast<int32_t>(sizeof(T) * 8), &magnitude, &negative);
    // Negating in unsigned arithmetic covers the smallest value too: for int8_t, "-128" gives
    // magnitude 128, and the low byte of 0 - 128 is 0x80, which is -128. Hexadecimal text leaves
    // `negative` false and relies on the narrowing cast instead, so "FF" as int8_t is magnitude
    // 255 and becomes -1. On any other status the result stays 0.
    if (status == ParseStatus::kOk)
        *result = negative ? static_cast<T>(uint64_t{0} - magnitude) : static_cast<T>(magnitude);
    return status;
}

template <typename T>
ParseStatus ParseFloating(ManagedStringHeader* s, int32_t styles, CorvanObject* provider, T* result)
{
    // Passing true also refuses the hexadecimal style, which integers accept; like there, this
    // raises from TryParse as well.
    CheckNumberStyles(styles, true);
    *result = 0;
    if (s == nullptr)
        return ParseStatus::kFormat;
    double value = 0.0;
    // The size of T tells the parser to round straight to float. Parsing to double and rounding
    // again in the cast below could land on a neighbouring float.
    const ParseStatus status =
        ParseFloatingPoint(TextView(s), styles, SymbolsOf(NumberFormatOf(provider)), sizeof(T) == 4, &value);
    // Loses nothing for float, because the parser has already rounded the value to one.
    if (status == ParseStatus::kOk)
        *result = static_cast<T>(value);
    return status;
}

// Turns a status into the exceptions of the Parse forms, while TryParse calls the same parse
// function and only compares its status with kOk. The overflow message is passed in because it
// names the type; format errors share one text.
template <typename T, typename Parse>
T ParseOrRaise(ManagedStringHeader* s, int32_t styles, CorvanObject* provider, const char* overflowMessage, Parse parse)
{
    // Comes before the parse function, so a null text is reported as such even when the styles are
    // invalid too.
    if (s == nullptr)
        RaiseArgumentNull("s");
    T result{};
    // The cases have no break, so the switch depends on the raise functions not returning.
    switch (parse(s, styles, provider, &result))
    {
        case ParseStatus::kOk: return result;
        case ParseStatus::kFormat: RaiseFormat();
        case ParseStatus::kOverflow: RaiseOverflow(overflowMessage);
    }
    return result;
}
} // namespace

// Each integer type: the four ToString forms, the four Parse forms and the two TryParse forms.
#define INTEGER_TEXT_BODIES(Type, CType, Bits, TextOf, ParseStyles, Overflow)                                       \
    ManagedStringHeader* System_##Type##_ToString(System_##Type* receiver, const VmMethodRecord*)                  \
    {                                                                                                              \
        return TextOf(corvan::vm::CodegenNullCheck(receiver)->m_value, Bits, nullptr, nullptr);                    \
    }                                                                                                              \
    ManagedStringHeader* System_##Type##_ToString_String(System_##Type* receiver, ManagedStringHeader* format,     \
                                                         const VmMethodRecord*)                                    \
    {                                                                                                              \
        return TextOf(corvan::vm::CodegenNullCheck(receiver)->m_value, Bits, format, nullptr);                     \
    }                                                                                                              \
    ManagedStringHeader* System_##Type##_ToString_IFormatProvider(System_##Type* receiver, CorvanObject* provider,  \
                                                                  const VmMethodRecord*)                           \
    {                                                                                                              \
        return TextOf(corvan::vm::CodegenNullCheck(receiver)->m_value, Bits, nullptr, provider);                   \
    }                                                                                                              \
    ManagedStringHeader* System_##Type##_ToString_String_IFormatProvider(                                          \
        System_##Type* receiver, ManagedStringHeader* format, CorvanObject* provider, const VmMethodRecord*)       \
    {                                                                                                              \
        return TextOf(corvan::vm::CodegenNullCheck(receiver)->m_value, Bits, format, provider);                    \
    }                                                                                                              \
    CType System_##Type##_Parse_String(ManagedStringHeader* s, const VmMethodRecord*)                              \
    {                                                                                                              \
        return ParseOrRaise<CType>(s, ParseStyles, nullptr, Overflow, PARSE_FUNCTION<CType>);                      \
    }                                                                                                              \
    CType System_##Type##_Parse_String_NumberStyles(ManagedStringHeader* s, System_Globalization_NumberStyles style, \
                                                    const VmMethodRecord*)                                         \
    {                                                                                                              \
        return ParseOrRaise<CType>(s, style, nullptr, Overflow, PARSE_FUNCTION<CType>);                            \
    }                                                                                                              \
    CType System_##Type##_Parse_String_IFormatProvider(ManagedStringHeader* s, CorvanObject* provider,             \
                                                       const VmMethodRecord*)                                      \
    {                                                                                                              \
        return ParseOrRaise<CType>(s, ParseStyles, provider, Overflow, PARSE_FUNCTION<CType>);                     \
    }                                                                                                              \
    CType System_##Type##_Parse_String_NumberStyles_IFormatProvider(                                               \
        ManagedStringHeader* s, System_Globalization_NumberStyles style, CorvanObject* provider, const VmMethodRecord*) \
    {                                                                                                              \
        return ParseOrRaise<CType>(s, style, provider, Overflow, PARSE_FUNCTION<CType>);                           \
    }                                                                                                              \
    bool System_##Type##_TryParse_String(ManagedStringHeader* s, CType* result, const VmMethodRecord*)             \
    {                                                                                                              \
        return PARSE_FUNCTION<CType>(s, ParseStyles, nullptr, result) == ParseStatus::kOk;                         \
    }                                                                                                              \
    bool System_##Type##_TryParse_String_NumberStyles_IFormatProvider(ManagedStringHeader* s,                      \
                                                                      System_Globalization_NumberStyles style,     \
                                                                      CorvanObject* provider, CType* result,       \
                                                                      const VmMethodRecord*)                       \
    {                                                                                                              \
        return PARSE_FUNCTION<CType>(s, style, provider, result) == ParseStatus::kOk;                              \
    }

// The bodies macro names PARSE_FUNCTION without taking it as a parameter, and the name is resolved
// where the bodies are expanded. It must therefore be defined before the first use below and
// undefined before the floating-point types define it anew.
#define PARSE_FUNCTION ParseIntegral
// Signed types must pair with IntegerText and unsigned ones with UnsignedText: a UInt64 of
// 18446744073709551615 sent through IntegerText would print as -1. The width must match the C
// type, as it sets the hexadecimal form of negative values.
INTEGER_TEXT_BODIES(SByte, int8_t, 8, IntegerText, kIntegerStyles, "Value was either too large or too small for a signed byte.")
INTEGER_TEXT_BODIES(Byte, uint8_t, 8, UnsignedText, kIntegerStyles, "Value was either too large or too small for an unsigned byte.")
INTEGER_TEXT_BODIES(Int16, int16_t, 16, IntegerText, kIntegerStyles, "Value was either too large or too small for an Int16.")
INTEGER_TEXT_BODIES(UInt16, uint16_t, 16, UnsignedText, kIntegerStyles, "Value was either too large or too small for a UInt16.")
INTEGER_TEXT_BODIES(Int32, int32_t, 32, IntegerText, kIntegerStyles, "Value was either too large or too small for an Int32.")
INTEGER_TEXT_BODIES(UInt32, uint32_t, 32, UnsignedText, kIntegerStyles, "Value was either too large or too small for a UInt32.")
INTEGER_TEXT_BODIES(Int64, int64_t, 64, IntegerText, kIntegerStyles, "Value was either too large or too small for an Int64.")
INTEGER_TEXT_BODIES(UInt64, uint64_t, 64, UnsignedText, kIntegerStyles, "Value was either too large or too small for a UInt64.")
#undef PARSE_FUNCTION

namespace
{
// The unnamed int32_t takes the width that the bodies macro passes to each text function; floating
// point has no use for it.
ManagedStringHeader* SingleText(float value, int32_t, ManagedStringHeader* format, CorvanObject* provider)
{
    return FloatingText(value, true, format, provider);
}
ManagedStringHeader* DoubleText(double value, int32_t, ManagedStringHeader* format, CorvanObject* provider)
{
    return FloatingText(value, false, format, provider);
}
} // namespace

// The same bodies now parse through ParseFloating, which has the same parameters as ParseIntegral.
#define PARSE_FUNCTION ParseFloating
INTEGER_TEXT_BODIES(Single, float, 32, SingleText, kFloatStyles, "Value was either too large or too small for a Single.")
INTEGER_TEXT_BODIES(Double, double, 64, DoubleText, kFloatStyles, "Value was either too large or too small for a Double.")
#undef PARSE_FUNCTION
#undef INTEGER_TEXT_BODIES

// --- Boolean --------------------------------------------------------------------------------------------------------

namespace
{
// Returns whether the text was recognized and puts the value in `result`, so "false" and an
// unreadable text both leave false there and differ only in the return value.
bool ReadBoolean(ManagedStringHeader* value, bool* result)
{
    *result = false;
    if (value == nullptr)
        return false;
    int32_t start = 0;
    int32_t end = value->length;
    // White space and NULs are trimmed in any mixture at both ends. A text made up only of them
    // ends with start == end, an empty word that matches neither name.
    while (start < end && (IsWhiteSpace(value->chars[start]) || value->chars[start] == 0))
        ++start;
    while (end > start && (IsWhiteSpace(value->chars[end - 1]) || value->chars[end - 1] == 0))
        --end;
    const TextView word{value->chars + start, end - start};
    // The length is compared first, which rejects "truest" and keeps the index inside the word.
    // Only the input is lowered, so the literals passed in must be lower-case ASCII.
    auto is = [&](const char* text) {
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        if (word.count != length)
            return false;
        for (int32_t i = 0; i < length; ++i)
            if (ToLowerInvariant(word[i]) != static_cast<char16_t>(text[i]))
                return false;
        return true;
    };
    if (is("true"))
    {
        *result = true;
        return true;
    }
    // The result is already false, so only the recognition is left to report.
    return is("false");
}
} // namespace

ManagedStringHeader* System_Boolean_ToString(System_Boolean* receiver, const VmMethodRecord*)
{
    // The capitalized texts read back through ReadBoolean, which ignores case.
    return corvan::vm::NewStringFromUtf8(corvan::vm::CodegenNullCheck(receiver)->m_value ? "True" : "False");
}

ManagedStringHeader* System_Boolean_ToString_IFormatProvider(System_Boolean* receiver, CorvanObject*, const VmMethodRecord*)
{
    // The provider has no effect on the text, and the null check of the receiver happens in the
    // called method.
    return System_Boolean_ToString(receiver, nullptr);
}

bool System_Boolean_Parse(ManagedStringHeader* value, const VmMethodRecord*)
{
    // ReadBoolean answers false for null and for unknown text alike, so null is singled out first
    // to raise its own exception.
    if (value == nullptr)
        RaiseArgumentNull("value");
    bool result = false;
    if (!ReadBoolean(value, &result))
        RaiseFormat("String was not recognized as a valid Boolean.");
    return result;
}

bool System_Boolean_TryParse(ManagedStringHeader* value, bool* result, const VmMethodRecord*)
{
    // Null raises nothing here: it returns false with the result set to false.
    return ReadBoolean(value, result);
}
