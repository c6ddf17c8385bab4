// Numbers through the documents: each text reads as its correctly rounded double or its integer, every overflow is
// refused alike, and every finite double prints with its fewest digits and reads back unchanged.
#include "Runtime/JSONSerialize/JsonDocument.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace
{
// Number texts go through ParseJsonDocument and doubles through WriteJsonText, and the results are
// compared by bit pattern, by printed text and by the integer or double form the value takes. The
// reading table feeds ExpectReads, which parses one text as a one-element array and sorts the
// element with FormOf. The printing tests go through Printed. The random test joins both
// directions: it prints a double, reads it back, then tries it with one digit fewer.
enum class Form
{
    kInt,
    kUint,
    kInt64,
    kUint64,
    kDouble,
    kRefused,
};

// For a kRefused row the value is never looked at. For an integer row it is what GetDouble should
// give, so 9007199254740993 is compared as 9007199254740992, the nearest double.
struct NumberCase
{
    std::string text;
    Form form;
    double value;
};

// The enumerator is the index into the names, so the array must keep the order of Form and gain a
// name with each new enumerator.
const char* FormName(Form form)
{
    const char* const names[] = {"int", "uint", "int64", "uint64", "double", "refused"};
    return names[static_cast<int>(form)];
}

// The narrowest form is asked first because a small number answers to several: 5 is an int, a
// uint, an int64 and a uint64 at once. Whatever is no integer falls through to kDouble without a
// check of its own.
Form FormOf(const JsonValue& value)
{
    if (value.IsInt())
        return Form::kInt;
    if (value.IsUint())
        return Form::kUint;
    if (value.IsInt64())
        return Form::kInt64;
    if (value.IsUint64())
        return Form::kUint64;
    return Form::kDouble;
}

// Comparing bits tells -0.0 from 0.0, which == holds equal.
uint64_t BitsOf(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Each text is read in place and by copy, alone in an array.
void ExpectReads(const NumberCase& c, bool inPlace)
{
    std::string text = "[" + c.text + "]";
    JsonDocument document;
    const int32_t code = inPlace ? ParseJsonDocument(document, text.data(), true) : ParseJsonDocument(document, text.c_str());
    // A 401-digit text would flood the failure message, so beyond 40 characters only the first 20
    // and last 10 are shown.
    const std::string shown = c.text.size() > 40 ? c.text.substr(0, 20) + "..." + c.text.substr(c.text.size() - 10) : c.text;
    // A refused text leaves no element to look at, so the check ends with the error code.
    if (c.form == Form::kRefused)
    {
        EXPECT_EQ(code, 13) << shown << (inPlace ? " in place" : " copied");
        return;
    }
    // This must be an ASSERT: without a parsed array, document[0] has nothing to give. It leaves
    // only this function, so the remaining rows still run.
    ASSERT_EQ(code, kJsonParseOk) << shown << (inPlace ? " in place" : " copied");
    const JsonValue& number = document[0];
    EXPECT_STREQ(FormName(FormOf(number)), FormName(c.form)) << shown;
    EXPECT_EQ(BitsOf(number.GetDouble()), BitsOf(c.value)) << shown << " read as " << number.GetDouble();
}

std::string Printed(double value)
{
    JsonDocument document;
    document.SetDouble(value);
    core::string out;
    WriteJsonText(document, out, false);
    return out.c_str();
}

// The significant digits of a printed number, without leading or trailing zeros.
std::string SignificantDigits(const std::string& text)
{
    // Signs and the point are skipped and the exponent ends the scan: "53165205877497300.0" yields
    // 531652058774973, 15 digits.
    std::string digits;
    for (char c : text)
    {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '0' && c <= '9')
            digits += c;
    }
    const size_t first = digits.find_first_not_of('0');
    // With no digit but zeros, first is npos and the erase below would throw.
    if (first == std::string::npos)
        return "";
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}
} // namespace

TEST(JsonNumbers, EachTextReadsAsItsCorrectlyRoundedValueOrIsRefusedAsTooBig)
{
    // This is 10^400, too big alone. With e-400 it is exactly 1, and with e-90 it is 10^310, still
    // too big.
    const std::string oneAnd400Zeros = "1" + std::string(400, '0');
    // The limit lies halfway between DBL_MAX and the next step up: 1.7976931348623158e308 is just
    // below it and rounds down to DBL_MAX, while 1.7976931348623159e308 is above it and is
    // refused. "-0" is an int and loses its sign, whereas "-0.0e999" is a double and keeps it.
    const NumberCase cases[] = {
        // Shortest texts that the parser's own conversion read an ulp off.
        {"9.967448324391879e-241", Form::kDouble, 9.967448324391879e-241},
        {"1.0730581983089675e+22", Form::kDouble, 1.0730581983089675e+22},
        {"3.7220366315851155e-156", Form::kDouble, 3.7220366315851155e-156},
        {"2.2250738585072011e-308", Form::kDouble, 2.2250738585072011e-308},
        {"0.1", Form::kDouble, 0.1},
        {"4.9e-324", Form::kDouble, 4.9e-324},
        {"1e-400", Form::kDouble, 0.0},
        {"-1e-400", Form::kDouble, -0.0},
        // Integers by range, and beyond 64 bits their nearest double.
        {"-0", Form::kInt, 0.0},
        {"-2147483648", Form::kInt, -2147483648.0},
        {"4294967295", Form::kUint, 4294967295.0},
        {"-2147483649", Form::kInt64, -2147483649.0},
        {"9007199254740993", Form::kInt64, 9007199254740993.0},
        {"18446744073709551615", Form::kUint64, 18446744073709551615.0},
        {"18446744073709551617", Form::kDouble, 18446744073709551616.0},
        {"-9223372036854775809", Form::kDouble, -9223372036854775808.0},
        {"123456789012345678901234567890", Form::kDouble, 123456789012345678901234567890.0},
        // Values the parser refused from their digits alone.
        {"0e400", Form::kDouble, 0.0},
        {"-0.0e999", Form::kDouble, -0.0},
        {oneAnd400Zeros + "e-400", Form::kDouble, 1.0},
        {oneAnd400Zeros + ".5e-399", Form::kDouble, 10.0},
        // The largest double and every overflow.
        {"1.7976931348623158e308", Form::kDouble, DBL_MAX},
        {"-1.7976931348623157e308", Form::kDouble, -DBL_MAX},
        {"1.7976931348623159e308", Form::kRefused, 0.0},
        {"10e308", Form::kRefused, 0.0},
        {"-10e308", Form::kRefused, 0.0},
        {"1e309", Form::kRefused, 0.0},
        {oneAnd400Zeros, Form::kRefused, 0.0},
        {oneAnd400Zeros + "e-90", Form::kRefused, 0.0},
        // The number words.
        {"-Infinity", Form::kDouble, -INFINITY},
        {"Inf", Form::kDouble, INFINITY},
    };
    for (const NumberCase& c : cases)
    {
        ExpectReads(c, false);
        ExpectReads(c, true);
    }
}

TEST(JsonNumbers, RewritingRefusedNumbersLeavesStringsAndBadNumbersAlone)
{
    struct Case
    {
        const char* text;
        int32_t code;
        const char* printed;
    };
    // Text that looks like a number inside a key or string must come out untouched, also after an
    // escaped quote, which does not end the string.
    const Case cases[] = {
        {"{\"0e400\":\"1e999 0e400\",\"b\":[0e400,-0e400]}", kJsonParseOk, "{\"0e400\":\"1e999 0e400\",\"b\":[0.0,0.0]}"},
        {"{\"a\\\"0e400\":0E+400}", kJsonParseOk, "{\"a\\\"0e400\":0.0}"},
        {"[0e400e1]", 13, ""},
        {"[00e400]", 7, ""},
        {"[0e400.5]", 13, ""},
    };
    for (const Case& c : cases)
    {
        JsonDocument document;
        // Parsing in place needs a writable buffer. It has to outlive the printing of inPlace,
        // whose strings may still lie in it.
        std::string text = c.text;
        EXPECT_EQ(ParseJsonDocument(document, c.text), c.code) << c.text;
        JsonDocument inPlace;
        EXPECT_EQ(ParseJsonDocument(inPlace, text.data(), true), c.code) << c.text;
        if (c.code != kJsonParseOk)
            continue;
        core::string out;
        WriteJsonText(document, out, false);
        EXPECT_STREQ(out.c_str(), c.printed);
        // The same out is used again, so the comparison holds only if the second print replaces
        // the first.
        WriteJsonText(inPlace, out, false);
        EXPECT_STREQ(out.c_str(), c.printed);
    }
}

TEST(JsonNumbers, DoublesPrintWithTheirFewestDigits)
{
    // Doubles near 53165205877497299 are 8 apart, so the literal is stored as ...296. The shorter
    // ...300 lies halfway to ...304 and reads back as ...296 by the tie to even.
    const struct
    {
        double value;
        const char* printed;
    } cases[] = {
        {53165205877497299.0, "53165205877497300.0"},
        {-1.2812157077389319e-278, "-1.281215707738932e-278"},
        {6.2842961952713257e218, "6.284296195271325e218"},
        {3424754321597792500.0, "3424754321597792000.0"},
        {DBL_MAX, "1.7976931348623157e308"},
        {4.9e-324, "5e-324"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printed(c.value), c.printed);
}

TEST(JsonNumbers, RandomDoublesPrintShortestAndReadBackUnchanged)
{
    // The fixed seed gives the same patterns on each run, so a failure can be repeated.
    std::mt19937_64 bits(20261228);
    int checked = 0;
    while (checked < 100000)
    {
        const uint64_t pattern = bits();
        double value;
        memcpy(&value, &pattern, sizeof(value));
        // Infinities and NaN have no finite digits and zero has no significant ones. They are
        // skipped before the count, so 100000 usable values are checked.
        if (!std::isfinite(value) || value == 0.0)
            continue;
        ++checked;
        const std::string printed = Printed(value);
        const std::string text = "[" + printed + "]";
        JsonDocument document;
        ASSERT_EQ(ParseJsonDocument(document, text.c_str()), kJsonParseOk) << printed;
        ASSERT_EQ(BitsOf(document[0].GetDouble()), pattern) << printed;
        // One digit fewer, rounded to nearest, no longer reads back.
        const int digits = static_cast<int>(SignificantDigits(printed).size());
        // %e prints one digit before the point, so precision digits - 2 gives digits - 1 in all: 3
        // digits become "%.1e". A single digit would make the precision negative, which printf
        // treats as not given.
        if (digits > 1)
        {
            char shorter[64];
            snprintf(shorter, sizeof(shorter), "%.*e", digits - 2, value);
            ASSERT_NE(strtod(shorter, nullptr), value) << printed << " has the shorter " << shorter;
        }
    }
}
