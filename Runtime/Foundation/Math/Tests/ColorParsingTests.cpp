/*
 * Checks colour text parsing, packing of float colours to bytes and the temperature fit. Parsing
 * accepts hex forms and names, reports success by its return value and writes white for bad hex
 * text. The temperature tests recompute the fitted formulas on either side of their band limits.
 */
#include "Runtime/Foundation/Math/ColorParsing.h"
#include "Runtime/Foundation/Math/ColorTemperature.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace
{
TEST(ParseColorText, DecodesHexForms)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 expected;
    };
    // Short forms repeat each digit, so 1 becomes 0x11. Without alpha digits the colour is opaque.
    const Case cases[] = {
        {"#123", {0x11, 0x22, 0x33, 0xff}},
        {"#1234", {0x11, 0x22, 0x33, 0x44}},
        {"#a1B2c3", {0xa1, 0xb2, 0xc3, 0xff}},
        {"#00000080", {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 out;
        EXPECT_TRUE(ParseColorText(c.text, &out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(ParseColorText, RejectsBadHexAndLeavesWhite)
{
    // Covers digit counts other than 3, 4, 6 and 8, and characters outside the hex range in
    // strings of accepted length.
    const char* bad[] = {"#", "#12", "#12345", "#1234567", "#1234567G", "#12G", "#123456789", "#zzzzzz"};
    for (const char* text : bad)
    {
        // The unusual start value proves that the failing call itself writes white.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_FALSE(ParseColorText(text, &out)) << text;
        EXPECT_EQ(out, ColorRGBA32(0xff, 0xff, 0xff, 0xff)) << text;
    }
}

TEST(ParseColorText, MatchesNamesIgnoringAsciiCase)
{
    ColorRGBA32 out;
    EXPECT_TRUE(ParseColorText("Navy", &out));
    EXPECT_EQ(out, ColorRGBA32(0x00, 0x00, 0x80, 0xff));
    EXPECT_TRUE(ParseColorText("navy", &out));
    EXPECT_EQ(out, ColorRGBA32(0x00, 0x00, 0x80, 0xff));
    EXPECT_TRUE(ParseColorText("LIGHTBLUE", &out));
    EXPECT_EQ(out, ColorRGBA32(0xad, 0xd8, 0xe6, 0xff));
    EXPECT_TRUE(ParseColorText("brown", &out));
    EXPECT_EQ(out, ColorRGBA32(0xa5, 0x2a, 0x2a, 0xff));

    EXPECT_FALSE(ParseColorText("gray", &out));  // only the "grey" spelling is known
    EXPECT_FALSE(ParseColorText("navyblue", &out));
    EXPECT_FALSE(ParseColorText("", &out));
    // Null text is a plain failure, like empty text.
    EXPECT_FALSE(ParseColorText(nullptr, &out));
    // Length-bounded text: a name cut out of a longer buffer.
    EXPECT_TRUE(ParseColorText("redish", 3, &out));
    // Only the first three characters count, so the name matched is "red".
    EXPECT_EQ(out, ColorRGBA32(0xff, 0x00, 0x00, 0xff));
}

TEST(PackColorToRGBA32, ClampsScalesAndRounds)
{
    // Values clamp to 0 to 1 before scaling; 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(PackColorToRGBA32(ColorRGBAf(-1.0f, 2.0f, 0.5f, 1.0f)), ColorRGBA32(0, 255, 128, 255));
    // NaN becomes 0 rather than an arbitrary byte.
    EXPECT_EQ(PackColorToRGBA32(ColorRGBAf(NAN, 0.0f, 0.0f, 0.0f)).r, 0);
}

TEST(ColorFromTemperature, UsesTheBandsOfTheFit)
{
    // Below 1000 K the fit is evaluated at t = 1; above 40000 K at t = 40.
    EXPECT_EQ(ColorFromTemperature(500.0f), ColorFromTemperature(1000.0f));
    EXPECT_EQ(ColorFromTemperature(50000.0f), ColorFromTemperature(40000.0f));

    const ColorRGBAf warm = ColorFromTemperature(1000.0f);
    EXPECT_EQ(warm.r, 1.0f);
    EXPECT_EQ(warm.a, 1.0f);
    // The formula takes t in thousands of kelvin, so at 1000 K all powers of t are 1 and the
    // coefficients simply add up.
    EXPECT_NEAR(warm.g, (414.271f - 399.809f + 111.543f) / (164.143f + 2779.24f + 84.7356f), 1e-6f);
    EXPECT_NEAR(warm.b, (348.963f - 523.53f + 183.62f) / (2848.82f - 214.52f + 78.8614f), 1e-6f);

    // At exactly t = 6.57, red and green come from the upper fit while blue still comes from its formula.
    const float t = 6.57f;
    const ColorRGBAf edge = ColorFromTemperature(6570.0f);
    // The red fit gives about 2.806 / 2.794 here, just above 1, so the clamp matters.
    EXPECT_NEAR(edge.r, std::min(1.0f, (0.216422f * t + 1.35651f + 0.000633715f * t * t) / (0.918711f * t - 3.24223f)), 1e-5f);
    EXPECT_NEAR(edge.g, std::min(1.0f, (734.616f * t + 1370.38f + 0.689955f * t * t) / (1699.87f * t - 4625.69f)), 1e-5f);
    EXPECT_NEAR(edge.b, std::min(1.0f, (348.963f - 523.53f * t + 183.62f * t * t) / (2848.82f - 214.52f * t + 78.8614f * t * t)), 1e-5f);

    const ColorRGBAf cold = ColorFromTemperature(20000.0f);
    // At high temperatures blue saturates while red falls below 1.
    EXPECT_EQ(cold.b, 1.0f);
    EXPECT_LT(cold.r, 1.0f);
}
} // namespace
