// The committed content sources against what the picture tests draw from, and the sprite text form's faults.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Tools/ContentBuilder/HexTileSprites.h"
#include "Tools/ContentBuilder/ObjectText.h"
#include "Tools/ContentBuilder/SpriteText.h"
#include "Tools/ContentBuilder/TileViewPrefab.h"

namespace
{
// Parses a committed source in place, read only. A parse error is recorded as a failure, but the
// function still returns what it has, so callers check the block count before they index.
ObjectText ReadSource(const std::string& path)
{
    std::ifstream in(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ObjectText parsed;
    std::string error;
    EXPECT_TRUE(ParseObjectText(text.str(), path, parsed, error)) << error;
    return parsed;
}

// A null value means that the block lacks the field. The ASSERTs leave only this helper, so the
// calling test goes on with its other checks; the size check comes first because the loop indexes
// both lists by the expected length.
void ExpectTuple(const TextValue* value, std::vector<float> expected, const char* what)
{
    ASSERT_NE(value, nullptr) << what;
    ASSERT_EQ(value->numbers.size(), expected.size()) << what;
    // Cast to float first, so a decimal such as 0.4 in the text compares equal to the same
    // constant written as a float.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(float(value->numbers[i]), expected[i]) << what << " " << i;
}
} // namespace

TEST(ContentSources, TheTileViewPrefabIsWhatThePictureTestsDraw)
{
    const ObjectText prefab = ReadSource("Prefabs/TileView.prefab");
    // The checks below go by position in the file: an object, its renderer, script and collider,
    // then the centre object and its renderer. A component put in between moves the indices, so
    // this stops the test before they are used.
    ASSERT_EQ(prefab.blocks.size(), 6u);
    EXPECT_EQ(prefab.blocks[0].name, "Tile View");
    // The constants are those the picture tests draw with; a colour changed only in the prefab, or
    // only in the header, fails here.
    ExpectTuple(FieldValue(&prefab.blocks[1], "color"), {kTileViewTint.r, kTileViewTint.g, kTileViewTint.b, kTileViewTint.a}, "view tint");
    EXPECT_EQ(FieldValue(&prefab.blocks[1], "sortingOrder")->number, kTileViewSortingOrder);
    EXPECT_EQ(prefab.blocks[2].className, "Game.SampleTileView");
    EXPECT_EQ(prefab.blocks[3].className, "CircleCollider2D");
    EXPECT_FLOAT_EQ(float(FieldValue(&prefab.blocks[3], "radius")->number), kTileViewColliderRadius);
    EXPECT_EQ(prefab.blocks[4].name, "Tile View Centre");
    ExpectTuple(FieldValue(&prefab.blocks[4], "scale"), {kTileViewCentreScale, kTileViewCentreScale, 1.0f}, "centre scale");
    ExpectTuple(FieldValue(&prefab.blocks[5], "color"), {kTileViewCentreTint.r, kTileViewCentreTint.g, kTileViewCentreTint.b, kTileViewCentreTint.a},
                "centre tint");
    // The centre lies one order above the view, so that it is drawn over it.
    EXPECT_EQ(FieldValue(&prefab.blocks[5], "sortingOrder")->number, kTileViewSortingOrder + 1);
}

TEST(ContentSources, TheTestSceneBoardStandsWhereThePictureTestsPutIt)
{
    const ObjectText scene = ReadSource("Tests/Board.scene");
    ASSERT_FALSE(scene.blocks.empty());
    // The board has to stay the scene's first block, as its position is read from there.
    EXPECT_EQ(scene.blocks[0].id, "testBoard");
    ExpectTuple(FieldValue(&scene.blocks[0], "position"), {kBoardOrigin[0], kBoardOrigin[1], 0.0f}, "board position");
}

TEST(ContentSources, SpriteTextsReadAndTheirFaultsNameTheLine)
{
    // One object is filled by each call in this test, so the values are checked right after the
    // call that read them.
    SpriteTextSettings settings;
    std::string error;
    ASSERT_TRUE(ReadSpriteText("# a tile\ntexture = tile_000001\npixelsPerUnit = 32\npivot = 0 1\n", "s", settings, error)) << error;
    EXPECT_EQ(settings.texture, "tile_000001");
    EXPECT_EQ(settings.pixelsPerUnit, 32.0f);
    EXPECT_EQ(settings.pivot[1], 1.0f);
    // This text has no border line, so the border is expected to be 0.
    EXPECT_EQ(settings.border[2], 0.0f);
    // The order is left, bottom, right, top, so 4.5 lands in border[2], the right side. The
    // fraction and the 0 show that borders need not be whole and may be absent on one side.
    ASSERT_TRUE(ReadSpriteText("texture = disc\nborder = 16 8 4.5 0\n", "s", settings, error)) << error;
    EXPECT_EQ(settings.border[0], 16.0f);
    EXPECT_EQ(settings.border[1], 8.0f);
    EXPECT_EQ(settings.border[2], 4.5f);
    EXPECT_EQ(settings.border[3], 0.0f);
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"pixelsPerUnit = 64\n", "s:1: no texture is named"},
        {"texture = a\ntexture = b\n", "s:2: 'texture' is given twice"},
        {"texture = ../a\n", "s:1: texture is the name of a PNG of Content/Textures, without extension"},
        {"texture = a\npixelsPerUnit = 0\n", "s:2: pixelsPerUnit is a number above 0"},
        {"texture = a\npivot = 0.5\n", "s:2: pivot is two numbers from 0 to 1"},
        {"texture = a\npivot = 0.5 1.5\n", "s:2: pivot is two numbers from 0 to 1"},
        {"texture = a\nborders = 2\n", "s:2: unknown key 'borders' (texture, pixelsPerUnit, pivot, border)"},
        {"texture = a\nborder = 2\n", "s:2: border is four numbers of 0 or more (left bottom right top)"},
        {"texture = a\nborder = 1 2 3 4 5\n", "s:2: border is four numbers of 0 or more (left bottom right top)"},
        {"texture = a\nborder = 1 -2 3 4\n", "s:2: border is four numbers of 0 or more (left bottom right top)"},
        {"texture a\n", "s:1: a line is \"key = value\""},
    };
    for (const Case& c : cases)
    {
        // Otherwise the message of the row before could pass for this one's.
        error.clear();
        EXPECT_FALSE(ReadSpriteText(c.text, "s", settings, error)) << c.text;
        // The whole message is compared, with name and line, so a reworded error needs its row
        // changed.
        EXPECT_EQ(error, c.error);
    }
}
