// velmo-player as a process on the game's bundle from a fresh start, played by the level tool's touch script for
// levels 0 to 4: the start-up scene starts level 0, the taps reach the tile views through their colliders and turn
// the tiles in the model and on screen, each solved level runs the won sequence and its continue tap brings the next
// level. Screenshots just before and after the first level's solving tap are sampled at the arm midpoints of the last
// tile the script turns, worked out from the layout and the content sources as the board frame test does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/EGL/PngReadback.h"
#include "Tools/ContentBuilder/ObjectText.h"
#include "Tools/ContentBuilder/TexturePainter.h"
#include "Tools/LevelTool/BoardPlacement.h"
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/SignInChoice.h"
#include "Classes/HostServiceSettings.h"

namespace
{
using level_tool_output::DirectionOf;
using level_tool_output::LevelTile;
using level_tool_output::ReadLevel;
using level_tool_output::RunCommand;
using level_tool_output::LinesWith;

constexpr int kFirstLevel = 0;
constexpr int kLastLevel = 4;

std::string ContentPath(const std::string& path) { return std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path; }

// The frame of a script's last line.
int LastFrameOf(const std::string& script)
{
    int lastFrame = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        std::sscanf(line.c_str(), "frame %d", &lastFrame);
    return lastFrame;
}

// A score line of the kit's store as the local player's report writes it, up to its date.
std::string ScoreLineStart(int score)
{
    return "{\"leaderboard\": \"levels_completed\", \"score\": " + std::to_string(score) + ", \"player\": \"" +
           std::string(kDefaultGameCenterPlayerID) + "\", \"date\": ";
}

// The line without its date when the date is this run's (within a day of now); otherwise the line whole, so a
// comparison shows it.
std::string DateCut(const std::string& line)
{
    const std::string key = "\"date\": ";
    const size_t at = line.rfind(key);
    if (at == std::string::npos || line.empty() || line.back() != '}')
        return line;
    const std::string digits = line.substr(at + key.size(), line.size() - 1 - at - key.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return line;
    const long long date = std::stoll(digits);
    const long long now = static_cast<long long>(std::time(nullptr));
    return date > now - 86400 && date <= now + 60 ? line.substr(0, at + key.size()) : line;
}

std::string LevelTool(const std::string& arguments)
{
    return RunCommand("'" + std::string(::velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + "' --parameters '" + ContentPath("Levels/default.parameters") +
                      "' " + arguments);
}

// The game's bundle seen from a folder of its own: the player keeps its preferences (the saved progress) in a home
// folder beside the bundle, so each run starts fresh.
std::string FreshBundle(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::string link = folder + "/VelmoPlayer.app";
    const int linked = symlink(VELMO_BUNDLE_PATH, link.c_str());
    EXPECT_EQ(linked, 0) << link;
    return link;
}

struct Press
{
    int frame = 0;
    float x = 0, y = 0;
};

// The presses of the script's first level, before its continue tap.
std::vector<Press> LevelPresses(const std::string& script)
{
    std::vector<Press> presses;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find(" solved: continue") != std::string::npos)
            break;
        Press press;
        if (std::sscanf(line.c_str(), "frame %d began 0 %f %f", &press.frame, &press.x, &press.y) == 3)
            presses.push_back(press);
    }
    return presses;
}

struct Colour
{
    float r, g, b;
};

Colour PaletteColour(int paletteIndex, const char* name)
{
    std::ifstream in(ContentPath("Palettes/Palettes.asset"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ObjectText parsed;
    std::string error;
    EXPECT_TRUE(ParseObjectText(text.str(), "Palettes/Palettes.asset", parsed, error)) << error;
    for (const TextField& field : parsed.blocks.at(0).fields)
        if (field.name == "palettes" && paletteIndex >= 0 && size_t(paletteIndex) < field.value.items.size())
            for (const auto& [key, value] : field.value.items[size_t(paletteIndex)].fields)
                if (key == name && value.numbers.size() >= 3)
                    return {float(value.numbers[0]) * 255.0f, float(value.numbers[1]) * 255.0f, float(value.numbers[2]) * 255.0f};
    ADD_FAILURE() << "no " << name << " in palette " << paletteIndex;
    return {0, 0, 0};
}

bool Near(Colour a, Colour b) { return std::fabs(a.r - b.r) <= 3 && std::fabs(a.g - b.g) <= 3 && std::fabs(a.b - b.b) <= 3; }

struct Shot
{
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
};

// The ground in the screen's lower left corner, where neither the board nor a label nor the menu draws.
Colour GroundOf(const Shot& shot)
{
    const size_t p = (size_t(shot.h - 8) * shot.w + 8) * 4;
    return {float(shot.pixels[p]), float(shot.pixels[p + 1]), float(shot.pixels[p + 2])};
}

// The level's palette as the board scene's line "-> board of level L: N tile views, palette P, ..." names it.
int PaletteOfBoardLine(const std::string& output, int level)
{
    const std::string head = "-> board of level " + std::to_string(level) + ": ";
    const size_t at = output.find(head);
    int palette = -1;
    if (at == std::string::npos || std::sscanf(output.c_str() + at + head.size(), "%*d tile views, palette %d", &palette) != 1)
        ADD_FAILURE() << "no line " << head << "\n" << output;
    return palette;
}
} // namespace

TEST(LevelsPlay, LevelsZeroToFourArePlayedThroughInOrderAndTheFirstSolveShowsItsArmsInTheWonColour)
{
    const int kLevel = kFirstLevel;
    const std::vector<LevelTile> tiles = ReadLevel(LevelTool("level " + std::to_string(kLevel)));
    ASSERT_FALSE(tiles.empty());
    const std::string script =
        LevelTool("--content '" + ContentPath("") + "' touches " + std::to_string(kFirstLevel) + " " + std::to_string(kLastLevel));
    const std::vector<Press> presses = LevelPresses(script);
    ASSERT_FALSE(presses.empty()) << script;
    const int lastFrame = LastFrameOf(script);

    char pattern[] = "/tmp/velmo-play-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string scriptPath = folder + "/solve.txt";
    std::ofstream(scriptPath) << script;

    // The whole run: each level's generated line, then its won line, in level order.
    {
        const std::string bundle = FreshBundle(folder + "/all");
        // A player who chose to sign in: the wins' scores reach the leaderboard. The info lines' managed stack traces
        // are asked for (--log-stacks), as the check of their frames below reads one.
        saved_progress::WriteSignInChoice(folder + "/all", true);
        const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --log-stacks --frames " +
                                              std::to_string(lastFrame + 60) + " --touches " + scriptPath);
        EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
        size_t at = 0;
        for (int level = kFirstLevel; level <= kLastLevel; ++level)
        {
            SCOPED_TRACE("level " + std::to_string(level));
            const std::string generated = LevelTool("level " + std::to_string(level));
            const size_t attempt = generated.find(" attempt ");
            ASSERT_NE(attempt, std::string::npos) << generated;
            const std::string line = "Generated level " + std::to_string(level) + " on attempt " +
                                     std::to_string(std::atoi(generated.c_str() + attempt + 9));
            // A missing level ends the check here (the later ones cannot come); the solve's pictures are still
            // checked below.
            const size_t made = output.find(line, at);
            if (made == std::string::npos)
            {
                ADD_FAILURE() << "missing or out of order: " << line << "\n" << output;
                break;
            }
            const size_t won = output.find("analytics: level_won level=" + std::to_string(level) + "\n", made);
            if (won == std::string::npos)
            {
                ADD_FAILURE() << "level " << level << " was not won\n" << output;
                break;
            }
            at = won;
            const std::string wonLine = "analytics: level_won level=" + std::to_string(level);
            EXPECT_EQ(LinesWith(output, wonLine), std::vector<std::string>{wonLine}) << output;
        }
        // The continue tap is the overlay's alone: the tile under it stays as it is, so the solved board is not
        // solved again and the won sequence (whose end is the end-of-level prompt) runs once per level.
        EXPECT_EQ(LinesWith(output, "analytics: level_end_prompt").size(), size_t(kLastLevel - kFirstLevel + 1)) << output;
        // A log's managed stack trace names the managed methods on the stack, and no native code laid out after one
        // of them (no swipe is made, so the swipe callback is never on the stack).
        const size_t generatedOne = output.find("Generated level 1 on attempt");
        ASSERT_NE(generatedOne, std::string::npos);
        const std::string trace = output.substr(generatedOne, output.find("(Filename:", generatedOne) - generatedOne);
        EXPECT_NE(trace.find("\nGame.StartLevelCommand:Execute ()\n"), std::string::npos) << trace;
        EXPECT_TRUE(LinesWith(output, "SwipedHandler:Invoke").empty()) << output;
        // Each win reported the highest level reached to the game service's leaderboard, recorded whole by its host
        // layer in the application's library folder.
        std::ifstream scores(folder + "/all/velmo-home/Library/GameKit/scores.jsonl");
        std::vector<std::string> reported;
        for (std::string line; std::getline(scores, line);)
            reported.push_back(line);
        std::vector<std::string> expected;
        for (int level = kFirstLevel; level <= kLastLevel; ++level)
            expected.push_back(ScoreLineStart(level + 1));
        for (std::string& line : reported)
            line = DateCut(line);
        EXPECT_EQ(reported, expected) << output;
    }

    // Before: the frame of the first level's last press (its release comes on the next). After: the turn (0.09 s)
    // is over.
    const int last = presses.back().frame;
    const int frames[2] = {last, last + 8};
    std::string outputs[2];
    Shot shots[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string bundle = FreshBundle(folder + "/" + std::to_string(i));
        const std::string shot = folder + "/shot" + std::to_string(i) + ".png";
        outputs[i] = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --frames " + std::to_string(frames[i]) +
                                " --touches " + scriptPath + " --screenshot " + shot);
        ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &shots[i].w, &shots[i].h, shots[i].pixels)) << outputs[i];
        EXPECT_TRUE(LinesWith(outputs[i], "Exception").empty()) << outputs[i];
    }
    std::filesystem::remove_all(folder);
    // The win comes with the last tap and only then: the won command's analytics line after the level's start.
    const std::string won = "analytics: level_won level=" + std::to_string(kLevel);
    EXPECT_TRUE(LinesWith(outputs[0], "analytics: level_won").empty()) << outputs[0];
    EXPECT_EQ(LinesWith(outputs[1], "analytics: level_won"), std::vector<std::string>{won}) << outputs[1];
    const size_t levelLine = outputs[1].find("analytics: level_start level=" + std::to_string(kLevel));
    ASSERT_NE(levelLine, std::string::npos) << outputs[1];
    EXPECT_LT(levelLine, outputs[1].find(won));

    int views = -1, paletteIndex = -1;
    float scale = 0;
    const size_t boardLine = outputs[1].find("-> board of level ");
    ASSERT_NE(boardLine, std::string::npos) << outputs[1];
    ASSERT_EQ(std::sscanf(outputs[1].c_str() + boardLine, "-> board of level %*d: %d tile views, palette %d, scale %f", &views, &paletteIndex, &scale), 3);
    EXPECT_EQ(views, int(tiles.size()));
    const Colour main = PaletteColour(paletteIndex, "mainColor");
    const Colour wonColour = PaletteColour(paletteIndex, "thirdColor");
    ASSERT_FALSE(Near(main, wonColour)) << "the palette must tell the won colour from the main one";
    // The ground behind the board: the palette's second colour while the level is played, its fourth once it is
    // solved, which shows the whole screen waiting for the continue tap.
    const Colour playing = PaletteColour(paletteIndex, "secondColor"), solved = PaletteColour(paletteIndex, "fourthColor");
    ASSERT_FALSE(Near(playing, solved));
    const Colour grounds[2] = {GroundOf(shots[0]), GroundOf(shots[1])};
    EXPECT_TRUE(Near(grounds[0], playing)) << grounds[0].r << " " << grounds[0].g << " " << grounds[0].b;
    EXPECT_TRUE(Near(grounds[1], solved)) << grounds[1].r << " " << grounds[1].g << " " << grounds[1].b;

    board_placement::BoardContent content;
    std::string error;
    ASSERT_TRUE(board_placement::ReadBoardContent(ContentPath(""), content, error)) << error;
    std::vector<board_placement::GridTile> grid;
    for (const LevelTile& tile : tiles)
        grid.push_back({tile.x, tile.y});
    const board_placement::PlacedBoard placed = board_placement::PlaceBoard(content, grid, int(shots[0].w), int(shots[0].h));

    // The tile the last press lands on (view points times the scale are pixels) and how often the script taps it.
    const float pointScale = float(shots[0].w) / 375.0f;
    size_t lastTile = 0;
    float best = 1e9f;
    for (size_t t = 0; t < tiles.size(); ++t)
    {
        const board_placement::WorldPoint at = board_placement::WorldToPixel(content, placed.centres[t], int(shots[0].w), int(shots[0].h));
        const float d = std::hypot(at.x - presses.back().x * pointScale, at.y - presses.back().y * pointScale);
        if (d < best)
            best = d, lastTile = t;
    }
    ASSERT_LT(best, 4.0f) << "the last press is not on a tile centre";
    int taps = 0;
    for (const Press& press : presses)
    {
        const board_placement::WorldPoint at = board_placement::WorldToPixel(content, placed.centres[lastTile], int(shots[0].w), int(shots[0].h));
        taps += std::hypot(at.x - press.x * pointScale, at.y - press.y * pointScale) < 4.0f;
    }
    const LevelTile& tile = tiles[lastTile];
    const float armMiddle = (kConnectionHubRadius + float(kConnectionTileHeight) / 2.0f) / 2.0f / float(kBoardPixelsPerUnit);
    for (int i = 0; i < 2; ++i)
    {
        // Before the last press the tile stands one turn short; after it, at its solved turn in the won colour.
        const int rotation = (tile.rotation + taps - (i == 0 ? 1 : 0)) % 6;
        const Colour shown = i == 0 ? main : wonColour;
        bool arm[6] = {};
        for (const auto& offset : tile.connections)
            arm[(DirectionOf(offset) + rotation) % 6] = true;
        auto pixel = [&](float wx, float wy) {
            const board_placement::WorldPoint at = board_placement::WorldToPixel(content, {wx, wy}, int(shots[i].w), int(shots[i].h));
            const int x = std::clamp(int(std::floor(at.x)), 0, int(shots[i].w) - 1), y = std::clamp(int(std::floor(at.y)), 0, int(shots[i].h) - 1);
            const size_t p = (size_t(y) * shots[i].w + size_t(x)) * 4;
            return Colour{float(shots[i].pixels[p]), float(shots[i].pixels[p + 1]), float(shots[i].pixels[p + 2])};
        };
        const float cx = placed.centres[lastTile].x, cy = placed.centres[lastTile].y;
        EXPECT_TRUE(Near(pixel(cx, cy), shown)) << "shot " << i << " hub";
        for (int d = 0; d < 6; ++d)
        {
            const float angle = (90.0f - 60.0f * float(d)) * 3.14159265f / 180.0f;
            const float r = armMiddle * placed.tileHeight * placed.toWorld;
            const Colour p = pixel(cx + r * std::cos(angle), cy + r * std::sin(angle));
            EXPECT_EQ(Near(p, shown), arm[d]) << "shot " << i << " tile " << tile.id << " direction " << d << ": " << p.r << " " << p.g << " " << p.b;
        }
    }
}

// A level reached by continuing is drawn as the same level started afresh: levels 0 to 3 are played through and
// continued into level 4, whose ground (before its first tap) must be its own palette's second colour and whose
// menu toggle its main colour, as a later run that starts at level 4 from the saved progress shows them, not the
// colours of the level the run began with.
TEST(LevelsPlay, AContinuedLevelHasTheGroundOfTheSameLevelStartedAfresh)
{
    constexpr int kContinued = 4;
    const std::string script = LevelTool("--content '" + ContentPath("") + "' touches 0 " + std::to_string(kContinued));
    int firstPress = 0;
    {
        const size_t header = script.find("# level " + std::to_string(kContinued) + ":");
        ASSERT_NE(header, std::string::npos) << script;
        ASSERT_EQ(std::sscanf(script.c_str() + script.find('\n', header) + 1, "frame %d", &firstPress), 1) << script;
    }
    char pattern[] = "/tmp/velmo-ground-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string scriptPath = folder + "/solve.txt";
    std::ofstream(scriptPath) << script;
    const std::string bundle = FreshBundle(folder + "/home");
    const std::string shots[2] = {folder + "/continued.png", folder + "/fresh.png"};
    // The first run stops on the frame of level 4's first press (nothing of level 4 turned yet); the second starts
    // where the first left the saved progress.
    const std::string outputs[2] = {
        RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --frames " + std::to_string(firstPress) +
                   " --touches " + scriptPath + " --screenshot " + shots[0]),
        RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --frames 60 --screenshot " + shots[1])};
    Shot read[2];
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(ReadPngRGBA(shots[i].c_str(), &read[i].w, &read[i].h, read[i].pixels)) << outputs[i];
        EXPECT_TRUE(LinesWith(outputs[i], "Exception").empty()) << outputs[i];
    }
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(LinesWith(outputs[0], "analytics: level_start level=" + std::to_string(kContinued)).empty()) << outputs[0];
    const int palette = PaletteOfBoardLine(outputs[1], kContinued);
    const int first = PaletteOfBoardLine(outputs[0], 0);
    ASSERT_GE(palette, 0);
    ASSERT_GE(first, 0);
    const Colour ground = PaletteColour(palette, "secondColor");
    ASSERT_FALSE(Near(ground, PaletteColour(first, "secondColor"))) << "level 4 must not share level 0's ground";
    const Colour continued = GroundOf(read[0]), fresh = GroundOf(read[1]);
    EXPECT_TRUE(Near(fresh, ground)) << fresh.r << " " << fresh.g << " " << fresh.b;
    EXPECT_TRUE(Near(continued, fresh)) << continued.r << " " << continued.g << " " << continued.b << " against " << fresh.r << " "
                                        << fresh.g << " " << fresh.b;
    // The menu toggle's top bar (the icon in the upper left corner) in the level's main colour, in both runs.
    const Colour main = PaletteColour(palette, "mainColor");
    for (int i = 0; i < 2; ++i)
    {
        const size_t p = (size_t(48) * read[i].w + 68) * 4;
        const Colour bar{float(read[i].pixels[p]), float(read[i].pixels[p + 1]), float(read[i].pixels[p + 2])};
        EXPECT_TRUE(Near(bar, main)) << (i == 0 ? "continued" : "fresh") << ": " << bar.r << " " << bar.g << " " << bar.b;
    }
}

// The tiles' hexagonal colliders: level 0 is solved by the tool's taps moved from each tile's centre into one of its
// six corners (turning through the corners tap by tap), each 0.94 of the way from the centre to the corner, beyond
// the circle of half a tile inside the cell (a touch there finds no circle collider) and 2 points inside the
// hexagon's two edges at that corner, so the neighbours sharing the corner are not hit. After each tile's taps a tap
// beyond the board, left or right of it, turns nothing. Any tap lost or given to another tile leaves the board
// unsolved, so the won line shows that every corner tap turned its own tile once and no tap beyond the board did.
// The board scene's screen collider catches those: its box covers the main camera's whole view, so every tap beyond
// the board lies in it and in no tile.
TEST(LevelsPlay, TapsInEachTilesCornerTurnThatTileAndTapsBeyondTheBoardTurnNone)
{
    const std::vector<LevelTile> tiles = ReadLevel(LevelTool("level 0"));
    ASSERT_FALSE(tiles.empty());
    const std::vector<Press> presses = LevelPresses(LevelTool("--content '" + ContentPath("") + "' touches 0 0"));
    ASSERT_FALSE(presses.empty());

    // The player's surface: 375 x 667 points at scale 2.
    constexpr int kWidth = 750, kHeight = 1334;
    constexpr float kPointScale = 2.0f;
    board_placement::BoardContent content;
    std::string error;
    ASSERT_TRUE(board_placement::ReadBoardContent(ContentPath(""), content, error)) << error;
    std::vector<board_placement::GridTile> grid;
    for (const LevelTile& tile : tiles)
        grid.push_back({tile.x, tile.y});
    const board_placement::PlacedBoard placed = board_placement::PlaceBoard(content, grid, kWidth, kHeight);
    const auto toPoints = [&](board_placement::WorldPoint world) {
        const board_placement::WorldPoint pixel = board_placement::WorldToPixel(content, world, kWidth, kHeight);
        return board_placement::WorldPoint{pixel.x / kPointScale, pixel.y / kPointScale};
    };

    // The hexagon's corners lie 1/sqrt(3) of a tile height from the centre, the first on the +x axis.
    const float cornerDistance = 0.94f * 0.57735f;
    float boardLeft = 1e9f, boardRight = -1e9f;
    for (const board_placement::WorldPoint& centre : placed.centres)
    {
        const board_placement::WorldPoint at = toPoints(centre);
        boardLeft = std::min(boardLeft, at.x);
        boardRight = std::max(boardRight, at.x);
    }
    const float tilePoints = toPoints({0, 0}).y - toPoints({0, placed.tileHeight * placed.toWorld}).y;
    ASSERT_GT(tilePoints, 20.0f);
    boardLeft -= tilePoints, boardRight += tilePoints;
    ASSERT_GT(boardLeft, 8.0f);
    ASSERT_LT(boardRight, 367.0f);

    std::string script = "# level 0 by its tiles' corners, with taps beyond the board\n";
    int frame = 45;
    const auto tap = [&](float x, float y) {
        char line[128];
        std::snprintf(line, sizeof line, "frame %d began 0 %.2f %.2f\nframe %d ended 0 %.2f %.2f\n", frame, double(x), double(y), frame + 1, double(x),
                      double(y));
        script += line;
        frame += 4;
    };
    int beyond = 0, lastPressFrame = 0;
    for (size_t p = 0; p < presses.size(); ++p)
    {
        size_t tile = 0;
        float best = 1e9f;
        for (size_t t = 0; t < tiles.size(); ++t)
        {
            const board_placement::WorldPoint at = toPoints(placed.centres[t]);
            const float d = std::hypot(at.x - presses[p].x, at.y - presses[p].y);
            if (d < best)
                best = d, tile = t;
        }
        ASSERT_LT(best, 2.0f) << "press " << p << " is not on a tile centre";
        const float angle = float(p % 6) * 60.0f * 3.14159265f / 180.0f;
        const board_placement::WorldPoint corner = toPoints(
            {placed.centres[tile].x + cornerDistance * std::cos(angle) * content.tileScaleX * placed.toWorld,
             placed.centres[tile].y + cornerDistance * std::sin(angle) * placed.tileHeight * placed.toWorld});
        lastPressFrame = frame;
        tap(corner.x, corner.y);
        const bool lastOfTile = p + 1 == presses.size() || std::hypot(presses[p + 1].x - presses[p].x, presses[p + 1].y - presses[p].y) > 2.0f;
        if (lastOfTile && p + 1 != presses.size())
        {
            tap(beyond % 2 == 0 ? boardLeft / 2.0f : (boardRight + 375.0f) / 2.0f, 120.0f + 60.0f * float(beyond % 8));
            ++beyond;
        }
    }
    ASSERT_GE(beyond, 3);

    char pattern[] = "/tmp/velmo-corners-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string scriptPath = folder + "/corners.txt";
    std::ofstream(scriptPath) << script;
    // Up to the last press (its release, the click, comes a frame later), then past its turn.
    std::string outputs[2];
    const int frames[2] = {lastPressFrame, lastPressFrame + 30};
    for (int i = 0; i < 2; ++i)
    {
        const std::string bundle = FreshBundle(folder + "/" + std::to_string(i));
        outputs[i] = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --frames " + std::to_string(frames[i]) +
                                " --touches " + scriptPath);
        EXPECT_TRUE(LinesWith(outputs[i], "Exception").empty()) << outputs[i];
        EXPECT_NE(outputs[i].find("analytics: level_start level=0"), std::string::npos) << outputs[i];
    }
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(LinesWith(outputs[0], "analytics: level_won").empty()) << script << outputs[0];

    // The screen collider, once, sized to the camera's view: the orthographic size of the board scene's camera and
    // the surface's aspect.
    ObjectText board;
    {
        std::ifstream in(ContentPath("Scenes/Board.scene"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(ParseObjectText(text.str(), "Scenes/Board.scene", board, error)) << error;
    }
    double orthographicSize = 0;
    for (const TextBlock& block : board.blocks)
        if (block.kind == TextBlock::kComponent && block.className == "Camera")
            if (const TextValue* size = FieldValue(&block, "orthographicSize"); size != nullptr && size->kind == TextValue::kNumber)
                orthographicSize = size->number;
    ASSERT_GT(orthographicSize, 0.0);
    const std::vector<std::string> screens = LinesWith(outputs[0], "screen collider: ");
    ASSERT_EQ(screens.size(), 1u) << outputs[0];
    double boxWidth = 0, boxHeight = 0;
    ASSERT_EQ(std::sscanf(screens[0].c_str() + screens[0].find("screen collider: "), "screen collider: %lf x %lf", &boxWidth, &boxHeight), 2);
    EXPECT_NEAR(boxHeight, 2.0 * orthographicSize, 1e-3);
    // Centred on the camera, the box reaches the screen's edges, beyond the board's on both sides, so every tap
    // beyond the board lies in it. The camera has the screen's aspect already when the collider starts (it read 1,
    // a square box, before the camera took the screen's size on joining).
    EXPECT_NEAR(boxWidth, 2.0 * orthographicSize * double(kWidth) / double(kHeight), 2e-3);
    const board_placement::WorldPoint boxEdge = toPoints({float(boxWidth / 2.0), 0.0f});
    EXPECT_GE(boxEdge.x, 375.0f - 0.5f);
    EXPECT_EQ(LinesWith(outputs[1], "analytics: level_won"), std::vector<std::string>{"analytics: level_won level=0"}) << script << outputs[1];
}

// A bundle named relative to the working folder: the home beside it is still an absolute folder to the host layers,
// so the first win's score is recorded there (a relative home had the game service refuse every record).
TEST(LevelsPlay, ABundleNamedRelativeToTheWorkingFolderKeepsItsRecordsInTheHomeBesideIt)
{
    char pattern[] = "/tmp/velmo-relative-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    FreshBundle(folder + "/game");
    saved_progress::WriteSignInChoice(folder + "/game", true);
    const std::string script = LevelTool("--content '" + ContentPath("") + "' touches 0 0");
    std::ofstream(folder + "/solve.txt") << script;
    const int lastFrame = LastFrameOf(script);
    const std::string output = RunCommand("cd '" + folder + "' && " + std::string(VELMO_PLAYER_PATH) +
                                          " --bundle game/VelmoPlayer.app --fixed-fps 30 --frames " + std::to_string(lastFrame + 30) +
                                          " --touches solve.txt");
    EXPECT_TRUE(LinesWith(output, "not an absolute folder").empty()) << output;
    std::ifstream scores(folder + "/game/velmo-home/Library/GameKit/scores.jsonl");
    std::string line;
    EXPECT_TRUE(std::getline(scores, line)) << output;
    EXPECT_EQ(DateCut(line), ScoreLineStart(1));
    std::filesystem::remove_all(folder);
}

// The game's services over the social platform in a real run: the start-up sign-in (the host's default player), the
// won level's score reported through the platform into the kit's store, an achievement reported by the script's
// probe and printed loaded back; a second run of the same home loads both back from the kit's stores.
TEST(LevelsPlay, AWonLevelsScoreAndAProbedAchievementAreKeptByTheGameServiceForTheNextRun)
{
    char pattern[] = "/tmp/velmo-game-service-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    FreshBundle(folder + "/game");
    saved_progress::WriteSignInChoice(folder + "/game", true);
    const std::string solve = LevelTool("--content '" + ContentPath("") + "' touches 0 0");
    const int lastFrame = LastFrameOf(solve);
    std::ofstream(folder + "/first.txt") << solve << "frame " << lastFrame + 5 << " achievement first_win 50\n"
                                         << "frame " << lastFrame + 20 << " achievements\n";
    const auto run = [&](const char* script, int frames) {
        return RunCommand("cd '" + folder + "' && " + std::string(VELMO_PLAYER_PATH) + " --bundle game/VelmoPlayer.app --fixed-fps 30 --frames " +
                          std::to_string(frames) + " --touches " + script + " 2>&1");
    };
    const std::string first = run("first.txt", lastFrame + 30);
    EXPECT_EQ(LinesWith(first, "Game services: sign-in answered true").size(), 1u) << first;
    EXPECT_EQ(LinesWith(first, "Game services: score report answered true").size(), 1u) << first;
    EXPECT_EQ(LinesWith(first, "Achievements: first_win 50% loaded").size(), 1u) << first;
    const std::string store = folder + "/game/velmo-home/Library/GameKit/";
    const auto scoreLines = [&] {
        std::ifstream scores(store + "scores.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(scores, line);)
            lines.push_back(DateCut(line));
        return lines;
    };
    EXPECT_EQ(scoreLines(), std::vector<std::string>{ScoreLineStart(1)}) << first;
    const auto firstLine = [&] {
        std::ifstream scores(store + "scores.jsonl");
        std::string line;
        std::getline(scores, line);
        return line;
    };
    const std::string reported = firstLine();

    std::ofstream(folder + "/second.txt") << "frame 10 achievements\n";
    const std::string second = run("second.txt", 30);
    EXPECT_EQ(LinesWith(second, "Achievements: first_win 50% loaded").size(), 1u) << second;
    EXPECT_EQ(firstLine(), reported) << "the first run's score is still in the kit's store";
    std::filesystem::remove_all(folder);
}

// A tap on the dimmed board while the menu is open closes the menu and turns nothing: the tile under the tap (the
// first the level's script turns) keeps its rotation, so the script's own taps still solve the level.
TEST(LevelsPlay, ATapThatClosesTheMenuTurnsNoTileUnderIt)
{
    const std::string solve = LevelTool("--content '" + ContentPath("") + "' touches 0 0");
    const std::vector<Press> presses = LevelPresses(solve);
    ASSERT_FALSE(presses.empty()) << solve;
    ASSERT_GT(presses.front().frame, 42) << solve;
    char first[160];
    std::snprintf(first, sizeof first, "frame 40 began 0 %.2f %.2f\nframe 41 ended 0 %.2f %.2f\n", double(presses.front().x), double(presses.front().y),
                  double(presses.front().x), double(presses.front().y));
    const std::string script = "frame 20 began 0 34 34\nframe 21 ended 0 34 34\n" + std::string(first) + solve;
    const int lastFrame = LastFrameOf(script);
    char pattern[] = "/tmp/velmo-menu-tap-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::ofstream(folder + "/script.txt") << script;
    const std::string bundle = FreshBundle(folder + "/run");
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --frames " +
                                          std::to_string(lastFrame + 30) + " --touches " + folder + "/script.txt");
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_EQ(LinesWith(output, "analytics: level_won"), std::vector<std::string>{"analytics: level_won level=0"}) << script << output;
}

// Thirty levels in one run on a fresh home: the fifth win opens the rating panel over the board, and the script's
// tap on its "Later" closes it before the continue tap, so every level is won once, in order, and nothing is rated.
TEST(LevelsPlay, ThirtyLevelsArePlayedThroughPastTheRatingPanel)
{
    constexpr int kLast = 29;
    char pattern[] = "/tmp/velmo-thirty-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string bundle = FreshBundle(folder + "/game");
    const std::string script = LevelTool("--content '" + ContentPath("") + "' touches 0 " + std::to_string(kLast));
    std::ofstream(folder + "/solve.txt") << script;
    const int lastFrame = LastFrameOf(script);
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --frames " +
                                          std::to_string(lastFrame + 60) + " --touches " + folder + "/solve.txt");
    std::vector<std::string> expected;
    for (int level = 0; level <= kLast; ++level)
        expected.push_back("analytics: level_won level=" + std::to_string(level));
    EXPECT_EQ(LinesWith(output, "analytics: level_won"), expected) << output;
    EXPECT_EQ(LinesWith(output, "analytics: rate_prompt_shown").size(), 1u) << output;
    EXPECT_TRUE(LinesWith(output, "analytics: rate_button").empty()) << output;
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    std::filesystem::remove_all(folder);
}
