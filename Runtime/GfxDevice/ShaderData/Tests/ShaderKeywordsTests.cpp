/*
 * Exercises the keyword registry and the keyword sets built on it: fixed built-in indices, parsing
 * and listing, a full registry and damaged input. Parsing registers names it has not seen, so the
 * fixture restarts the registry for each test, and expected indices count from the built-ins
 * alone. Most checks go through a helper that parses a string and prints the resulting set.
 */
#include <gtest/gtest.h>
#include <cstdarg>
#include <string>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"

namespace
{
int s_FullMessages = 0;
void CountFull(const LogEntry& entry, LogType, bool)
{
    // Finding the text at position 0 is a prefix test, so anything appended to the message does
    // not matter.
    if (std::string(entry.message).rfind("Maximum number (256) of shader keywords exceeded, keyword EXTRA_300 will be ignored.", 0) == 0)
        ++s_FullMessages;
}

class ShaderKeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The initialise pass creates the registry (and the once-only message set).
        RegisterRuntimeInitializeAndCleanup::InitializeAll();
        // The registry may already hold names from earlier tests; restarting it leaves just the
        // built-ins.
        ShaderKeywordNames::Cleanup();
        ShaderKeywordNames::Initialize();
    }
    void TearDown() override { ShaderKeywordNames::Cleanup(); }
    static std::string Text(const char* keywords)
    {
        ShaderKeywordSet set;
        ShaderKeywordSet::ParseNames(keywords, set);
        core::string text;
        ShaderKeywordSet::ToString(set, text);
        return text.c_str();
    }
};
}  // namespace

TEST_F(ShaderKeywordsTest, BuiltinsKeepTheirIndices)
{
    ShaderKeywordNames::IndexForName("AAA_FIRST_IN_ORDER");
    for (int32_t i = 0; i < kBuiltinShaderKeywordCount; ++i)
        EXPECT_EQ(ShaderKeywordNames::IndexForName(ShaderKeywordNames::BuiltinName(i)), i) << ShaderKeywordNames::BuiltinName(i);
    // Built-ins take 0 to 31, so the first other name gets 32 although it sorts before them.
    EXPECT_EQ(ShaderKeywordNames::IndexForName("AAA_FIRST_IN_ORDER"), 32);
    EXPECT_EQ(ShaderKeywordNames::IndexForName("FOG_EXP"), 17);
    EXPECT_EQ(ShaderKeywordNames::IndexForName("EDITOR_VISUALIZATION"), 31);
    EXPECT_STREQ(ShaderKeywordNames::NameForIndex(22).c_str(), "VELMO_HDR_ON");
    EXPECT_STREQ(ShaderKeywordNames::NameForIndex(200).c_str(), "");
    // The lower-case spelling is registered as a keyword of its own.
    EXPECT_NE(ShaderKeywordNames::IndexForName("fog_exp"), 17) << "case matters";
}

TEST_F(ShaderKeywordsTest, ParsingSplitsAtSingleSpacesAndListsSorted)
{
    // The double and trailing spaces yield no keywords, and the repeated name appears once.
    EXPECT_EQ(Text("LIGHTMAP_ON FOG_EXP  FOG_EXP "), "FOG_EXP LIGHTMAP_ON");
    EXPECT_EQ(Text("  LIGHTMAP_ON FOG_EXP"), Text("LIGHTMAP_ON FOG_EXP"));
    EXPECT_EQ(Text(""), "");
    EXPECT_EQ(Text(nullptr), "");
    ShaderKeywordSet tab;
    // Only a space separates names, so the tab becomes part of a single keyword.
    ShaderKeywordSet::ParseNames("A\tB", tab);
    std::vector<core::string> names;
    ShaderKeywordSet::ToNames(tab, names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names[0].c_str(), "A\tB");
    // A long string takes its scratch from the heap.
    std::string longText(2500, 'X');
    longText += " SPOT";
    EXPECT_EQ(Text(longText.c_str()), "SPOT " + std::string(2500, 'X'));
}

TEST_F(ShaderKeywordsTest, AFullRegistryRefusesTheNameOnceAndCallersSkipIt)
{
    // The start value is read once and each new name adds one entry, so EXTRA_32 to EXTRA_255 land
    // on the indices in their names.
    for (int i = ShaderKeywordNames::Count(); i < kMaxShaderKeywords; ++i)
        ShaderKeywordNames::IndexForName(("EXTRA_" + std::to_string(i)).c_str());
    ASSERT_EQ(ShaderKeywordNames::Count(), 256);
    s_FullMessages = 0;
    // The callback is registered around just these two calls; the first refusal logs and the
    // second stays silent.
    GetEngineCallbacks().logEntry.Register(&CountFull);
    EXPECT_EQ(ShaderKeywordNames::IndexForName("EXTRA_300"), kInvalidShaderKeyword);
    EXPECT_EQ(ShaderKeywordNames::IndexForName("EXTRA_300"), kInvalidShaderKeyword);
    GetEngineCallbacks().logEntry.Unregister(&CountFull);
    EXPECT_EQ(s_FullMessages, 1);
    ShaderKeywordSet set;
    ShaderKeywordSet::ParseNames("EXTRA_300 SPOT", set);
    EXPECT_EQ(Text("EXTRA_300 SPOT"), "SPOT");
    // Index 255 belongs to EXTRA_255; a refused name must not switch on that last keyword.
    EXPECT_FALSE(set.IsEnabled(255));
}

TEST_F(ShaderKeywordsTest, FuzzedKeywordStringsStayInRange)
{
    // A fixed seed makes each run produce the same strings.
    uint32_t seed = 12345;
    std::string base = "LIGHTMAP_ON FOG_EXP SHADOWS_SCREEN";
    for (int round = 0; round < 200; ++round)
    {
        // The base has 34 characters, so the cut keeps 0 to 34 of them; the first round gives 1543
        // % 35 = 3, "LIG".
        std::string text = base.substr(0, (seed >> 3) % (base.size() + 1));
        seed = seed * 1103515245u + 12345u;
        // Flips one of the low seven bits, so the text stays ASCII. A space can become a null,
        // which ends the string early.
        if (!text.empty())
            text[seed % text.size()] ^= static_cast<char>(1u << (seed >> 8) % 7);
        ShaderKeywordSet set;
        ShaderKeywordSet::ParseNames(text.c_str(), set);
        std::vector<core::string> names;
        ShaderKeywordSet::ToNames(set, names);
        // Three words plus at most one new separator give no more than four names. Names refused
        // by a full registry only lower the count.
        EXPECT_LE(names.size(), 4u);
    }
}
