// The object-tree text form: what it reads, the faults it names by file and line, and damaged texts (the committed
// sources cut and bit-flipped) that read or fail without a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "Tools/ContentBuilder/ObjectText.h"

namespace
{
// Checks ParseObjectText in three ways. One text holding many kinds of value is compared field by
// field, a table pairs faulty texts with the exact message each must give, and the files in
// kSources are parsed whole, cut short and with single bits flipped. The parser returns false on a
// fault and fills an error that starts with the file name it was handed, so that name runs through
// the expectations. ReadSourceText feeds the last test, and gives an empty text for a file that
// does not open, which that test asserts against.
std::string ReadSourceText(const std::string& path)
{
    // Binary mode keeps the bytes as stored, line ends included, so cuts and bit flips act on the
    // real file content.
    std::ifstream in(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Paths are relative to the VELMO_CONTENT_SOURCES folder. Each one is also passed to the parser as
// the file name, so it is the prefix expected on that file's errors.
const char* const kSources[] = {"Prefabs/TileView.prefab", "Prefabs/HexTile.prefab", "Prefabs/Board.prefab", "Scenes/Board.scene",
                                "Tests/Board.scene",       "Palettes/Palettes.asset", "Board/Connections.asset", "Scenes/Startup.scene"};
} // namespace

TEST(ObjectText, BlocksFieldsAndEveryKindOfValue)
{
    const std::string text = "# a comment\n"
                             "object root \"Root # not a comment\"\n"
                             "position = (1, -2.5, 3e1)  # trailing comment\n"
                             "component SpriteRenderer paint\n"
                             "sprite = @\"Sprites/HexTile\"\n"
                             "script Game.Thing\n"
                             "list = [1, \"two\", true, null, &root, { a = (0, 1), b = [] },\n"
                             "        [false]]\n"
                             "asset Game.Data data \"Data\"\n"
                             "text = \"say \\\"hi\\\"\\n\"\n";
    ObjectText parsed;
    std::string error;
    ASSERT_TRUE(ParseObjectText(text, "t.prefab", parsed, error)) << error;
    ASSERT_EQ(parsed.blocks.size(), 4u);
    EXPECT_EQ(parsed.blocks[0].kind, TextBlock::kObject);
    // A '#' inside quotes belongs to the text, while the one after the position tuple starts a
    // comment.
    EXPECT_EQ(parsed.blocks[0].name, "Root # not a comment");
    EXPECT_EQ(parsed.blocks[0].line, 2);
    const TextValue& position = parsed.blocks[0].fields[0].value;
    ASSERT_EQ(position.kind, TextValue::kTuple);
    // The exponent form 3e1 reads as 30. All three numbers are exact in binary, so plain equality
    // works.
    EXPECT_EQ(position.numbers, (std::vector<double>{1.0, -2.5, 30.0}));
    EXPECT_EQ(parsed.blocks[1].kind, TextBlock::kComponent);
    EXPECT_EQ(parsed.blocks[1].className, "SpriteRenderer");
    EXPECT_EQ(parsed.blocks[1].id, "paint");
    EXPECT_EQ(parsed.blocks[1].fields[0].value.kind, TextValue::kAssetReference);
    EXPECT_EQ(parsed.blocks[1].fields[0].value.text, "Sprites/HexTile");
    const TextValue& list = parsed.blocks[2].fields[0].value;
    ASSERT_EQ(list.kind, TextValue::kList);
    ASSERT_EQ(list.items.size(), 7u);
    EXPECT_EQ(list.items[1].text, "two");
    EXPECT_TRUE(list.items[2].flag);
    EXPECT_EQ(list.items[3].kind, TextValue::kNull);
    EXPECT_EQ(list.items[4].kind, TextValue::kLocalReference);
    EXPECT_EQ(list.items[4].text, "root");
    ASSERT_EQ(list.items[5].kind, TextValue::kRecord);
    // Record fields are name and value pairs kept in written order, so b is at index 1.
    EXPECT_EQ(list.items[5].fields[1].first, "b");
    EXPECT_EQ(list.items[6].line, 8) << "a value continued on the next line keeps its own line";
    EXPECT_EQ(parsed.blocks[3].kind, TextBlock::kAsset);
    // Two layers of escapes: C++ turns \\\" into \" in the parsed text, and the parser turns that
    // into a bare quote. In the same way \\n reaches the parser as \n and ends as a line feed.
    EXPECT_EQ(parsed.blocks[3].fields[0].value.text, "say \"hi\"\n");
}

TEST(ObjectText, FaultsNameTheFileAndLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"position = (1, 2, 3)\n", "f:1: the field 'position' comes before any block"},
        {"component SpriteRenderer\n", "f:1: a component comes before any object"},
        {"object a \"A\"\nobject a \"B\"\n", "f:2: the id 'a' is used twice"},
        {"object a \"A\"\nscale = (1, 2\n", "f:2: the '(' of this line is never closed"},
        {"object a \"A\"\n\nscale = (1, x)\n", "f:3: 'x' is not a number"},
        {"object a \"A\"\nname = Board\n", "f:2: 'Board' is no value (texts are written in double quotes)"},
        {"object a \"A\nlayer = 1\n", "f:1: the text has no closing quote"},
        {"object a \"A\"\nlayer = 1\nlayer = 2\n", "f:3: 'layer' is set twice in this block (line 2)"},
        {"object a \"A\"\nrecord = { x = 1, x = 2 }\n", "f:2: the record sets 'x' twice"},
        {"object a \"A\"\nlayer = 1 2\n", "f:2: unexpected '2' at the end of the line"},
        {"object a \"A\"\nref = &\n", "f:2: a reference '&' is followed by the id of an object of this file"},
        {"object a \"A\"\nref = @\"\"\n", "f:2: an asset reference needs a path"},
        {"asset Game.Data \"Data\"\n", "f:1: 'asset' is followed by a class, an id and the asset's name in quotes"},
        {"object a \"A\"\nlayer =\n", "f:2: a value is expected"},
        {"object a \"A\"\ntext = \"a\\qb\"\n", "f:2: unknown escape '\\q' in a text"},
        {"object a \"A\"\nn = 1e999\n", "f:2: '1e999' is not a number"},
    };
    for (const Case& c : cases)
    {
        // A fresh result for each case, so the emptiness check below speaks for this parse alone.
        ObjectText parsed;
        std::string error;
        EXPECT_FALSE(ParseObjectText(c.text, "f", parsed, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(parsed.blocks.empty()) << "a text that does not read leaves the result alone";
    }
    // Nesting is bounded, so a hostile text cannot exhaust the reader's stack.
    ObjectText parsed;
    std::string error;
    // None of the 5000 brackets is closed, yet the depth fault must be the one reported, so the
    // limit has to act on the way down.
    EXPECT_FALSE(ParseObjectText("object a \"A\"\nv = " + std::string(5000, '[') + "\n", "f", parsed, error));
    EXPECT_EQ(error, "f:2: values nest deeper than 32");
}

TEST(ObjectText, TheCommittedSourcesReadAndDamagedOnesReadOrFailWithALine)
{
    // The fixed seed repeats the same damage on each run, so a failure can be reproduced. One
    // generator serves all files in turn, so changing the list changes the flips of the files
    // after it.
    std::mt19937 random(55);
    for (const char* path : kSources)
    {
        const std::string text = ReadSourceText(path);
        ASSERT_FALSE(text.empty()) << path;
        ObjectText parsed;
        std::string error;
        ASSERT_TRUE(ParseObjectText(text, path, parsed, error)) << error;
        // Prefixes of 0, 7, 14 and so on bytes. A cut may happen to leave a complete text, so
        // success is accepted and only the form of a failure is checked.
        for (size_t cut = 0; cut < text.size(); cut += 7)
        {
            // Without this, a message left by an earlier failure could satisfy the prefix check.
            error.clear();
            if (!ParseObjectText(text.substr(0, cut), path, parsed, error))
            {
                // rfind with position 0 can match only at the start, which makes this a
                // starts-with test.
                EXPECT_EQ(error.rfind(std::string(path) + ":", 0), 0u) << error;
            }
        }
        for (int flip = 0; flip < 300; ++flip)
        {
            std::string damaged = text;
            // Flips exactly one bit: bit 5, for example, turns 'A' (0x41) into 'a' (0x61). The
            // assertion above that the text is not empty keeps the modulo from dividing by zero.
            damaged[random() % damaged.size()] ^= static_cast<char>(1 << (random() % 8));
            error.clear();
            if (!ParseObjectText(damaged, path, parsed, error))
            {
                EXPECT_EQ(error.rfind(std::string(path) + ":", 0), 0u) << error;
            }
        }
    }
}
