// Number text and composite formatting: the standard and custom formats under the invariant culture, the compared
// cultures, "R" round trips, parsing with number styles, and malformed format strings and number texts.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryFixture.h"

#include "ClassLibraryTests.gen.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace classlib_tests
{
namespace
{
class NumberTextTests : public ClassLibraryTest
{
protected:
    void SetUp() override
    {
        // The started check runs first, as setting a culture calls into the runtime. The culture
        // is then reset for each test, since several tests below leave another one current.
        ClassLibraryTest::SetUp();
        UseCulture("");
    }
    // The address of the by-value parameter serves as the instance pointer of the generated
    // method. Leaving `format` out passes a null format reference, the same as giving none.
    static std::string D(double value, const char* format = nullptr)
    {
        return Utf8(System_Double_ToString_String(reinterpret_cast<System_Double*>(&value), Str(format), nullptr));
    }
    static std::string F(float value, const char* format = nullptr)
    {
        return Utf8(System_Single_ToString_String(reinterpret_cast<System_Single*>(&value), Str(format), nullptr));
    }
    static std::string I(int32_t value, const char* format = nullptr)
    {
        return Utf8(System_Int32_ToString_String(reinterpret_cast<System_Int32*>(&value), Str(format), nullptr));
    }
    // The parameter types fix what Box deduces: BoxDouble(7) converts to a double first, so the
    // bytes match the class.
    static CorvanObject* BoxDouble(double v) { return Box(corvan::vm::CoreClasses().double_class, v); }
    static CorvanObject* BoxInt(int32_t v) { return Box(corvan::vm::CoreClasses().int32_class, v); }
};

TEST_F(NumberTextTests, StandardFormatsUnderTheInvariantCulture)
{
    struct Case
    {
        double value;
        const char* format;
        const char* text;
    };
    // 0.125 is exact in binary and rounds up as a tie. -0.001 rounds to zero under F2 and loses
    // its sign. Without a format 15 digits are kept, so 123456789012345 is written in full while
    // 1e15, with 16 digits, takes an exponent, as does 0.00001. Literals are split after a hex
    // escape because the escape would otherwise swallow the digits that follow it.
    const Case cases[] = {
        {1234.5, "N2", "1,234.50"},     {1234.5, "F1", "1234.5"},       {1234.5, "E2", "1.23E+003"},
        {1234.5, "e", "1.234500e+003"}, {0.125, "F2", "0.13"},          {-0.125, "F2", "-0.13"},
        {-0.001, "F2", "0.00"},         {0.256, "P1", "25.6 %"},        {-0.256, "P0", "-26 %"},
        {1234.5, "C", "\xC2\xA4" "1,234.50"}, {-1234.5, "C", "(\xC2\xA4" "1,234.50)"},
        {0.1, nullptr, "0.1"},          {1e15, nullptr, "1E+15"},       {123456789012345.0, nullptr, "123456789012345"},
        {0.0001, nullptr, "0.0001"},    {0.00001, nullptr, "1E-05"},    {-0.0, nullptr, "0"},
        {1.0 / 3, nullptr, "0.333333333333333"}, {1.0 / 3, "G3", "0.333"}, {12345.678, "G2", "1.2E+04"},
        {1.0 / 3, "G17", "0.33333333333333331"},
        {std::numeric_limits<double>::quiet_NaN(), nullptr, "NaN"},
        {std::numeric_limits<double>::infinity(), "F2", "Infinity"},
        {-std::numeric_limits<double>::infinity(), nullptr, "-Infinity"},
        {double(std::numeric_limits<double>::max()), "R", "1.7976931348623157E+308"},
        {-0.0, "R", "0"},               {0.1, "R", "0.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D(c.value, c.format), c.text) << c.value << " " << (c.format ? c.format : "(none)");
    EXPECT_EQ(F(0.1f), "0.1");
    EXPECT_EQ(F(1.0f / 3), "0.3333333");
    // The value is 67108864, one digit more than the seven kept for a single, so it turns to
    // exponent form and drops the last 4.
    EXPECT_EQ(F(16777216.0f * 4), "6.710886E+07");
    EXPECT_EQ(F(3.4028235e38f, "R"), "3.40282347E+38");
    // Hexadecimal writes the two's complement bits, so there is no minus sign.
    EXPECT_EQ(I(INT32_MIN, "X"), "80000000");
    EXPECT_EQ(I(255, "x4"), "00ff");
    // The precision counts digits only; the sign comes on top of the five.
    EXPECT_EQ(I(-42, "D5"), "-00042");
    EXPECT_EQ(I(1234567, "N0"), "1,234,567");
    EXPECT_EQ(I(INT32_MIN), "-2147483648");
    EXPECT_EQ(I(5, "P"), "500.00 %");
    // The magnitude of INT64_MIN does not fit in an int64_t, so the digits cannot come from simply
    // negating the value.
    int64_t big = INT64_MIN;
    EXPECT_EQ(Utf8(System_Int64_ToString(reinterpret_cast<System_Int64*>(&big), nullptr)), "-9223372036854775808");
    uint64_t huge = UINT64_MAX;
    EXPECT_EQ(Utf8(System_UInt64_ToString_String(reinterpret_cast<System_UInt64*>(&huge), Str("X"), nullptr)),
              "FFFFFFFFFFFFFFFF");
    // The width follows the type: -1 in one byte is FF, not FFFFFFFF.
    int8_t small = -1;
    EXPECT_EQ(Utf8(System_SByte_ToString_String(reinterpret_cast<System_SByte*>(&small), Str("X"), nullptr)), "FF");
}

// A value exactly halfway between two texts of the format's digits rounds away from zero, in every format but "R".
TEST_F(NumberTextTests, ExactTiesRoundAwayFromZero)
{
    // At this size singles are 0.5 apart, so the value is stored exactly and is a real tie at
    // seven digits. Rounding to even would give 6730362.
    EXPECT_EQ(F(6730362.5f), "6730363");
    EXPECT_EQ(F(-6730362.5f), "-6730363");
    EXPECT_EQ(D(123456789012344.5), "123456789012345");
    // Only 15 significant digits are kept before the format is applied, so the .5 is rounded into
    // the integer part and the two decimals are filled with zeros.
    EXPECT_EQ(D(100000000000000.5, "F2"), "100000000000001.00");
    // For a single, "G17" still gives nine digits; the tenth, a 5, is the tie.
    EXPECT_EQ(F(871852.0625f, "G17"), "871852.063");
    EXPECT_EQ(D(0.125, "G2"), "0.13");
    EXPECT_EQ(D(2.5, "F0"), "3");
    EXPECT_EQ(D(-2.5, "F0"), "-3");
    EXPECT_EQ(D(123456789012344.5, "N1"), "123,456,789,012,345.0");
    EXPECT_EQ(D(123456789012344.5, "#"), "123456789012345");
    // E13 keeps 14 digits. The value has 15 and ends in 5, so 1.2345678901232|5 goes up to ...233.
    EXPECT_EQ(D(1234567890123.25, "E13"), "1.2345678901233E+012");
    // Not a tie: the nearest text, as before.
    EXPECT_EQ(D(0.1 + 0.2, "G17"), "0.30000000000000004");
    EXPECT_EQ(D(1.0 / 3), "0.333333333333333");
}

// "R": 15 digits (7 for single) when they read back to the same value, else 17 (9).
TEST_F(NumberTextTests, RoundTripTakesTheValuesPrecisionOrSeventeenDigits)
{
    // The 15-digit text 0.333333333333333 reads back as a different double, so 17 digits are
    // written.
    EXPECT_EQ(D(1.0 / 3, "R"), "0.33333333333333331");
    // This is 2^53, with 16 digits. Cut to 15 it would read back as 9007199254740990, so the
    // longer form is needed.
    EXPECT_EQ(D(9007199254740992.0, "R"), "9007199254740992");
    // Next to the smallest subnormal the spacing of doubles is as large as the value itself, so 15
    // digits easily find it again.
    EXPECT_EQ(D(std::numeric_limits<double>::denorm_min(), "R"), "4.94065645841247E-324");
    EXPECT_EQ(F(std::numeric_limits<float>::max(), "R"), "3.40282347E+38");
    EXPECT_EQ(D(-0.0, "R"), "0");
    EXPECT_EQ(D(0.1, "R"), "0.1");
    EXPECT_EQ(D(1e15, "R"), "1E+15");
    EXPECT_EQ(F(0.1f, "R"), "0.1");
    // Seven digits, 0.3333333, miss the single nearest to one third, so nine are written.
    EXPECT_EQ(F(1.0f / 3, "R"), "0.333333343");
}

// Around a number only U+0009..U+000D and U+0020 are white space.
TEST_F(NumberTextTests, OnlyAsciiWhiteSpaceSurroundsANumber)
{
    EXPECT_EQ(System_Int32_Parse_String(Str("\t42\r\n"), nullptr), 42);
    EXPECT_EQ(System_Double_Parse_String(Str("\v1.5\f"), nullptr), 1.5);
    // Unicode spaces from outside that range, before and after the digits. Parse has to raise and
    // TryParse has to return false for the same text.
    for (const char* text : {"\xC2\xA0" "42", "42" "\xC2\xA0", "\xE2\x80\x83" "42", "\xE3\x80\x80" "42"})
    {
        EXPECT_EQ(RaisedBy([&] { System_Int32_Parse_String(Str(text), nullptr); }).type, "FormatException") << text;
        EXPECT_EQ(RaisedBy([&] { System_Double_Parse_String(Str(text), nullptr); }).type, "FormatException") << text;
        int32_t parsed = 7;
        EXPECT_FALSE(System_Int32_TryParse_String(Str(text), &parsed, nullptr)) << text;
    }
}

TEST_F(NumberTextTests, CustomFormats)
{
    // The sections serve positive, negative and zero values in that order. The negative one gets
    // the magnitude, so the parentheses replace the minus sign.
    const char* sections = "#,##0.00;(#,##0.00);zero";
    EXPECT_EQ(D(1234.567, sections), "1,234.57");
    EXPECT_EQ(D(-1234.567, sections), "(1,234.57)");
    EXPECT_EQ(D(0.0, sections), "zero");
    // 0.001 rounds to 0.00 in the first section, and what rounds to zero is written by the zero
    // section.
    EXPECT_EQ(D(0.001, sections), "zero");
    // `#` drops a zero that carries no value, here the one before the point, while `0` in the next
    // line forces it.
    EXPECT_EQ(D(0.5, "#.##"), ".5");
    EXPECT_EQ(D(0.5, "0.00"), "0.50");
    EXPECT_EQ(D(0.05, "0.00"), "0.05");
    EXPECT_EQ(D(12.3456, "00.0#"), "12.35");
    EXPECT_EQ(D(0.256, "0.0%"), "25.6%");
    // The per mille sign multiplies by 1000: 0.0256 becomes 25.6 and rounds to 26.
    EXPECT_EQ(D(0.0256, "0\xE2\x80\xB0"), "26\xE2\x80\xB0");
    // A comma after the last digit place divides by 1000 instead of grouping: 1234.567 rounds to
    // 1,235.
    EXPECT_EQ(D(1234567.0, "#,##0,K"), "1,235K");
    EXPECT_EQ(D(12345.0, "0.00E+00"), "1.23E+04");
    // `e0` asks for at least one exponent digit and shows a sign only when it is negative; `E+00`
    // above writes the plus too.
    EXPECT_EQ(D(0.00012345, "0.0e0"), "1.2e-4");
    // The quoted # and the escaped % are plain text, so 42 is not multiplied by 100.
    EXPECT_EQ(D(42.0, "'#'0\\%"), "#42%");
    // An empty negative section falls back to the first one, with a minus sign in front.
    EXPECT_EQ(D(-5.0, "0;"), "-5");
    EXPECT_EQ(D(1234567.891, "#,##0.00"), "1,234,567.89");
    EXPECT_EQ(I(1234567, "#,#"), "1,234,567");
    EXPECT_EQ(D(0.5, "#,##0"), "1");
    // -0.4 rounds to zero and must not keep its sign as "-0".
    EXPECT_EQ(D(-0.4, "#,##0"), "0");
    // Past the range of a 64-bit integer, so the digits cannot come from converting to one.
    EXPECT_EQ(D(1e20, "#,##0"), "100,000,000,000,000,000,000");
    // Digits fill the places from the right, four, three and three, and the literals between them
    // stay where they are.
    EXPECT_EQ(I(1234567890, "(###) ###-####"), "(123) 456-7890");
    EXPECT_EQ(I(7, "000"), "007");
    // A negative section of its own gets no automatic minus sign.
    EXPECT_EQ(I(-7, "#;minus #"), "minus 7");
}

TEST_F(NumberTextTests, CulturesChangeSeparatorsAndSymbols)
{
    UseCulture("de-DE");
    EXPECT_EQ(D(1234.5, "N2"), "1.234,50");
    EXPECT_EQ(D(0.5), "0,5");
    // The expected word is read from the current culture's number format, so this checks that
    // formatting uses the same source, whatever the word is.
    EXPECT_EQ(D(std::numeric_limits<double>::quiet_NaN()), Utf8(System_Globalization_NumberFormatInfo_get_NaNSymbol(
                                                              System_Globalization_NumberFormatInfo_get_CurrentInfo(nullptr), nullptr)));
    double parsed = 0;
    // The point is now the group separator and the comma the decimal one. The parsed 1234.5 is
    // used again below for the round trip under ar-SA.
    EXPECT_TRUE(System_Double_TryParse_String(Str("1.234,5"), &parsed, nullptr));
    EXPECT_EQ(parsed, 1234.5);
    UseCulture("ar-SA");
    const std::string arabic = D(1234.5, "N2");
    // An ASCII "1" in the result shows that this digit is not replaced by a native one.
    EXPECT_NE(arabic.find("1"), std::string::npos);
    double back = 0;
    System_Globalization_CultureInfo* current = System_Globalization_CultureInfo_get_CurrentCulture(nullptr);
    EXPECT_EQ(Utf8(System_Globalization_CultureInfo_get_Name(current, nullptr)), "ar-SA");
    // Text and parse both use the current culture, so the separators written must be the ones
    // read.
    ManagedStringHeader* text = System_Double_ToString_String(reinterpret_cast<System_Double*>(&parsed), Str("R"), nullptr);
    EXPECT_TRUE(System_Double_TryParse_String(text, &back, nullptr));
    EXPECT_EQ(back, parsed);
    // A provider beats the current culture.
    double value = 1234.5;
    // ar-SA is still current here, so only the provider can account for the separators in the
    // expected text.
    EXPECT_EQ(Utf8(System_Double_ToString_String_IFormatProvider(
                  reinterpret_cast<System_Double*>(&value), Str("N1"),
                  &System_Globalization_CultureInfo_get_InvariantCulture(nullptr)->object, nullptr)),
              "1,234.5");
}

// The cultures the game's scripts were checked under write the text those scripts expect: separators, percent and
// negative patterns, currency, and the words for NaN and the infinities, which read back as well.
TEST_F(NumberTextTests, ComparedCulturesWriteTheTextScriptsExpect)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* culture;
        double value;
        const char* format;
        const char* text;
    };
    // The rows pin details that differ by culture: where the percent sign stands and whether a
    // space precedes it, the yen amount without decimals, and ar-SA's minus after a number but
    // before a currency amount. An infinity ignores its format, so "F2" adds no decimals. 1.2345
    // under P1 becomes 123.45 and rounds to 123,5.
    const Case cases[] = {
        {"en-US", 0.256, "P1", "25.6 %"},
        {"en-US", -1234.5, "C", "($1,234.50)"},
        {"fr-FR", 12345.6, "N1", "12\xC2\xA0" "345,6"},
        {"fr-FR", 0.5, "P0", "50 %"},
        {"fr-FR", kInfinity, nullptr, "+Infini"},
        {"fr-FR", -kInfinity, nullptr, "-Infini"},
        {"ru-RU", 12345.6, "N1", "12\xC2\xA0" "345,6"},
        {"ru-RU", 1.2345, "P1", "123,5%"},
        {"ru-RU", -0.5, "P0", "-50%"},
        {"ru-RU", std::numeric_limits<double>::quiet_NaN(), nullptr, "\xD0\xBD\xD0\xB5\xC2\xA0\xD1\x87\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE"},
        {"ru-RU", kInfinity, nullptr, "\xE2\x88\x9E"},
        {"ru-RU", -kInfinity, nullptr, "-\xE2\x88\x9E"},
        {"ja-JP", 1234.5, "P1", "123,450.0%"},
        {"ja-JP", -42, "C", "-\xEF\xBF\xA5" "42"},
        {"pt-BR", 0.5, "P0", "50%"},
        {"pt-BR", kInfinity, nullptr, "+Infinito"},
        {"de-DE", kInfinity, nullptr, "+unendlich"},
        {"de-DE", -kInfinity, "F2", "-unendlich"},
        {"de-DE", 0.5, "P0", "50 %"},
        {"ar-SA", -1234.5, "N2", "1,234.50-"},
        {"ar-SA", 1234.5, "C", "1,234.50 \xD8\xB1.\xD8\xB3.\xE2\x80\x8F"},
        {"ar-SA", -1234.5, "C", "-1,234.50 \xD8\xB1.\xD8\xB3.\xE2\x80\x8F"},
        {"ar-SA", 0.5, "P0", "50 \xD9\xAA"},
        {"ar-SA", std::numeric_limits<double>::quiet_NaN(), nullptr,
         "\xD9\x84\xD9\x8A\xD8\xB3\xC2\xA0\xD8\xB1\xD9\x82\xD9\x85\xD9\x8B\xD8\xA7"},
    };
    for (const Case& c : cases)
    {
        // D reads the current culture, so it has to be set before each row is formatted.
        UseCulture(c.culture);
        EXPECT_EQ(D(c.value, c.format), c.text) << c.culture << " " << c.value << " " << (c.format ? c.format : "");
    }
    UseCulture("ar-SA");
    // The positive sign of ar-SA is more than a bare plus, so code must take it from the culture
    // instead of assuming one character.
    EXPECT_EQ(Utf8(System_Globalization_NumberFormatInfo_get_PositiveSign(
                  System_Globalization_NumberFormatInfo_get_CurrentInfo(nullptr), nullptr)),
              "\xD8\x9C+");

    // The words read back under their culture; a plain space stands for the no-break group separator.
    struct Parse
    {
        const char* culture;
        const char* text;
        double value;
    };
    const Parse parses[] = {
        {"de-DE", "+unendlich", kInfinity}, {"de-DE", "-unendlich", -kInfinity}, {"fr-FR", "-Infini", -kInfinity},
        {"pt-BR", "+Infinito", kInfinity},  {"fr-FR", "12 345,6", 12345.6},      {"ru-RU", "12 345,6", 12345.6},
        {"ru-RU", "\xE2\x88\x9E", kInfinity}, {"ru-RU", "-\xE2\x88\x9E", -kInfinity},
    };
    for (const Parse& p : parses)
    {
        UseCulture(p.culture);
        // Reset for each row, so the result of an earlier row cannot pass for this one.
        double parsed = 0;
        EXPECT_TRUE(System_Double_TryParse_String(Str(p.text), &parsed, nullptr)) << p.culture << " " << p.text;
        EXPECT_EQ(parsed, p.value) << p.culture << " " << p.text;
    }
    UseCulture("ru-RU");
    // NaN is kept out of the table because it never equals itself and would fail the comparison
    // there.
    double nan = 0;
    EXPECT_TRUE(System_Double_TryParse_String(Str("\xD0\xBD\xD0\xB5\xC2\xA0\xD1\x87\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE"), &nan, nullptr));
    EXPECT_TRUE(std::isnan(nan));
}

TEST_F(NumberTextTests, CompositeFormatting)
{
    CorvanObject* x = BoxDouble(1.0);
    // -2.25 is exact in binary, so F1 meets a tie and writes -2.3.
    CorvanObject* y = BoxDouble(-2.25);
    CorvanObject* z = BoxDouble(3.14159);
    EXPECT_EQ(Utf8(System_String_Format_String_Object_Object_Object(Str("({0:F1}, {1:F1}, {2:F1})"), x, y, z, nullptr)),
              "(1.0, -2.3, 3.1)");
    // A positive width pads on the left and a negative one on the right: "42" gets three spaces
    // before it, "ab" two after it.
    EXPECT_EQ(Utf8(System_String_Format_String_Object_Object(Str("[{0,5}|{1,-4}]"), BoxInt(42), &Str("ab")->object, nullptr)),
              "[   42|ab  ]");
    // The doubled braces are literal ones, so the place-holder in the middle is {0}.
    EXPECT_EQ(Utf8(System_String_Format_String_Object(Str("{{{0}}}"), BoxInt(7), nullptr)), "{7}");
    EXPECT_EQ(Utf8(System_String_Format_String_Object(Str("{0:#,##0;(#);zero}"), BoxInt(0), nullptr)), "zero");
    EXPECT_EQ(Utf8(System_String_Format_String_Object(Str("{0:X}{0:D}"), BoxInt(255), nullptr)), "FF255");
    // A null argument writes nothing and does not raise.
    EXPECT_EQ(Utf8(System_String_Format_String_Object(Str("a{0}b"), nullptr, nullptr)), "ab");
    // Braces left open or closed without an opening, an index that is no number or is negative, a
    // missing width, and a width and an index of a million. In "{0:}}" a brace is left unmatched
    // whether the doubled one is read as a literal or not.
    const char* malformed[] = {"{", "}", "{0", "{x}", "{0,}", "{0:}}", "{-1}", "{0,1000000}", "{1000000}", "a}b", "{0:{}"};
    for (const char* format : malformed)
    {
        const Raised raised = RaisedBy([&] { System_String_Format_String_Object(Str(format), BoxInt(1), nullptr); });
        EXPECT_EQ(raised.type, "FormatException") << format;
    }
    // The null argument still counts as one, so the list has size 1 and index 1 is the first one
    // outside it.
    const Raised index = RaisedBy([] { System_String_Format_String_Object(Str("{1}"), nullptr, nullptr); });
    EXPECT_EQ(index.message,
              "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    EXPECT_EQ(RaisedBy([] { System_String_Format_String_Object(nullptr, nullptr, nullptr); }).parameter, "format");
    // A precision of 100 is refused, and in the next line so is "X" for a double, since
    // hexadecimal is for integers.
    EXPECT_EQ(RaisedBy([] { I(1, "X100"); }).type, "FormatException");
    EXPECT_EQ(RaisedBy([] { D(1.0, "X"); }).type, "FormatException");
}

TEST_F(NumberTextTests, IntegerParsing)
{
    EXPECT_EQ(System_Int32_Parse_String(Str(" 42 "), nullptr), 42);
    EXPECT_EQ(System_Int32_Parse_String(Str("+42"), nullptr), 42);
    // The same digits without the sign overflow below, so the range check must know the sign.
    EXPECT_EQ(System_Int32_Parse_String(Str("-2147483648"), nullptr), INT32_MIN);
    const Raised spaced = RaisedBy([] { System_Int32_Parse_String(Str("4 2"), nullptr); });
    EXPECT_EQ(spaced.type, "FormatException");
    EXPECT_EQ(spaced.message, "Input string was not in a correct format.");
    const Raised overflow = RaisedBy([] { System_Int32_Parse_String(Str("2147483648"), nullptr); });
    EXPECT_EQ(overflow.type, "OverflowException");
    EXPECT_EQ(overflow.message, "Value was either too large or too small for an Int32.");
    EXPECT_EQ(RaisedBy([] { System_Int32_Parse_String(nullptr, nullptr); }).parameter, "s");
    const auto hex = System_Globalization_NumberStyles_HexNumber;
    EXPECT_EQ(System_Int32_Parse_String_NumberStyles(Str("ff8800"), hex, nullptr), 0xFF8800);
    // Eight digits fill all 32 bits and are read as two's complement, giving -1. A ninth
    // significant digit no longer fits and raises the overflow.
    EXPECT_EQ(System_Int32_Parse_String_NumberStyles(Str("FFFFFFFF"), hex, nullptr), -1);
    EXPECT_EQ(RaisedBy([&] { System_Int32_Parse_String_NumberStyles(Str("1FFFFFFFF"), hex, nullptr); }).type,
              "OverflowException");
    // Parentheses mean a negative number under this style. The text is well formed, but -1234 has
    // no UInt32 value, so the error is an overflow and not a format one.
    EXPECT_EQ(RaisedBy([] { System_UInt32_Parse_String_NumberStyles(Str("(1,234)"), System_Globalization_NumberStyles_Any, nullptr); }).type,
              "OverflowException");
}

TEST_F(NumberTextTests, TryParseNeverRaisesOnBadText)
{
    // Starts nonzero so that the check for 0 proves a failed parse overwrites the result.
    int32_t i = 5;
    EXPECT_FALSE(System_Int32_TryParse_String(nullptr, &i, nullptr));
    EXPECT_EQ(i, 0);
    // A number out of range is also reported by the return value, where Parse would raise.
    EXPECT_FALSE(System_Int32_TryParse_String(Str("99999999999"), &i, nullptr));
    EXPECT_FALSE(System_Int32_TryParse_String(Str(""), &i, nullptr));
    EXPECT_TRUE(System_Int32_TryParse_String_NumberStyles_IFormatProvider(Str("(1,234)"), System_Globalization_NumberStyles_Any,
                                                                          nullptr, &i, nullptr));
    EXPECT_EQ(i, -1234);
    uint8_t b = 0;
    // The sign is read even for an unsigned type: -1 is out of range, while -0 is simply zero.
    EXPECT_FALSE(System_Byte_TryParse_String(Str("-1"), &b, nullptr));
    EXPECT_TRUE(System_Byte_TryParse_String(Str("-0"), &b, nullptr));
    int16_t s = 0;
    // Decimals are accepted for an integer only when they are zeros: 12.000 gives 12, while 12.5
    // below is refused.
    EXPECT_TRUE(System_Int16_TryParse_String_NumberStyles_IFormatProvider(Str("12.000"), System_Globalization_NumberStyles_Number,
                                                                          nullptr, &s, nullptr));
    EXPECT_EQ(s, 12);
    EXPECT_FALSE(System_Int16_TryParse_String_NumberStyles_IFormatProvider(Str("12.5"), System_Globalization_NumberStyles_Number,
                                                                           nullptr, &s, nullptr));
    bool flag = false;
    // Case and surrounding white space do not matter, but only the words for true and false are
    // accepted.
    EXPECT_TRUE(System_Boolean_TryParse(Str("  TRUE "), &flag, nullptr));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(System_Boolean_TryParse(Str("yes"), &flag, nullptr));
    // An invalid style is an error of the caller, not bad text, so even TryParse raises. The style
    // has to be checked before the result is written, as the result pointer is null here.
    EXPECT_EQ(RaisedBy([] { System_Int32_TryParse_String_NumberStyles_IFormatProvider(
                  Str("1"), static_cast<System_Globalization_NumberStyles>(1 << 12), nullptr, nullptr, nullptr); }).parameter,
              "style");
}

TEST_F(NumberTextTests, FloatingPointParsing)
{
    EXPECT_EQ(System_Double_Parse_String(Str(" -1.5e3 "), nullptr), -1500.0);
    EXPECT_EQ(System_Double_Parse_String(Str("1,000.25"), nullptr), 1000.25);
    EXPECT_EQ(System_Double_Parse_String(Str(".5"), nullptr), 0.5);
    EXPECT_TRUE(std::isnan(System_Double_Parse_String(Str("NaN"), nullptr)));
    EXPECT_EQ(System_Double_Parse_String(Str("-Infinity"), nullptr), -std::numeric_limits<double>::infinity());
    // A value too small for a double becomes zero, while one too large raises an overflow below.
    EXPECT_EQ(System_Double_Parse_String(Str("1e-400"), nullptr), 0.0);
    // The sign of zero survives parsing, which == could not show.
    EXPECT_TRUE(std::signbit(System_Double_Parse_String(Str("-0"), nullptr)));
    // 1e40 fits in a double but not in a single, whose largest value is about 3.4e38, so the range
    // is that of the target type.
    EXPECT_EQ(RaisedBy([] { System_Single_Parse_String(Str("1e40"), nullptr); }).message,
              "Value was either too large or too small for a Single.");
    EXPECT_EQ(RaisedBy([] { System_Double_Parse_String(Str("1e400"), nullptr); }).type, "OverflowException");
    EXPECT_EQ(RaisedBy([] { System_Double_Parse_String(Str("1e"), nullptr); }).type, "FormatException");
    // Hexadecimal is an invalid style for floating-point types, so the error names the style and
    // not the text.
    EXPECT_EQ(RaisedBy([] { System_Double_Parse_String_NumberStyles(Str("ff"), System_Globalization_NumberStyles_HexNumber, nullptr); }).parameter,
              "style");
    // 800 digits and more: the value is still read, and correctly rounded.
    std::string longText = "0." + std::string(1000, '3');
    // A thousand threes differ from one third by far less than half the spacing of doubles there,
    // so both must give the same double.
    EXPECT_EQ(System_Double_Parse_String(Str(longText.c_str()), nullptr), 1.0 / 3);
}

TEST_F(NumberTextTests, RandomDoublesAndFloatsRoundTripThroughR)
{
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(1234);
    ManagedStringHeader* r = Str("R");
    int failures = 0;
    // Five failures end the loop, which keeps a systematic error from flooding the log.
    for (int i = 0; i < 100000 && failures < 5; ++i)
    {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        // Random bits also give infinities and NaNs, whose payload no text carries. The `continue`
        // skips the single of this round as well.
        if (!std::isfinite(value))
            continue;
        ManagedStringHeader* text = System_Double_ToString_String(reinterpret_cast<System_Double*>(&value), r, nullptr);
        const double back = System_Double_Parse_String(text, nullptr);
        // Bits are compared, so a result that is off by the last place counts as a failure.
        if (std::memcmp(&back, &value, sizeof(value)) != 0)
        {
            ++failures;
            ADD_FAILURE() << Utf8(text);
        }
        // The single is built from bits 7 to 38 of the same random number, which saves a second
        // draw.
        uint32_t floatBits = static_cast<uint32_t>(bits >> 7);
        float single;
        std::memcpy(&single, &floatBits, sizeof(single));
        if (!std::isfinite(single))
            continue;
        ManagedStringHeader* floatText = System_Single_ToString_String(reinterpret_cast<System_Single*>(&single), r, nullptr);
        const float floatBack = System_Single_Parse_String(floatText, nullptr);
        if (std::memcmp(&floatBack, &single, sizeof(single)) != 0)
        {
            ++failures;
            ADD_FAILURE() << Utf8(floatText);
        }
    }
}

// Truncated and bit-flipped format strings and number texts: only the class library's exceptions, never a crash.
TEST_F(NumberTextTests, MalformedInputsGiveManagedErrorsOnly)
{
    // Format strings and number texts are mixed on purpose: each damaged text is tried both as a
    // format and as a number.
    const char* seeds[] = {"({0:F1}, {1:F1}, {2:F1})", "{0,-8:#,##0.00;(0);'z'}", "{1:E+00}{0:X8}", "-1,234.5e-7",
                           "  (1,234.50)  ", "1.7976931348623157E+308"};
    std::mt19937 random(99);
    CorvanObject* args[] = {BoxDouble(-12.5), BoxInt(77), BoxDouble(1e300)};
    // Three arguments, so that the highest index in the seeds, {2}, is valid until damage changes
    // it.
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, 3);
    for (int k = 0; k < 3; ++k)
        static_cast<CorvanObject**>(ManagedArrayElements(array))[k] = args[k];
    for (int round = 0; round < 4000; ++round)
    {
        std::string text = seeds[round % std::size(seeds)];
        // The new length runs from 0 to the full size, so both the empty text and the undamaged
        // seed can occur.
        if (round % 3 == 0)
            text.resize(random() % (text.size() + 1));
        else
            text[random() % text.size()] ^= static_cast<char>(1 << (random() % 7));
        // Flipping one of the low seven bits keeps the seeds ASCII and thus valid UTF-8, but can
        // turn a space into a zero byte. The length is therefore passed along, since a C string
        // would end there.
        ManagedStringHeader* managed = corvan::vm::NewStringFromUtf8Counted(text.data(), text.size());
        const Raised formatted = RaisedBy([&] { System_String_Format_String_ObjectArray(managed, array, nullptr); });
        EXPECT_TRUE(formatted.type.empty() || formatted.type == "FormatException") << text << ": " << formatted.type;
        const Raised parsed = RaisedBy([&] {
            System_Double_Parse_String_NumberStyles(managed, System_Globalization_NumberStyles_Any, nullptr);
        });
        // Parsing may also overflow, for example when a damaged exponent grows. Formatting has no
        // such case and may raise only the format error.
        EXPECT_TRUE(parsed.type.empty() || parsed.type == "FormatException" || parsed.type == "OverflowException")
            << text << ": " << parsed.type;
    }
}
} // namespace
} // namespace classlib_tests

namespace classlib_tests
{
namespace
{
// Parses with the default styles and formats again. An exception from either step passes through
// to the caller, which the error test below relies on.
std::string DecimalText(const char* text, const char* format = nullptr)
{
    System_Decimal value = System_Decimal_Parse_String(Str(text), nullptr);
    return Utf8(System_Decimal_ToString_String(&value, Str(format), nullptr));
}

TEST_F(NumberTextTests, DecimalTextsKeepTheirScale)
{
    // Trailing zeros belong to a decimal's value as stored, so "1.50" and "0.000" come back as
    // written, unlike a double's text.
    EXPECT_EQ(DecimalText("1.50"), "1.50");
    EXPECT_EQ(DecimalText("-0.05"), "-0.05");
    EXPECT_EQ(DecimalText("0.000"), "0.000");
    // The largest decimal, 2^96 - 1; one more overflows in the error test below.
    EXPECT_EQ(DecimalText("79228162514264337593543950335"), "79228162514264337593543950335");
    EXPECT_EQ(DecimalText("1234.5", "N2"), "1,234.50");
    EXPECT_EQ(DecimalText("0.125", "F2"), "0.13");
    EXPECT_EQ(DecimalText("-1234.5", "#,##0.0;(#,##0.0)"), "(1,234.5)");
    EXPECT_EQ(DecimalText("0.1234", "P1"), "12.3 %");
    // 1.2345678 cut to three decimals rounds up to 1.235, and the exponent has at least three
    // digits.
    EXPECT_EQ(DecimalText("12345.678", "E3"), "1.235E+004");
    // The default styles (Number) have no exponent.
    EXPECT_EQ(RaisedBy([] { DecimalText("1e3"); }).type, "FormatException");
}

TEST_F(NumberTextTests, DecimalParsingErrors)
{
    EXPECT_EQ(RaisedBy([] { System_Decimal_Parse_String(Str("79228162514264337593543950336"), nullptr); }).message,
              "Value was either too large or too small for a Decimal.");
    EXPECT_EQ(RaisedBy([] { System_Decimal_Parse_String(Str("1x"), nullptr); }).type, "FormatException");
    EXPECT_EQ(RaisedBy([] { System_Decimal_Parse_String(nullptr, nullptr); }).parameter, "s");
    System_Decimal value{};
    EXPECT_FALSE(System_Decimal_TryParse_String(Str("--1"), &value, nullptr));
    // The Float style allows an exponent, which the default style refuses. 1.5e2 comes back as
    // "150", with no decimals left over.
    EXPECT_TRUE(System_Decimal_TryParse_String_NumberStyles_IFormatProvider(Str("1.5e2"), System_Globalization_NumberStyles_Float,
                                                                            nullptr, &value, nullptr));
    EXPECT_EQ(Utf8(System_Decimal_ToString(&value, nullptr)), "150");
    // "R" is a format for floating-point types, so a decimal refuses it, although the value itself
    // is valid.
    EXPECT_EQ(RaisedBy([&] { System_Decimal_ToString_String(&value, Str("R"), nullptr); }).type, "FormatException");
}
} // namespace
} // namespace classlib_tests

namespace classlib_tests
{
namespace
{
// `name` is a class of the ClassLibraryTests assembly, in the namespace of the same name. Creating
// the object and running its default constructor are separate calls, made in that order.
CorvanObject* NewTestObject(const char* name)
{
    VmClassRecord* klass = EmbedApiClassFromName(
        EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "ClassLibraryTests")), "ClassLibraryTests", name);
    CorvanObject* object = EmbedApiNewObject(klass);
    EmbedApiRunDefaultConstructor(object);
    return object;
}

// Place-holders hand their format to IFormattable values, ask the provider's custom formatter first, and fall back to
// the ToString() override in the object's root slot (Object's own writes the type's name).
TEST_F(NumberTextTests, FormattableValuesCustomFormattersAndToString)
{
    CorvanObject* money = NewTestObject("Money");
    // The field is written directly after construction, so the text depends only on this value and
    // the format received.
    reinterpret_cast<ClassLibraryTests_Money*>(money)->m_Cents = 250;
    // Money gets "C2" from the first place-holder and writes "-" when no format is given. The
    // width applies to the finished text: "Money[-]250" has 11 characters, so 12 adds one space.
    EXPECT_EQ(Utf8(System_String_Format_String_Object(Str("{0:C2}|{0}|{0,12}"), money, nullptr)),
              "Money[C2]250|Money[-]250| Money[-]250");
    ManagedArrayHeader* args = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, 2);
    static_cast<CorvanObject**>(ManagedArrayElements(args))[0] = &Str("text")->object;
    static_cast<CorvanObject**>(ManagedArrayElements(args))[1] = BoxInt(7);
    // The provider's formatter handles the string and leaves the integer to its own formatting,
    // which gives 007.
    EXPECT_EQ(Utf8(System_String_Format_IFormatProvider_String_ObjectArray(NewTestObject("Brackets"), Str("{0:up} {1:D3}"),
                                                                          args, nullptr)),
              "<up:text> 007");
    EXPECT_EQ(Utf8(System_String_Concat_Object_Object(NewTestObject("NamedChild"), NewTestObject("Plain"), nullptr)),
              "namedClassLibraryTests.Plain");
    // An enum is written by its name, as its number under "D", in hexadecimal under "X" (two digits a byte).
    VmClassRecord* suit = EmbedApiClassFromName(
        EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "ClassLibraryTests")), "ClassLibraryTests", "Suit");
    // The variable has the width of the enum's underlying type, as boxing reads the value from its
    // address. Two bytes give the four digits 0003 under "X".
    int16_t hearts = 3;
    EXPECT_EQ(Utf8(System_String_Format_String_Object(Str("{0}/{0:D}/{0:X}"), EmbedApiBoxValue(suit, &hearts), nullptr)),
              "Hearts/3/0003");
}

// "F" writes an enum as its flags (a combined member before its parts, the names in increasing order of value); "G" and
// no format do the same for an enum declared as flags, and write any other enum by its member's name. The number
// stands where no member or set of members names the value.
TEST_F(NumberTextTests, EnumsAsFlagsAndNames)
{
    auto enumClass = [](const char* name) {
        return EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "ClassLibraryTests")),
                                     "ClassLibraryTests", name);
    };
    struct Case
    {
        const char* type;
        int32_t value;
        const char* text;
    };
    // 7 is Across (3) plus Top (4), and Across is used whole instead of its parts. In 12, Top
    // covers 4 but the remaining 8 has no name, so the whole number is written and not "Top, 8".
    // Rotation is not declared as flags, so 3 splits into Quarter and Half only under "F".
    const Case cases[] = {{"Sides", 0, "None|None|None"},
                          {"Sides", 5, "Left, Top|Left, Top|Left, Top"},
                          {"Sides", 7, "Across, Top|Across, Top|Across, Top"},
                          {"Sides", 3, "Across|Across|Across"},
                          {"Sides", 8, "8|8|8"},
                          {"Sides", 12, "12|12|12"},
                          {"Sides", 4, "Top|Top|Top"},
                          {"Rotation", 3, "Quarter, Half|3|3"},
                          {"Rotation", 2, "Half|Half|Half"}};
    for (const Case& c : cases)
    {
        int32_t value = c.value;
        CorvanObject* boxed = EmbedApiBoxValue(enumClass(c.type), &value);
        EXPECT_EQ(Utf8(System_String_Format_String_Object(Str("{0:F}|{0:G}|{0}"), boxed, nullptr)), c.text)
            << c.type << " " << c.value;
    }
    int32_t five = 5;
    auto* boxed = reinterpret_cast<System_Enum*>(EmbedApiBoxValue(enumClass("Sides"), &five));
    // The format letter works in lower case too, and a null format, two lines below, acts like
    // none.
    EXPECT_EQ(Utf8(System_Enum_ToString_Format(boxed, Str("f"), nullptr)), "Left, Top");
    EXPECT_EQ(Utf8(System_Enum_ToString_Format(boxed, Str("D"), nullptr)), "5");
    EXPECT_EQ(Utf8(System_Enum_ToString_Format(boxed, nullptr, nullptr)), "Left, Top");
    EXPECT_EQ(Utf8(System_Enum_ToString(boxed, nullptr)), "Left, Top");
}

// The primitives, String and StringBuilder answer Object's root slots with their own bodies: a boxed value called
// through the slot gives the same text, equality and hash code as the direct call.
TEST_F(NumberTextTests, PrimitivesAndStringsOverrideTheRootSlots)
{
    using corvan::vm::AsBase;
    auto asObject = [](CorvanObject* o) { return reinterpret_cast<System_Object*>(o); };
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(asObject(BoxInt(-42)))), "-42");
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(asObject(BoxDouble(0.5)))), "0.5");
    // The boxed bytes must match the class: one byte for a Boolean, a 16-bit unit for a Char.
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(asObject(Box(corvan::vm::CoreClasses().boolean_class, uint8_t{1})))), "True");
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(asObject(Box(corvan::vm::CoreClasses().char_class, char16_t{u'x'})))), "x");
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(asObject(BoxInt(7)), BoxInt(7)));
    // Equal numbers of different types are not equal: an Int32 compared with a boxed Double gives
    // false.
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(asObject(BoxInt(7)), BoxDouble(7)));

    ManagedStringHeader* text = Str("slot");
    // The pointers are compared: a string's ToString returns the same object, not a copy.
    EXPECT_EQ(System_Object_ToString_Virtual(asObject(&text->object)), text);
    // A second, separately created string, so equality has to go by content. The hash code below
    // is compared in the same way.
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(asObject(&text->object), &Str("slot")->object));
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(asObject(&text->object), &Str("slots")->object));
    EXPECT_EQ(System_Object_GetHashCode_Virtual(asObject(&text->object)), System_String_GetHashCode(Sys("slot"), nullptr));

    // The constructor is called by hand on the new object before the object is used.
    auto* builder = corvan::vm::NewObject<System_Text_StringBuilder>(corvan::vm::CoreClasses().stringbuilder_class);
    System_Text_StringBuilder_ctor_String(builder, Str("built"), nullptr);
    EXPECT_EQ(Utf8(System_Object_ToString_Virtual(AsBase<System_Object>(builder))), "built");
    // String.Concat(object) reaches the same slot.
    EXPECT_EQ(Utf8(System_String_Concat_Object_Object(&builder->object, BoxInt(1), nullptr)), "built1");
}
} // namespace
} // namespace classlib_tests
