// velmo-player as a process on the game's bundle: a fresh start shows level 0, which the start-up scene generates
// and the board scene's mediators build. The level's tiles come from the level tool (the game's generator, as the player runs it); where each tile and
// arm lands on screen is worked out from the board layout and what the content sources say (the camera, the fit's
// margins, the holder and the tile prefab, through the level tool's placement; the palettes), and the screenshot is
// sampled there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/EGL/PngReadback.h"
#include "Tools/ContentBuilder/ObjectText.h"
#include "Tools/ContentBuilder/TexturePainter.h"
#include "Tools/LevelTool/BoardPlacement.h"
#include "Classes/Tests/LevelToolOutput.h"

namespace
{
using level_tool_output::DirectionOf;
using level_tool_output::LevelTile;
using level_tool_output::ReadLevel;
using level_tool_output::RunCommand;

std::string ContentPath(const std::string& path) { return std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path; }

ObjectText ReadSource(const std::string& path)
{
    std::ifstream in(ContentPath(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ObjectText parsed;
    std::string error;
    EXPECT_TRUE(ParseObjectText(text.str(), path, parsed, error)) << error;
    return parsed;
}

const TextValue* RecordField(const TextValue& record, const char* name)
{
    for (const auto& [key, value] : record.fields)
        if (key == name)
            return &value;
    return nullptr;
}

struct Colour
{
    float r, g, b;
};

Colour ColourOf(const TextValue* value)
{
    if (value == nullptr || value->numbers.size() < 3)
        return {0, 0, 0};
    return {float(value->numbers[0]) * 255.0f, float(value->numbers[1]) * 255.0f, float(value->numbers[2]) * 255.0f};
}
} // namespace

TEST(BoardFrame, LevelZeroStandsOnTheBoardInItsPaletteWithArmsWhereItsConnectionsPoint)
{
    const std::string level = RunCommand("'" + std::string(::velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + "' --parameters '" +
                                         ContentPath("Levels/default.parameters") + "' level 0");
    const std::vector<LevelTile> tiles = ReadLevel(level);
    ASSERT_FALSE(tiles.empty()) << level;

    char pattern[] = "/tmp/velmo-board-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string shot = folder + "/board.png";
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + std::string(VELMO_BUNDLE_PATH) +
                                          " --frames 40 --fixed-fps 30 --screenshot " + shot);
    // The board's line, after the level's start, with every tile's view.
    const size_t levelLine = output.find("analytics: level_start level=0");
    const size_t boardLine = output.find("-> board of level 0: ");
    ASSERT_NE(levelLine, std::string::npos) << output;
    ASSERT_NE(boardLine, std::string::npos) << output;
    EXPECT_LT(levelLine, boardLine);
    int views = -1, paletteIndex = -1;
    float printedScale = -1.0f;
    ASSERT_EQ(std::sscanf(output.c_str() + boardLine, "-> board of level 0: %d tile views, palette %d, scale %f", &views, &paletteIndex, &printedScale), 3)
        << output;
    EXPECT_EQ(views, int(tiles.size()));
    // Nothing was left out: no part missing, no view refused.
    EXPECT_EQ(output.find("InjectionError"), std::string::npos) << output;
    EXPECT_EQ(output.find("TileViewFactory: "), std::string::npos) << output;

    // What the content says.
    const ObjectText palettes = ReadSource("Palettes/Palettes.asset");
    board_placement::BoardContent content;
    std::string error;
    ASSERT_TRUE(board_placement::ReadBoardContent(ContentPath(""), content, error)) << error;
    const TextValue* list = FieldValue(&palettes.blocks[0], "palettes");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(paletteIndex, 0);
    ASSERT_LT(paletteIndex, int(list->items.size()));
    const Colour main = ColourOf(RecordField(list->items[size_t(paletteIndex)], "mainColor"));
    const Colour ground = ColourOf(RecordField(list->items[size_t(paletteIndex)], "secondColor"));

    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 750u);
    ASSERT_EQ(h, 1334u);

    // Where the board layout and the fit to the camera's view put each tile.
    std::vector<board_placement::GridTile> grid;
    for (const LevelTile& tile : tiles)
        grid.push_back({tile.x, tile.y});
    const board_placement::PlacedBoard placed = board_placement::PlaceBoard(content, grid, int(w), int(h));
    EXPECT_NEAR(printedScale, placed.fitScale, 0.001f);
    auto pixel = [&](float wx, float wy) {
        const board_placement::WorldPoint at = board_placement::WorldToPixel(content, {wx, wy}, int(w), int(h));
        const int x = int(std::floor(at.x)), y = int(std::floor(at.y));
        EXPECT_TRUE(x >= 0 && y >= 0 && x < int(w) && y < int(h)) << wx << ", " << wy;
        const size_t i = (size_t(std::clamp(y, 0, int(h) - 1)) * w + size_t(std::clamp(x, 0, int(w) - 1))) * 4;
        return Colour{float(pixels[i]), float(pixels[i + 1]), float(pixels[i + 2])};
    };
    auto near = [](Colour a, Colour b) { return std::fabs(a.r - b.r) <= 3 && std::fabs(a.g - b.g) <= 3 && std::fabs(a.b - b.b) <= 3; };
    // Between arms the ground shows, under at most the pulsing glow (the main colour at no more than half alpha).
    auto groundUnderGlow = [&](Colour p) {
        float low = 1.0f, high = 0.0f;
        const float channels[3][3] = {{p.r, ground.r, main.r}, {p.g, ground.g, main.g}, {p.b, ground.b, main.b}};
        for (const auto& c : channels)
        {
            if (std::fabs(c[2] - c[1]) < 40.0f)
                continue;
            const float f = (c[0] - c[1]) / (c[2] - c[1]);
            low = std::min(low, f), high = std::max(high, f);
        }
        return low >= -0.03f && high <= 0.55f && high - low <= 0.08f;
    };
    // An arm runs from the hub to the middle of an edge (half a tile height away); its middle is sampled.
    const float armMiddle = (kConnectionHubRadius + float(kConnectionTileHeight) / 2.0f) / 2.0f / float(kBoardPixelsPerUnit);
    for (size_t t = 0; t < tiles.size(); ++t)
    {
        const LevelTile& tile = tiles[t];
        const float cx = placed.centres[t].x, cy = placed.centres[t].y;
        const std::string what = "tile " + std::to_string(tile.id) + " at (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")";
        const Colour hub = pixel(cx, cy);
        EXPECT_TRUE(near(hub, main)) << what << " hub " << hub.r << " " << hub.g << " " << hub.b;
        bool arm[6] = {};
        for (const auto& offset : tile.connections)
        {
            const int d = DirectionOf(offset);
            ASSERT_GE(d, 0) << what;
            arm[(d + tile.rotation) % 6] = true;
        }
        for (int d = 0; d < 6; ++d)
        {
            const float angle = (90.0f - 60.0f * float(d)) * 3.14159265f / 180.0f;
            const float r = armMiddle * placed.tileHeight * placed.toWorld;
            const Colour p = pixel(cx + r * std::cos(angle), cy + r * std::sin(angle));
            if (arm[d])
                EXPECT_TRUE(near(p, main)) << what << " arm " << d << ": " << p.r << " " << p.g << " " << p.b;
            else
                EXPECT_TRUE(groundUnderGlow(p)) << what << " no arm " << d << ": " << p.r << " " << p.g << " " << p.b;
        }
    }
    // Outside the board the camera clears to the palette's ground.
    EXPECT_TRUE(near(pixel(content.cameraX, content.cameraY + content.orthographicSize - 0.05f), ground));
    std::remove(shot.c_str());
    std::remove(folder.c_str());
}
