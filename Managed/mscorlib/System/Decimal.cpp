// Method bodies of System.Decimal's texts and parsing; the arithmetic is the runtime's (icalls System/Decimal).
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Globalization/CultureSupport.h"
#include "Managed/mscorlib/System/NumberParsing.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Decimal.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

using namespace corvan::classlib;
using DecimalCalls = corvan::icalls::mscorlib::System::Decimal;
using corvan::icalls::mscorlib::System::DecimalValue;

// Formats and parses System.Decimal values, with the number symbols taken from the given provider.
// The ToString forms meet in TextOfDecimal, which unpacks the fields for the shared formatter. The
// Parse and TryParse forms meet in ParseDecimal, which reports a status; Parse turns a failing
// status into an exception and TryParse into false. The sizes must agree because a parsed value is
// copied bytewise from the runtime's layout into the managed one.
static_assert(sizeof(System_Decimal) == sizeof(DecimalValue));

namespace
{
// 111 is 1 + 2 + 4 + 8 + 32 + 64: white space and a sign on either side, a decimal point and
// thousands separators, but no parentheses, exponent or currency symbol.
constexpr int32_t kNumberStyles = 111;  // NumberStyles.Number
constexpr const char* kOverflow = "Value was either too large or too small for a Decimal.";

ManagedStringHeader* TextOfDecimal(System_Decimal* value, ManagedStringHeader* format, CorvanObject* provider)
{
    corvan::vm::CodegenNullCheck(value);
    const uint32_t flags = static_cast<uint32_t>(value->flags);
    // The 96-bit magnitude is passed lowest word first.
    const uint32_t magnitude[3] = {static_cast<uint32_t>(value->lo), static_cast<uint32_t>(value->mid),
                                   static_cast<uint32_t>(value->hi)};
    TextBuffer out;
    // The flags word holds the scale in bits 16 to 23 and the sign in bit 31: -1.25 is magnitude
    // 125 with flags 0x80020000, giving scale 2 and negative.
    FormatDecimal(out, magnitude, static_cast<int32_t>((flags >> 16) & 0xFF), (flags & 0x80000000u) != 0,
                  TextView(format), SymbolsOf(NumberFormatOf(provider)));
    return out.ToManaged();
}

ParseStatus ParseDecimal(ManagedStringHeader* s, int32_t styles, CorvanObject* provider, System_Decimal* result)
{
    // Styles are checked ahead of the text, so this check runs even when the text is null.
    CheckNumberStyles(styles, true);
    *result = {};
    if (s == nullptr)
        return ParseStatus::kFormat;
    DecimalText text;
    const ParseStatus status = ParseDecimalText(TextView(s), styles, SymbolsOf(NumberFormatOf(provider)), &text);
    if (status != ParseStatus::kOk)
        return status;
    // No digits are left when the value is zero, so this case is finished here and never reaches
    // the digit conversion.
    if (text.digits.Count() == 0)
    {
        // Zero at the text's scale ("0.000"), without a sign.
        result->flags = static_cast<int32_t>(static_cast<uint32_t>(text.scale < 28 ? text.scale : 28) << 16);
        return ParseStatus::kOk;
    }
    DecimalValue value{};
    // The digits travel without a decimal point, and integerDigits tells where it belongs. Any
    // result other than success is reported as overflow.
    if (DecimalCalls::FromDigitText(&value, text.digits.ToManaged(), text.integerDigits, text.negative ? 1 : 0) !=
        corvan::icalls::mscorlib::System::kDecimalSuccess)
        return ParseStatus::kOverflow;
    // Copied only after success, so an overflow leaves the zero written at the start.
    std::memcpy(result, &value, sizeof(value));
    return ParseStatus::kOk;
}

System_Decimal ParseOrRaise(ManagedStringHeader* s, int32_t styles, CorvanObject* provider)
{
    // Null is caught here because ParseDecimal would report it as a format error, and Parse owes
    // its caller a different exception.
    if (s == nullptr)
        RaiseArgumentNull("s");
    System_Decimal result{};
    // The raising cases have no break and rely on the raise calls not returning.
    switch (ParseDecimal(s, styles, provider, &result))
    {
        case ParseStatus::kOk: break;
        case ParseStatus::kFormat: RaiseFormat();
        case ParseStatus::kOverflow: RaiseOverflow(kOverflow);
    }
    return result;
}
} // namespace

ManagedStringHeader* System_Decimal_ToString(System_Decimal* receiver, const VmMethodRecord*)
{
    // A null format and a null provider stand for the defaults.
    return TextOfDecimal(receiver, nullptr, nullptr);
}
ManagedStringHeader* System_Decimal_ToString_String(System_Decimal* receiver, ManagedStringHeader* format,
                                                    const VmMethodRecord*)
{
    return TextOfDecimal(receiver, format, nullptr);
}
ManagedStringHeader* System_Decimal_ToString_IFormatProvider(System_Decimal* receiver, CorvanObject* provider,
                                                             const VmMethodRecord*)
{
    return TextOfDecimal(receiver, nullptr, provider);
}
ManagedStringHeader* System_Decimal_ToString_String_IFormatProvider(System_Decimal* receiver, ManagedStringHeader* format,
                                                                    CorvanObject* provider, const VmMethodRecord*)
{
    return TextOfDecimal(receiver, format, provider);
}

System_Decimal System_Decimal_Parse_String(ManagedStringHeader* s, const VmMethodRecord*)
{
    return ParseOrRaise(s, kNumberStyles, nullptr);
}
System_Decimal System_Decimal_Parse_String_NumberStyles(ManagedStringHeader* s, System_Globalization_NumberStyles style,
                                                        const VmMethodRecord*)
{
    // The caller's style replaces the default set entirely; it is not added to it.
    return ParseOrRaise(s, style, nullptr);
}
System_Decimal System_Decimal_Parse_String_IFormatProvider(ManagedStringHeader* s, CorvanObject* provider,
                                                           const VmMethodRecord*)
{
    return ParseOrRaise(s, kNumberStyles, provider);
}
System_Decimal System_Decimal_Parse_String_NumberStyles_IFormatProvider(ManagedStringHeader* s,
                                                                        System_Globalization_NumberStyles style,
                                                                        CorvanObject* provider, const VmMethodRecord*)
{
    return ParseOrRaise(s, style, provider);
}
bool System_Decimal_TryParse_String(ManagedStringHeader* s, System_Decimal* result, const VmMethodRecord*)
{
    // Both kinds of failure become false, with zero left in the result.
    return ParseDecimal(s, kNumberStyles, nullptr, result) == ParseStatus::kOk;
}
bool System_Decimal_TryParse_String_NumberStyles_IFormatProvider(ManagedStringHeader* s,
                                                                 System_Globalization_NumberStyles style,
                                                                 CorvanObject* provider, System_Decimal* result,
                                                                 const VmMethodRecord*)
{
    // Shares its path with Parse, so both accept the same texts for the same style and provider.
    return ParseDecimal(s, style, provider, result) == ParseStatus::kOk;
}
