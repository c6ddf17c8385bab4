// The connection patterns the content guarantees: every non-empty connection set matches a pattern of the committed
// pattern asset under some turn, one pattern per class, each drawn with arms exactly where its pattern has them; and
// the asset's checks name the line of a bad pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Tools/ContentBuilder/ConnectionPatternContent.h"
#include "Tools/ContentBuilder/ObjectText.h"
#include "Tools/ContentBuilder/TexturePainter.h"

namespace
{
// Pattern text -> sprite path, in list order, from the committed asset.
std::vector<std::pair<std::string, std::string>> CommittedPatterns()
{
    std::ifstream in(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/Board/Connections.asset", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ObjectText parsed;
    std::string error;
    EXPECT_TRUE(ParseObjectText(text.str(), "Connections.asset", parsed, error)) << error;
    std::vector<std::pair<std::string, std::string>> patterns;
    if (parsed.blocks.size() != 1 || parsed.blocks[0].fields.empty())
        return patterns;
    for (const TextValue& item : parsed.blocks[0].fields[0].value.items)
    {
        std::string pattern, sprite;
        for (const auto& [name, value] : item.fields)
            (name == "pattern" ? pattern : sprite) = value.text;
        patterns.emplace_back(pattern, sprite);
    }
    return patterns;
}

std::string Bits(int bits)
{
    std::string text;
    for (int k = 0; k < kHexDirectionCount; ++k)
        text += (bits >> k) & 1 ? '1' : '0';
    return text;
}

TextBlock Block(const std::string& text)
{
    ObjectText parsed;
    std::string error;
    EXPECT_TRUE(ParseObjectText(text, "c", parsed, error)) << error;
    return parsed.blocks.empty() ? TextBlock() : parsed.blocks[0];
}

std::string AssetWith(const std::vector<std::string>& patterns)
{
    std::string text = "asset Game.ConnectionsContainer c \"C\"\npatterns = [\n";
    for (size_t i = 0; i < patterns.size(); ++i)
        text += "  { pattern = \"" + patterns[i] + "\" }" + (i + 1 < patterns.size() ? ",\n" : "\n");
    return text + "]\n";
}
} // namespace

TEST(ConnectionPatterns, EveryNonZeroSixBitPatternMatchesUnderATurn)
{
    const auto patterns = CommittedPatterns();
    ASSERT_EQ(patterns.size(), 13u);
    std::map<std::string, int> matchesPerPattern;
    for (int bits = 1; bits < 64; ++bits)
    {
        // As the tile factory looks: the tile's pattern, then turned one step at a time, against the list in order.
        std::string turned = Bits(bits);
        int found = -1, turns = -1;
        for (int i = 0; i < kHexDirectionCount && found < 0; ++i, turned = RotatePatternText(turned))
            for (size_t p = 0; p < patterns.size() && found < 0; ++p)
                if (patterns[p].first == turned)
                    found = int(p), turns = i;
        ASSERT_GE(found, 0) << Bits(bits);
        EXPECT_EQ(PatternClass(Bits(bits)), PatternClass(patterns[size_t(found)].first));
        // Turned back by 6 - i steps, the stored pattern is the tile's.
        std::string back = patterns[size_t(found)].first;
        for (int i = 0; i < (kHexDirectionCount - turns) % kHexDirectionCount; ++i)
            back = RotatePatternText(back);
        EXPECT_EQ(back, Bits(bits));
        ++matchesPerPattern[patterns[size_t(found)].first];
        EXPECT_EQ(patterns[size_t(found)].second, "Sprites/tile_" + patterns[size_t(found)].first);
    }
    EXPECT_EQ(matchesPerPattern.size(), 13u) << "every pattern serves a class";
}

TEST(ConnectionPatterns, EachTilePictureHasArmsExactlyWhereItsPatternDoes)
{
    InitializeMemorySystem();
    const float degrees[kHexDirectionCount] = {90.0f, 30.0f, -30.0f, -90.0f, -150.0f, 150.0f};
    for (const std::string& klass : NonEmptyPatternClasses())
    {
        Image image = PaintConnectionTile(klass);
        ASSERT_EQ(image.width, kConnectionTileWidth);
        const float cx = kConnectionTileWidth * 0.5f, cy = kConnectionTileHeight * 0.5f;
        const auto alpha = [&](float x, float y) { return image.RowPointer(int32_t(y))[size_t(int32_t(x)) * 4 + 3]; };
        EXPECT_EQ(alpha(cx, cy), 255) << klass << ": the hub";
        for (int k = 0; k < kHexDirectionCount; ++k)
        {
            const float a = degrees[k] * 3.14159265f / 180.0f;
            // Three quarters of the way to the edge's middle: on the arm when there is one, clear of the hub.
            const float r = kConnectionTileHeight * 0.5f * 0.75f;
            EXPECT_EQ(alpha(cx + r * std::cos(a), cy + r * std::sin(a)), klass[size_t(k)] == '1' ? 255 : 0) << klass << " direction " << k;
            // Between two directions, away from the hub: never drawn.
            const float b = (degrees[k] - 30.0f) * 3.14159265f / 180.0f;
            EXPECT_EQ(alpha(cx + r * std::cos(b), cy + r * std::sin(b)), 0) << klass << " between " << k;
        }
        image.FreePixels();
    }
}

TEST(ConnectionPatterns, TheChecksNameTheLineOfABadPattern)
{
    std::vector<std::string> all = NonEmptyPatternClasses();
    int line = 0;
    std::string error;
    EXPECT_TRUE(CheckConnectionPatternBlock(Block(AssetWith(all)), line, error)) << error;

    struct Case
    {
        std::vector<std::string> patterns;
        int line;
        const char* error;
    };
    std::vector<std::string> turned = all, twice = all, missing = all, shortOne = all, empty = all;
    turned[12] = "101010";  // a turn of "010101", on line 3
    twice.push_back("110000");  // a turn of "000011", on line 4
    missing.erase(missing.begin() + 5);
    shortOne[0] = "00001";
    empty[0] = "000000";
    const Case cases[] = {
        {turned, 15, "the pattern \"101010\" is a turn of the one on line 11: a class has one pattern"},
        {twice, 16, "the pattern \"110000\" is a turn of the one on line 4: a class has one pattern"},
        {missing, 2, "levels use connection classes the patterns lack: 001011"},
        {shortOne, 3, "the pattern \"00001\" is not six characters '0' or '1'"},
        {empty, 3, "the pattern \"000000\" has no connection: no tile is drawn with it"},
    };
    for (const Case& c : cases)
    {
        error.clear();
        EXPECT_FALSE(CheckConnectionPatternBlock(Block(AssetWith(c.patterns)), line, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(line, c.line) << c.error;
    }
    EXPECT_FALSE(CheckConnectionPatternBlock(Block("asset Game.ConnectionsContainer c \"C\"\n"), line, error));
    EXPECT_EQ(error, "the pattern asset needs its 'patterns' list");
}
