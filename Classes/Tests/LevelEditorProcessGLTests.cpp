// velmo-player as a process on the game's bundle started in the level editor scene (--scene Editor): the scene's
// 3 x 2 hex board is built, a touch on the save button (its place on screen worked out from the scene's camera)
// saves the board and the player prints the saved file's path; the level tool reads the file back as the scene's
// board, empty and so solved. Touches on the toggles of two facing tiles connect them (the saved file reads back as
// two tiles, solved; the screenshot shows their arms), and the panel's buttons resize the board, switch it to square
// tiles and reload the saved level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

// The editor scene's camera: orthographic over 8 units of height, at the origin, on a 375 x 667 point screen at
// scale 2 (the player's default).
constexpr float kPointsPerUnit = 667.0f / 8.0f;
struct World
{
    float x, y;
};

std::string Point(World w)
{
    std::ostringstream text;
    text << 187.5f + w.x * kPointsPerUnit << " " << 333.5f - w.y * kPointsPerUnit;
    return text.str();
}

// A tap (press and release two frames apart) at each place, from the frame given, four frames apart.
std::string Taps(int frame, const std::vector<World>& places)
{
    std::ostringstream script;
    for (const World& at : places)
    {
        script << "frame " << frame << " began 0 " << Point(at) << "\nframe " << frame + 1 << " ended 0 " << Point(at) << "\n";
        frame += 4;
    }
    return script.str();
}

// The editor's hex layout on the scene's board (its object at (0, 0.5)): a tile's view at its cell's lower left
// corner, its toggles at the prefab's places from there.
World HexToggle(int x, int y, World offset)
{
    const float c = 2.0f / 1.7320508f;
    const float left = float(x) * 1.5f * c * 0.5f - (3 * 0.75f + 0.25f) * c * 0.5f;
    const float bottom = float(y) + (x % 2 == 0 ? 0.5f : 0.0f) - (2 + 0.5f) * 0.5f;
    return World{left + offset.x, 0.5f + bottom + offset.y};
}
constexpr World kHexUp{0.57735f, 0.82f}, kHexDown{0.57735f, 0.18f}, kHexUpRight{0.85447f, 0.66f};

// The panel's buttons and the save button, as the scene places them.
constexpr World kSave{0.0f, -2.5f}, kWider{-1.7f, 3.3f}, kGridKind{1.7f, 3.3f}, kReload{1.5f, -3.4f}, kLoad{-1.5f, -3.4f};

struct EditorRun
{
    std::string folder, bundle, output;
};

// The player on the editor scene with the touches, in `folder` (its home beside the bundle's link, so a later run in
// the same folder finds what an earlier one saved); with `shot`, the last frame is written as run.folder/shot.png.
EditorRun RunEditorIn(const std::string& folder, const std::string& touches, int frames, bool shot = false)
{
    EditorRun run;
    run.folder = folder;
    run.bundle = run.folder + "/VelmoPlayer.app";
    if (!std::filesystem::exists(run.bundle) && symlink(VELMO_BUNDLE_PATH, run.bundle.c_str()) != 0)
        return run;
    const std::string scriptPath = run.folder + "/edit.txt";
    std::ofstream(scriptPath) << touches;
    run.output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + run.bundle + " --scene Editor --fixed-fps 30 --frames " +
                            std::to_string(frames) + " --touches " + scriptPath + (shot ? " --screenshot " + run.folder + "/shot.png" : ""));
    return run;
}

EditorRun RunEditor(const std::string& touches, int frames, bool shot = false)
{
    char pattern[] = "/tmp/velmo-editor-XXXXXX";
    return RunEditorIn(mkdtemp(pattern), touches, frames, shot);
}

std::string SavedPath(const std::string& output)
{
    const std::string saved = "-> level saved: ";
    const size_t at = output.rfind(saved);
    if (at == std::string::npos)
        return std::string();
    return output.substr(at + saved.size(), output.find('\n', at) - at - saved.size());
}

std::string ReadBack(const std::string& path)
{
    return RunCommand("'" + std::string(::velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + "' file '" + path + "'");
}


} // namespace

TEST(LevelEditorProcess, TheEditorSceneStartsByNameAndItsSaveButtonWritesALevelFileTheToolReadsBack)
{
    char pattern[] = "/tmp/velmo-editor-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string bundle = folder + "/VelmoPlayer.app";
    ASSERT_EQ(symlink(VELMO_BUNDLE_PATH, bundle.c_str()), 0);
    const World save{0.0f, -2.5f};
    std::ostringstream script;
    script << "frame 32 began 0 " << Point(save) << "\nframe 33 ended 0 " << Point(save) << "\n";
    const std::string scriptPath = folder + "/edit.txt";
    std::ofstream(scriptPath) << script.str();
    const std::string output =
        RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --scene Editor --fixed-fps 30 --frames 45 --touches " + scriptPath);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_EQ(output.find("Loaded scene 'Startup'"), std::string::npos) << "the named scene is the first";

    const std::string saved = "-> level saved: ";
    const size_t at = output.find(saved);
    ASSERT_NE(at, std::string::npos) << output;
    const std::string path = output.substr(at + saved.size(), output.find('\n', at) - at - saved.size());
    EXPECT_NE(path.find("/Levels/Edited/Edited.level"), std::string::npos) << path;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::string read = RunCommand("'" + std::string(::velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + "' file '" + path + "'");
    EXPECT_NE(read.find(" name Edited index 0 grid hex size 3x2 tiles 0 solved yes\n"), std::string::npos) << read;

    const std::string missing = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --scene Nowhere --fixed-fps 30 --frames 3");
    EXPECT_NE(missing.find("the scene \"Nowhere\" is not in the build settings; no scene is loaded"), std::string::npos) << missing;
    std::filesystem::remove_all(folder);
}

TEST(LevelEditorProcess, TouchesOnTheTogglesOfTwoFacingTilesConnectThemTheSavedFileIsSolvedAndTheArmsShow)
{
    // Tile (0, 0)'s Up and tile (0, 1)'s Down face each other; tile (0, 0)'s Up Right stays off.
    const World up = HexToggle(0, 0, kHexUp), down = HexToggle(0, 1, kHexDown), idle = HexToggle(0, 0, kHexUpRight);
    const EditorRun run = RunEditor(Taps(20, {up, down, kSave}), 45, true);
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "is missing").empty()) << "every tile behaviour has its script: " << run.output;
    EXPECT_TRUE(LinesWith(run.output, "EditorTileFactory:").empty()) << "every cell has its tile: " << run.output;
    const std::string path = SavedPath(run.output);
    ASSERT_FALSE(path.empty()) << run.output;
    const std::string read = ReadBack(path);
    EXPECT_NE(read.find(" name Edited index 0 grid hex size 3x2 tiles 2 solved yes\n"), std::string::npos) << read;

    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA((run.folder + "/shot.png").c_str(), &w, &h, pixels)) << run.output;
    ASSERT_EQ(w, 750u);
    ASSERT_EQ(h, 1334u);
    // The screenshot's rows run from the top; two pixels a point.
    auto pixel = [&](World at) {
        const int x = int(std::lround((187.5f + at.x * kPointsPerUnit) * 2.0f)), y = int(std::lround((333.5f - at.y * kPointsPerUnit) * 2.0f));
        const size_t i = (size_t(std::clamp(y, 0, int(h) - 1)) * w + size_t(std::clamp(x, 0, int(w) - 1))) * 4;
        return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    // The arms' orange (1, 0.55, 0.1) over the tile pictures.
    auto orange = [](std::array<int, 3> c) { return c[0] > 200 && c[1] > 100 && c[1] < 180 && c[2] < 80; };
    EXPECT_TRUE(orange(pixel(up))) << pixel(up)[0] << " " << pixel(up)[1] << " " << pixel(up)[2];
    EXPECT_TRUE(orange(pixel(down))) << pixel(down)[0] << " " << pixel(down)[1] << " " << pixel(down)[2];
    EXPECT_FALSE(orange(pixel(idle))) << "an untouched toggle shows no arm";
    // The save button's blue, where the scene puts it.
    const auto button = pixel(kSave);
    EXPECT_TRUE(button[2] > 180 && button[0] < 120) << button[0] << " " << button[1] << " " << button[2];
    std::filesystem::remove_all(run.folder);
}

TEST(LevelEditorProcess, ThePanelsButtonsResizeTheBoardSwitchItToSquareTilesAndReloadTheSavedLevel)
{
    // Wider (4 x 2), the other grid kind (square), then tile (0, 0)'s Up toggle on the square board: its view at
    // (x - 2, y - 1) from the board's object, the toggle 0.3 above the cell centre. Saved, reloaded, loaded.
    const World squareUp{-2.0f + 0.5f, 0.5f - 1.0f + 0.8f};
    const EditorRun run = RunEditor(Taps(12, {kWider, kGridKind, squareUp, kSave, kReload, kLoad}), 50);
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "EditorTileFactory:").empty()) << "every square cell has its tile: " << run.output;
    const std::string path = SavedPath(run.output);
    ASSERT_FALSE(path.empty()) << run.output;
    const std::string read = ReadBack(path);
    EXPECT_NE(read.find(" name Edited index 0 grid square size 4x2 tiles 1 solved no\n"), std::string::npos) << read;
    // The reload hands the saved level to the editor's set-up, which announces the level's start.
    const size_t saved = run.output.find("-> level saved: "), started = run.output.find("analytics: level_start level=");
    ASSERT_NE(started, std::string::npos) << run.output;
    EXPECT_GT(started, saved) << "the level starts after it was saved";
    EXPECT_TRUE(LinesWith(run.output, "LevelEditorPanel:").empty()) << "the load found a level of the board's kind: " << run.output;
    std::filesystem::remove_all(run.folder);
}

// An edit survives a new size and the other grid kind, the random turn fills the blank square cells, and the save
// writes every cell shown; each of the scene's buttons shows its label: dark text pixels inside its disc, where a
// plain button has only its own colour.
TEST(LevelEditorProcess, EditsSurviveTheGridButtonsTheRandomTurnFillsTheSquareBoardAndEveryButtonIsLabelled)
{
    const World random{0.5f, -3.4f};
    const EditorRun run = RunEditor(Taps(12, {HexToggle(0, 0, kHexUp), kWider, kGridKind, random, kSave}), 45, true);
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    const std::string path = SavedPath(run.output);
    ASSERT_FALSE(path.empty()) << run.output;
    const std::string read = ReadBack(path);
    EXPECT_NE(read.find(" name Edited index 0 grid square size 4x2 tiles 8 solved "), std::string::npos) << read;
    // The hex Up of (0, 0) is the square Up: kept through both rebuilds, then turned at random as one connection.
    std::istringstream lines(read);
    bool kept = false;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("tile 0 0 0 ", 0) == 0)
            kept = std::count(line.begin(), line.end(), ',') == 1;
    EXPECT_TRUE(kept) << read;

    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA((run.folder + "/shot.png").c_str(), &w, &h, pixels)) << run.output;
    ASSERT_EQ(w, 750u);
    // Inside a disc of 0.2 units about the button's centre (the button's is 0.32): pixels of the label's dark text.
    const float radius = 0.2f * kPointsPerUnit * 2.0f;
    for (const World button : {kWider, World{-0.85f, 3.3f}, World{0.0f, 3.3f}, World{0.85f, 3.3f}, kGridKind, kLoad, World{-0.5f, -3.4f}, random, kReload,
                               kSave})
    {
        const float cx = (187.5f + button.x * kPointsPerUnit) * 2.0f, cy = (333.5f - button.y * kPointsPerUnit) * 2.0f;
        int dark = 0;
        for (int y = int(cy - radius); y <= int(cy + radius); ++y)
            for (int x = int(cx - radius); x <= int(cx + radius); ++x)
            {
                if ((float(x) - cx) * (float(x) - cx) + (float(y) - cy) * (float(y) - cy) > radius * radius)
                    continue;
                const size_t i = (size_t(y) * w + size_t(x)) * 4;
                dark += pixels[i] < 70 && pixels[i + 1] < 70 && pixels[i + 2] < 70 ? 1 : 0;
            }
        EXPECT_GT(dark, 40) << "the button at (" << button.x << ", " << button.y << ") shows no label";
    }
    std::filesystem::remove_all(run.folder);
}

// A saved level reopens: Reload after edits puts the saved state back on the board, Load in a later run opens the
// saved file with its size, grid kind and tiles (each shown by saving what the board then holds), and a missing or
// damaged file is said in the log and on the status line along the top, the file left as it was (Reload, with no
// level opened, says it has none). Before, Load and
// Reload changed nothing on the board.
TEST(LevelEditorProcess, LoadReopensTheSavedLevelReloadUndoesEditsAndAMissingOrBadFileIsSaid)
{
    const World up = HexToggle(0, 0, kHexUp), down = HexToggle(0, 1, kHexDown);
    const char* const kSaved = " name Edited index 0 grid hex size 4x2 tiles 2 solved yes\n";
    const EditorRun first = RunEditor(Taps(12, {up, down, kWider, kSave, kGridKind, kWider, kReload, kSave}), 50);
    EXPECT_TRUE(LinesWith(first.output, "Exception").empty()) << first.output;
    const std::string path = SavedPath(first.output);
    ASSERT_FALSE(path.empty()) << first.output;
    EXPECT_NE(ReadBack(path).find(kSaved), std::string::npos) << "the reload undid the grid switch and the widening\n" << first.output;

    // A later run on the same home: the scene's blank 3 x 2 board until Load.
    const EditorRun reopened = RunEditorIn(first.folder, Taps(12, {kLoad, kSave}), 30);
    EXPECT_TRUE(LinesWith(reopened.output, "LevelEditorPanel:").empty()) << reopened.output;
    EXPECT_NE(ReadBack(path).find(kSaved), std::string::npos) << reopened.output;

    // The status line's light text, in a strip along the top of the screen (the background is dark).
    auto statusPixels = [](const std::string& shot) {
        uint32_t w = 0, h = 0;
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        if (!ReadPngRGBA(shot.c_str(), &w, &h, pixels))
            return -1;
        int light = 0;
        for (uint32_t y = 0; y < uint32_t(0.35f * kPointsPerUnit * 2.0f) && y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
            {
                const size_t i = (size_t(y) * w + x) * 4;
                light += pixels[i] > 180 && pixels[i + 1] > 180 && pixels[i + 2] > 150 ? 1 : 0;
            }
        return light;
    };
    struct Case
    {
        const char* what;
        const char* fileText;  // the saved file's text before the run; null: none
        const char* logged;
    };
    const Case cases[] = {
        {"missing", nullptr, "LevelEditorPanel: no saved level at "},
        {"damaged", "size = banana\n", "is no level file; the board is left as it was"},
    };
    for (const Case& c : cases)
    {
        char pattern[] = "/tmp/velmo-editor-XXXXXX";
        const std::string folder = mkdtemp(pattern);
        const std::string file = folder + "/velmo-home/Documents/Levels/Edited/Edited.level";
        if (c.fileText != nullptr)
        {
            std::filesystem::create_directories(folder + "/velmo-home/Documents/Levels/Edited");
            std::ofstream(file) << c.fileText;
        }
        const EditorRun run = RunEditorIn(folder, Taps(12, {kLoad, kReload}), 24, true);
        EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
        EXPECT_EQ(LinesWith(run.output, c.logged).size(), 1u) << c.what << ": Load says it\n" << run.output;
        EXPECT_EQ(LinesWith(run.output, "LevelEditorPanel: no level asset is set").size(), 1u) << c.what << ": nothing to reload\n" << run.output;
        EXPECT_GT(statusPixels(folder + "/shot.png"), 100) << c.what << ": said on screen";
        if (c.fileText != nullptr)
        {
            std::ifstream in(file);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.fileText) << "left as it was";
        }
        std::filesystem::remove_all(folder);
    }
    std::filesystem::remove_all(first.folder);
}
