/*
 * Tests ExtractIfdefBlocks, which cuts a stage's #ifdef block out of a shader source and can
 * return the remaining text as well. A table fixes the exact results, then a loop over damaged
 * sources checks that the outputs never outgrow the input.
 */
#include <gtest/gtest.h>
#include <random>
#include <string>
#include "Runtime/GfxDevice/ExtractIfdefBlocks.h"

namespace
{
// Converts between std::string and core::string. A null remainder is passed on as null, so the
// call without a remainder is tested too.
std::string Extract(const char* name, const std::string& source, std::string* remainder)
{
    core::string text(source.c_str(), source.size(), kMemString);
    core::string rest;
    core::string result = ExtractIfdefBlocks(name, text, remainder != nullptr ? &rest : nullptr);
    if (remainder != nullptr)
        *remainder = std::string(rest.c_str(), rest.size());
    return std::string(result.c_str(), result.size());
}

TEST(ExtractIfdefBlocksTest, StageBlocksAndRemainder)
{
    // The table pins these rules: the name must match as a whole word, nested #if blocks are
    // counted, the one character after the closing #endif is dropped, and an unclosed block stays
    // in the remainder.
    struct Case
    {
        const char* source;
        const char* result;
        const char* remainder;
    } cases[] = {
        {"A\n#ifdef VERTEX\nv\n#endif\nB\n#ifdef FRAGMENT\nf\n#endif\nC", "\nv\n", "A\nB\n#ifdef FRAGMENT\nf\n#endif\nC"},
        {"#ifdef VERTEXX\nx\n#endif\n", "", "#ifdef VERTEXX\nx\n#endif\n"},
        {"#ifdef VERTEX\n#if A\nin\n#endif\nout\n#endif\nT", "\n#if A\nin\n#endif\nout\n", "T"},
        {"#ifdef VERTEX\n1\n#endif\n#ifdef VERTEX\n2\n", "\n1\n", "#ifdef VERTEX\n2\n"},
        {"no blocks at all", "", "no blocks at all"},
        {"#ifdef VERTEX\ta\n#endif!rest", "\ta\n", "rest"},
        {"x#ifdef VERTEX\nv\n#endif", "\nv\n", "x"},
        {"#ifdef VERTEX", "", "#ifdef VERTEX"},
        {"#ifdef VERTEX\n#endif", "\n", ""},
    };
    for (const Case& c : cases)
    {
        std::string remainder;
        EXPECT_EQ(c.result, Extract("VERTEX", c.source, &remainder)) << c.source;
        EXPECT_EQ(c.remainder, remainder) << c.source;
    }
    EXPECT_EQ("\nv\n", Extract("VERTEX", "#ifdef VERTEX\nv\n#endif\n", nullptr));
    core::string labelled("#ifdef HULL\nh\n#endif\n", kMemShader);
    EXPECT_EQ(kMemShader, ExtractIfdefBlocks("HULL", labelled, nullptr).get_memory_label());
    EXPECT_EQ(kMemShader, ConcatCStringAndString("#ifdef ", labelled).get_memory_label());
}

TEST(ExtractIfdefBlocksTest, TruncatedAndBitFlippedTextsStayWithinTheSource)
{
    const std::string seed =
        "#version 300 es\n#ifdef VERTEX\n#if defined(X)\nuniform vec4 a;\n#endif\nvoid main(){}\n#endif\n"
        "#ifdef FRAGMENT\n#ifdef Y\nprecision mediump float;\n#endif\nout vec4 c;\n#endif\n#ifdef VERTEX\nmore\n";
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(1234);
    const char* names[] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    for (int round = 0; round < 4000; ++round)
    {
        // The modulus is size + 1, so lengths run from empty to the whole seed.
        std::string text = seed.substr(0, random() % (seed.size() + 1));
        int flips = int(random() % 4);
        for (int f = 0; f < flips && !text.empty(); ++f)
            text[random() % text.size()] ^= char(1 << (random() % 8));
        // Gives blocks cut short by the truncation a chance to close at the very end of the text.
        if (random() % 3 == 0)
            text += "#endif";
        std::string remainder;
        std::string result = Extract(names[round % 5], text, &remainder);
        ASSERT_LE(result.size() + remainder.size(), text.size()) << round;
    }
}
}  // namespace
