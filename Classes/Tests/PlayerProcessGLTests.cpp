// velmo-player as a process: the boot sequence, its exit codes and the screenshot.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Platform/AudioKit/AudioKitDecoder.h"
#include "Platform/EGL/PngReadback.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/JSONSerialize/JsonReadTransfer.h"
#include "Classes/Tests/LevelToolOutput.h"
#include "Tools/ContentBuilder/HexTileSprites.h"
#include "Tools/ContentBuilder/SoundSynth.h"
#include "Tools/ContentBuilder/TileViewPrefab.h"
// Last: the X headers define macros (Bool, Status, None) the others must not see.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
using level_tool_output::LinesWith;

struct PlayerRun
{
    int status;
    std::string output;
};

PlayerRun RunPlayer(const std::string& arguments, const std::string& environment = "")
{
    PlayerRun run{-1, ""};
    const std::string command = environment + std::string(VELMO_PLAYER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

size_t Find(const std::string& text, const char* what, size_t from = 0)
{
    return text.find(what, from);
}

// The lines of the output that contain what.
std::string TempFolder()
{
    char pattern[] = "/tmp/velmo-run-XXXXXX";
    return mkdtemp(pattern);
}
}

// The player's two streams kept apart, and its exit status.
struct SplitRun
{
    int status = -1;
    std::string out, err;
};

SplitRun RunPlayerSplit(const std::string& arguments, const std::string& folder)
{
    SplitRun run;
    const std::string out = folder + "/stdout.txt", err = folder + "/stderr.txt";
    const int status = std::system((std::string(VELMO_PLAYER_PATH) + " " + arguments + " > '" + out + "' 2> '" + err + "'").c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream outFile(out), errFile(err);
    run.out.assign(std::istreambuf_iterator<char>(outFile), std::istreambuf_iterator<char>());
    run.err.assign(std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>());
    return run;
}

TEST(PlayerProcess, BootsRunsTenFramesAndTerminatesInOrder)
{
    const std::string folder = TempFolder();
    const std::string shot = folder + "/shot.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 10 --fixed-fps 30 --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    // Every class the bundle stores is linked into the player.
    EXPECT_EQ(Find(run.output, "Could not produce class"), std::string::npos) << run.output;
    // The scripting manager opened the engine assembly and found every class and method the engine looks up by
    // name, the core library's collection types among them: a clean start logs no miss.
    EXPECT_TRUE(LinesWith(run.output, "Unable to find").empty()) << run.output;
    // The game's code generated the first level from the bundle's stored default parameter set, once the assets
    // loaded with the managers were in.
    EXPECT_EQ(Find(run.output, "was not generated"), std::string::npos) << run.output;
    // Each tick runs one player frame with the host clock's 1/30 s step as real time (the first
    // frame, inside the start, is the time manager's reset frame).
    const char* order[] = {"-> registered mono modules 0x", "-> applicationDidFinishLaunching()",
                           "-> managed runtime started over", "-> applicationDidBecomeActive()",
                           "Initialize engine version: 2017.1.1f1 (5d30cf096e79)", "UnloadTime: ",
                           "Loaded scene 'Board' (build index 0, Assets/Scenes/Board.velmo): 21 root game objects (Board, Light, Main Camera, Quad Back, "
                           "Quad Below, Quad Veil, Quad Hidden, Quad Outside, Inset Camera, Quad Inset, Label, HUD, UI Probe, Text Canvas, UI Images, "
                           "Sound Probe, Sound, Window Canvas, Scroll Canvas, Line Probe, Joystick Probe), 81 game objects",
                           "OnApplicationFocus(true)",
                           "tick 3 frame 4: time 0.0867 s, delta 0.0333 s, real 0.0667 s", "-> applicationWillTerminate()", "OnApplicationQuit()",
                           "screenshot of frame 10 written to"};
    size_t at = 0;
    for (const char* line : order)
    {
        const size_t found = Find(run.output, line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.output;
        at = found;
    }
    // The board's script component ran in the frame loop: Awake, Start as a coroutine resumed once a frame (its last
    // step in the third frame, after that frame's Update), and OnRenderObject after each of the two cameras drew in the
    // two frames before. Printed once, with the text and the number the scene stores in its two serialized fields.
    EXPECT_EQ(LinesWith(run.output, "Script Game.SceneHeartbeat"),
              std::vector<std::string>{"Script Game.SceneHeartbeat ran in the frame loop: Awake, Start as a coroutine of 3 steps, "
                                       "3 Updates, 4 OnRenderObject calls; scene fields 'hex board' and 7"})
        << run.output;
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    EXPECT_EQ(w, 750u);
    EXPECT_EQ(h, 1334u);
    // The main camera draws the scene: at the centre the blue quad of sorting order 1 lies over the others.
    const uint8_t* centre = &pixels[(h / 2 * w + w / 2) * 4];
    const int expected[3] = {51, 102, 255};
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(centre[channel], expected[channel], 2) << channel;
}

TEST(PlayerProcess, ExitCodesForAMissingDataFileAndABadCommandLine)
{
    // The managed runtime starts first: a bundle without its managed metadata stops there.
    const std::string empty = TempFolder();
    PlayerRun run = RunPlayer("--bundle " + empty + " --frames 2");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(Find(run.output, "   CORVAN intialization failed"), std::string::npos) << run.output;

    // A cut metadata file is refused by the runtime; the launch stops before the engine starts.
    const std::string cutMetadata = TempFolder();
    std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, cutMetadata, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string metadata = cutMetadata + "/Data/Managed/Metadata/global-metadata.dat";
    std::filesystem::resize_file(metadata, std::filesystem::file_size(metadata) / 2);
    run = RunPlayer("--bundle " + cutMetadata + " --frames 2");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(Find(run.output, "   CORVAN intialization failed"), std::string::npos) << run.output;
    EXPECT_EQ(Find(run.output, "Initialize engine version"), std::string::npos) << run.output;
    std::filesystem::remove_all(cutMetadata);

    // With the managed metadata but without the managers' file the engine does not start.
    const std::string noManagers = TempFolder();
    std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, noManagers, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(noManagers + "/Data/globalgamemanagers");
    run = RunPlayer("--bundle " + noManagers + " --frames 2");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(Find(run.output, "   engine intialization failed"), std::string::npos) << run.output;
    std::filesystem::remove_all(noManagers);

    run = RunPlayer("--frames ten");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(Find(run.output, "velmo-player: --frames needs a count of 0 or more, not \"ten\" (see --help)"), std::string::npos) << run.output;

    const std::string folder = TempFolder();
    std::ofstream(folder + "/touches.txt") << "frame 1 began 0 10 10\nframe 2 wiggle 0 1 1\n";
    run = RunPlayer("--touches " + folder + "/touches.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(Find(run.output, "touches.txt:2: bad touch phase \"wiggle\""), std::string::npos) << run.output;

    std::ofstream(folder + "/device.txt") << "model = iPad5,3\nidiom\n";
    run = RunPlayer("--device " + folder + "/device.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(Find(run.output, "device.txt:2: expected \"key = value\""), std::string::npos) << run.output;

    const std::string badPlist = TempFolder();
    mkdir((badPlist + "/Data").c_str(), 0755);
    std::ofstream(badPlist + "/Info.plist") << "CFBundleVersion = 1\nUIStatusBarHidden\n";
    run = RunPlayer("--bundle " + badPlist);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(Find(run.output, "Info.plist:2: expected \"key = value\""), std::string::npos) << run.output;

    // The built bundle without its managers' assets file: the remaining managers do not load.
    const std::string noAssets = TempFolder();
    std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, noAssets, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(noAssets + "/Data/globalgamemanagers.assets");
    run = RunPlayer("--bundle " + noAssets + " --frames 2");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(Find(run.output, "PlayerInitEngineGraphics: PreloadData is missing. It should always be there."), std::string::npos) << run.output;
    EXPECT_NE(Find(run.output, "   gfx intialization failed"), std::string::npos) << run.output;
    std::filesystem::remove_all(noAssets);

    // No X display for --window: the graphics device cannot start.
    run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --window --frames 1", "env -u DISPLAY ");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(Find(run.output, "   gfx device intialization failed"), std::string::npos) << run.output;

    std::ofstream(folder + "/typo.txt") << "model = iPad5,3\nmodle = iPhone9,1\n";
    run = RunPlayer("--device " + folder + "/typo.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(Find(run.output, "typo.txt:2: unknown key \"modle\""), std::string::npos) << run.output;

    run = RunPlayer("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(Find(run.output, "--screenshot-frame N"), std::string::npos);
}

// A screenshot the run cannot give is refused before it starts or ends the run with status 3, never a silent 0 or
// another frame than the one asked for; a capture that could not be recorded is refused rather than written empty.
TEST(PlayerProcess, ScreenshotAndCaptureOptionsGetTheFrameTheyNameOrAnHonestStatus)
{
    const std::string folder = TempFolder();
    std::ofstream(folder + "/quit.txt") << "frame 3 app terminate\n";
    const std::string shot = folder + "/shot.png", wav = folder + "/mix.wav";
    const std::string bundle = "--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --fixed-fps 30 ";
    const struct
    {
        std::string arguments;
        int status;
        const char* line;
        bool writesShot;
    } cases[] = {
        {bundle + "--frames 0 --screenshot " + shot,
         2, "velmo-player: --screenshot with --frames 0 needs --screenshot-frame N (the last frame is not known before the game quits)", false},
        {bundle + "--frames 10 --screenshot " + shot + " --touches " + folder + "/quit.txt", 3,
         "velmo-player: no screenshot written (frame 10 was not presented)", false},
        {bundle + "--frames 0 --screenshot-frame 2 --screenshot " + shot + " --touches " + folder + "/quit.txt", 0,
         "velmo-player: screenshot of frame 2 written to", true},
        {"--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 4 --realtime --audio-out " + wav, 2,
         "velmo-player: --realtime and --audio-out exclude each other", false},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(shot);
        std::filesystem::remove(wav);
        const PlayerRun run = RunPlayer(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_EQ(LinesWith(run.output, c.line).size(), 1u) << c.arguments << "\n" << run.output;
        if (c.status == 2)
        {
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line\n" << run.output;
        }
        EXPECT_EQ(std::filesystem::exists(shot), c.writesShot) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(wav)) << c.arguments;
    }
    // The frame the option names, not the start-up cover of the first frame: the test board's blue centre quad.
    std::filesystem::remove(shot);
    ASSERT_EQ(RunPlayer(cases[2].arguments).status, 0);
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    const uint8_t* centre = &pixels[(h / 2 * w + w / 2) * 4];
    EXPECT_NEAR(centre[2], 255, 2);
    EXPECT_NEAR(centre[0], 51, 2);

    // --help names every status, and the real-time pace the game's frames really have: 30 a second, one every second
    // refresh of the 60 Hz display.
    const PlayerRun help = RunPlayer("--help");
    EXPECT_NE(Find(help.output, "3 when the --screenshot frame was not written"), std::string::npos) << help.output;
    EXPECT_NE(Find(help.output, "its target frame rate, 30 fps by default"), std::string::npos) << help.output;
    const PlayerRun paced = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 4 --realtime");
    ASSERT_EQ(paced.status, 0) << paced.output;
    const std::vector<std::string> tick3 = LinesWith(paced.output, "velmo-player: tick 3 frame 4: ");
    ASSERT_EQ(tick3.size(), 1u) << paced.output;
    const size_t delta = tick3[0].find("delta ");
    ASSERT_NE(delta, std::string::npos) << tick3[0];
    // One frame every second refresh is 0.0333 s, every refresh 0.0167 s; a tick after a late one (the first draws
    // make their programs) catches up and may be a few milliseconds short of the pace.
    EXPECT_GE(std::atof(tick3[0].c_str() + delta + 6), 0.025) << tick3[0];
    std::filesystem::remove_all(folder);
}

// The start-up level's stored parameter set missing or damaged: the error is logged and the player runs on. The
// stored values are outside input: one past the generator's limits is refused by the rules the text source is checked by.
TEST(PlayerProcess, ABadLevelParameterSetIsLoggedAndTheRunGoesOn)
{
    const std::string bundle = TempFolder();
    std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string assets = bundle + "/Data/globalgamemanagers.assets";
    const std::string original = ReadFileText(assets);
    // Patched in place, lengths kept: the set's stored name, and its stored maxDepth (the seventh of the leading
    // fields id 0, minWidth 3, maxWidth 5, maxHeight 7, minPaths 2, maxPaths 3, maxDepth 12).
    const auto patched = [&](const std::string& from, size_t at, const std::string& to) {
        std::string bytes = original;
        const size_t found = bytes.find(from);
        EXPECT_NE(found, std::string::npos);
        EXPECT_EQ(bytes.find(from, found + 1), std::string::npos) << "the patch must be unambiguous";
        if (found != std::string::npos)
            bytes.replace(found + at, to.size(), to);
        std::ofstream(assets, std::ios::binary | std::ios::trunc) << bytes;
    };
    patched(std::string("\x07\0\0\0default", 11), 4, "renamed");
    PlayerRun run = RunPlayer("--bundle " + bundle + " --frames 2 --fixed-fps 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(Find(run.output, "Level 0 was not generated: no parameter set 'default' among the loaded assets"), std::string::npos) << run.output;
    EXPECT_NE(Find(run.output, "Loaded scene 'Board'"), std::string::npos) << run.output;

    const int32_t leading[] = {0, 3, 5, 7, 2, 3, 12};
    const int32_t tooDeep = 99999;
    patched(std::string(reinterpret_cast<const char*>(leading), sizeof(leading)), 24, std::string(reinterpret_cast<const char*>(&tooDeep), 4));
    run = RunPlayer("--bundle " + bundle + " --frames 2 --fixed-fps 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(Find(run.output, "Level 0 was not generated: the stored parameter set 'default': maxDepth must be from 0 to 1024"), std::string::npos)
        << run.output;
    EXPECT_EQ(Find(run.output, "-> level 0: "), std::string::npos) << run.output;
    EXPECT_NE(Find(run.output, "Loaded scene 'Board'"), std::string::npos) << run.output;
    std::filesystem::remove_all(bundle);
}

// The managers' file with a damaged name in the scripting manager's assembly list: the list is refused with one line
// naming the entry and why, and the player runs its frames and ends without a crash.
TEST(PlayerProcess, ADamagedAssemblyListIsRefusedWithOneLineAndThePlayerEndsCleanly)
{
    const std::string bundle = TempFolder();
    std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string managers = bundle + "/Data/globalgamemanagers";
    std::string bytes = ReadFileText(managers);
    const size_t found = bytes.find("Game.dll");
    ASSERT_NE(found, std::string::npos);
    ASSERT_EQ(bytes.find("Game.dll", found + 1), std::string::npos) << "the patch must be unambiguous";
    bytes[found + 2] = '\x01';
    std::ofstream(managers, std::ios::binary | std::ios::trunc) << bytes;
    const PlayerRun run = RunPlayer("--bundle " + bundle + " --frames 2 --fixed-fps 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "its assembly list is refused"),
              std::vector<std::string>{"MonoManager: its assembly list is refused (entry 2, \"Ga?e.dll\", is no assembly file name); the "
                                       "process keeps its assemblies."})
        << run.output;
    EXPECT_NE(Find(run.output, "OnApplicationQuit()"), std::string::npos) << run.output;
    std::filesystem::remove_all(bundle);
}

TEST(PlayerProcess, ScriptedLifecycleRunsInPlatformOrder)
{
    const std::string folder = TempFolder();
    std::ofstream(folder + "/script.txt") << "frame 3 app background\nframe 4 app memory-warning\nframe 5 app activate\n";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 8 --fixed-fps 30 --touches " + folder + "/script.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    const char* order[] = {"-> applicationDidBecomeActive()", "-> applicationWillResignActive()", "OnApplicationPause(true)",
                           "-> applicationDidEnterBackground()", "-> applicationWillEnterForeground()", "-> applicationDidBecomeActive()",
                           "OnApplicationPause(false)", "-> applicationWillTerminate()"};
    size_t at = 0;
    for (const char* line : order)
    {
        const size_t found = Find(run.output, line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.output;
        at = found + 1;
    }
    // A line is sent once, however many passes of the run loop a tick takes.
    const char* warning = "WARNING -> applicationDidReceiveMemoryWarning()";
    const size_t first = Find(run.output, warning);
    ASSERT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(Find(run.output, warning, first + 1), std::string::npos) << run.output;
}

namespace
{
// The first scene's picture at 256x256, computed from the scene the bundle writer puts in "level0":
// the main camera (orthographic, size 4: 32 pixels per unit, origin at the centre) clears to
// (0.1, 0.1, 0.15) and draws its quads in sorting order (orange -1, half-transparent white 0, blue 1);
// the inset camera (the top-right quarter, 16 pixels per unit) then draws its green quad.
struct ReferencePicture
{
    static constexpr int kSize = 256;
    std::vector<float> rgb = std::vector<float>(size_t(kSize * kSize * 3));

    // Pixels with x0 <= x < x1 and y0 <= y < y1 (y from the bottom) blended with alpha.
    void Fill(int x0, int y0, int x1, int y1, float r, float g, float b, float a)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                float* p = &rgb[size_t(((kSize - 1 - y) * kSize + x) * 3)];
                p[0] = r * a + p[0] * (1 - a);
                p[1] = g * a + p[1] * (1 - a);
                p[2] = b * a + p[2] * (1 - a);
            }
    }
    // The line probe's line, in the colour its script sets: (2, -1, 0.5, 1) stored as (1, 0, 128/255, 1).
    void LineProbe() { Fill(236, 116, 244, 196, 1.0f, 0.0f, 128.0f / 255.0f, 1.0f); }
    // A quad of the main camera: centre (cx, cy), side in world units.
    void MainQuad(float cx, float cy, float side, float r, float g, float b, float a)
    {
        auto px = [](float w) { return int(std::lround((w + 4.0f) * 32.0f)); };
        Fill(px(cx - side / 2), px(cy - side / 2), px(cx + side / 2), px(cy + side / 2), r, g, b, a);
    }
    // The board's hex tiles: each pixel centre inside a tile samples the hex image (point filtered,
    // mirrored in x on flipped tiles) times the tile's tint, where the tile's mask interaction lets it. Pixels whose sample lies within a texel
    // of a change in the image are marked unchecked (their texel depends on the rasteriser's rounding).
    std::vector<bool> checked = std::vector<bool>(size_t(kSize * kSize), true);
    int boardPixels = 0;
    void Board()
    {
        for (int row = 0; row < kBoardRows; ++row)
            for (int column = 0; column < kBoardColumns; ++column)
            {
                float cx, cy;
                BoardTilePosition(row, column, cx, cy);
                boardPixels += Hex(cx, cy, 1.0f, BoardTileColor(row * kBoardColumns + column), column % 2 == 1,
                                   BoardTileMaskInteraction(row * kBoardColumns + column));
            }
    }
    // The board's script's views of the "Tile View" prefab: the hex in the view's tint, its child's half-size hex over it.
    void TileViews()
    {
        for (const float* place : kTileViewPlaces)
        {
            Hex(place[0], place[1], 1.0f, kTileViewTint, false, 0);
            Hex(place[0], place[1], kTileViewCentreScale, kTileViewCentreTint, false, 0);
        }
    }
    // The HUD canvas (an overlay, drawn over every camera, one canvas pixel a screen pixel): its bar along the top
    // 12 pixels, the square under the half-alpha group 20 pixels square at (4, 16) from the top left, the clipped
    // square at (28, 16) shown over its left 10 pixels.
    void Hud()
    {
        Fill(0, kSize - 12, kSize, kSize, kHudBar[0], kHudBar[1], kHudBar[2], 1.0f);
        Fill(4, kSize - 36, 24, kSize - 16, 0.0f, 0.0f, 1.0f, 0.5f);
        Fill(28, kSize - 36, 38, kSize - 16, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    static constexpr float kHudBar[3] = {0.9f, 0.3f, 0.1f};
    // The UI probe's overlay: its white quad, 32 pixels square, 8 pixels from the bottom and right edges.
    void UiProbe() { Fill(kSize - 40, 8, kSize - 8, 40, 1.0f, 1.0f, 1.0f, 1.0f); }
    // The UI images' sliced panel, half a screen pixel a canvas unit: 56 by 28 pixels from (4, 4) at the bottom left,
    // tinted. Its middle cross (clear of the disc's soft edge) is checked; the rest of its box, where the rounded
    // corners and edges blend with what lies under them, is not.
    static constexpr float kPanelTint[3] = {0.2f, 0.8f, 0.9f};
    void UiImages()
    {
        for (int y = 4; y < 32; ++y)
            for (int x = 4; x < 60; ++x)
                checked[size_t((kSize - 1 - y) * kSize + x)] = false;
        auto tinted = [this](int x0, int y0, int x1, int y1) {
            Fill(x0, y0, x1, y1, kPanelTint[0], kPanelTint[1], kPanelTint[2], 1.0f);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    checked[size_t((kSize - 1 - y) * kSize + x)] = true;
        };
        tinted(8, 12, 56, 24);
        tinted(12, 8, 52, 28);
    }
    // The clipped image's visible half (orange, x 138..148) and the shadowed white square with its half-black
    // shadow 4 pixels right and 4 down, on the UI images' canvas.
    void UiClipAndShadow()
    {
        Fill(138, 8, 148, 36, 1.0f, 0.5f, 0.0f, 1.0f);
        Fill(174, 12, 194, 32, 0.0f, 0.0f, 0.0f, 0.5f);
        Fill(170, 16, 190, 36, 1.0f, 1.0f, 1.0f, 1.0f);
        // The stencil mask draws no colour; of the orange image under it only the quarter inside its square shows.
        Fill(14, 110, 24, 120, 1.0f, 0.5f, 0.0f, 1.0f);
    }
    // The UI probe's button: a white panel 48 x 24 pixels, 8 pixels from the bottom edge and 72 from the left.
    void UiProbeButton() { Fill(72, 8, 120, 32, 1.0f, 1.0f, 1.0f, 1.0f); }
    // The UI probe's slider: a white track 80 x 12 pixels, 4 from the bottom edge and 128 from the left, its fill empty.
    void UiProbeSlider() { Fill(128, 4, 208, 16, 1.0f, 1.0f, 1.0f, 1.0f); }
    // The window opener: a white panel 32 x 24 pixels, 8 from the right edge and 16 from the top (its window is shut).
    void WindowOpener() { Fill(kSize - 40, kSize - 40, kSize - 8, kSize - 16, 1.0f, 1.0f, 1.0f, 1.0f); }
    // The scroll list's four rows, 32 by 16 pixels from 4 to the right of the left edge, the first 60 below the top and
    // each 20 below the one before, clipped to the list's view (60 to 108 below the top): the third shows its upper
    // half, the fourth nothing.
    void ScrollList()
    {
        const float rows[4][3] = {{0.9f, 0.2f, 0.2f}, {0.2f, 0.9f, 0.2f}, {0.2f, 0.2f, 0.9f}, {0.9f, 0.9f, 0.2f}};
        for (int i = 0; i < 4; ++i)
        {
            const int bottom = std::max(kSize - 76 - 20 * i, kSize - 108), top = kSize - 60 - 20 * i;
            if (bottom < top)
                Fill(4, bottom, 36, top, rows[i][0], rows[i][1], rows[i][2], 1.0f);
        }
    }
    // One hex sprite centred at (cx, cy), scaled; answers the pixels drawn.
    int Hex(float cx, float cy, float scale, const ColorRGBAf& tint, bool flipX, int interaction)
    {
        const float tileSize = scale * float(kHexTileTextureSize) / kHexTilePixelsPerUnit;
        int drawn = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const float wx = (float(x) + 0.5f) / 32.0f - 4.0f, wy = (float(y) + 0.5f) / 32.0f - 4.0f;
                float u = (wx - cx) / tileSize + 0.5f, v = (wy - cy) / tileSize + 0.5f;
                if (flipX)
                    u = 1.0f - u;
                if (u < -0.1f || v < -0.1f || u > 1.1f || v > 1.1f)
                    continue;
                ColorRGBA32 c;
                if (!SampleTileImageReference(&HexTilePixel, u, v, c))
                    checked[size_t((kSize - 1 - y) * kSize + x)] = false;
                // Tiles that interact with the board's round mask: shown only inside or only outside it.
                if (interaction != 0 && c.a != 0)
                {
                    float mx, my;
                    BoardTilePosition(kBoardMaskTile / kBoardColumns, kBoardMaskTile % kBoardColumns, mx, my);
                    const float maskSize = kBoardMaskScale * tileSize;
                    ColorRGBA32 m;
                    if (!SampleTileImageReference(&RoundMaskPixel, (wx - mx) / maskSize + 0.5f, (wy - my) / maskSize + 0.5f, m))
                        checked[size_t((kSize - 1 - y) * kSize + x)] = false;
                    if ((m.a > 51) != (interaction == 1))
                        continue;
                }
                if (c.a == 0)
                    continue;
                Fill(x, y, x + 1, y + 1, tint.r * c.r / 255.0f, tint.g * c.g / 255.0f, tint.b * c.b / 255.0f, c.a / 255.0f);
                ++drawn;
            }
        return drawn;
    }
};
}  // namespace

TEST(PlayerProcess, CamerasDrawTheFirstSceneAsComputed)
{
    const std::string folder = TempFolder();
    const std::string shot = folder + "/scene.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screen 256x256@1 --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    // No error is logged (the extension list names "GL_KHR_no_error", the level's parameter line "mirrorChance").
    for (const std::string& line : LinesWith(run.output, "rror"))
    {
        if (line.rfind("-> level 0 parameters: ", 0) == 0)
            continue;
        EXPECT_NE(line.find("GL_KHR_no_error"), std::string::npos) << line;
    }
    // Every class the scene holds is linked, the main camera's GUI layer too.
    for (const std::string& line : LinesWith(run.output, "Could not produce"))
        ADD_FAILURE() << line;

    ReferencePicture reference;
    reference.Fill(0, 0, 256, 256, 0.1f, 0.1f, 0.15f, 1.0f);
    reference.MainQuad(1, 1, 4, 1.0f, 0.6f, 0.2f, 1.0f);    // sorting order -1
    reference.MainQuad(0, -2, 4, 1.0f, 1.0f, 1.0f, 0.5f);   // order 0, half transparent
    reference.MainQuad(-1, -1, 4, 0.2f, 0.4f, 1.0f, 1.0f);  // order 1, farthest, drawn last
    // The board's sprite renderers, drawn after the quads (sorting order 5), then the views its script made.
    reference.Board();
    reference.TileViews();
    // The hidden-layer quad and the one outside the view leave no pixel; the inset's quad covers
    // (-2, -2)..(2, 2) of its 128-pixel viewport at (128, 128).
    reference.Fill(128 + 32, 128 + 32, 128 + 96, 128 + 96, 0.2f, 0.8f, 0.3f, 1.0f);
    reference.Hud();
    reference.UiProbe();
    reference.UiImages();
    // The slider's canvas draws before the images' canvas, whose clipped image and shadow lie over its track.
    reference.UiProbeSlider();
    reference.UiClipAndShadow();
    reference.UiProbeButton();
    reference.WindowOpener();
    reference.ScrollList();
    reference.LineProbe();
    // The text label over the blue quad is compared with FreeType's glyphs by its own test (TextLabelGLTests.cpp):
    // its box, from its upper left corner at (40, 120) (from the top) to past its last glyph and below the baseline,
    // is left out here.
    for (int y = 256 - 160; y < 256 - 118; ++y)
        for (int x = 38; x < 124; ++x)
            reference.checked[size_t((255 - y) * 256 + x)] = false;
    // So is the UI text's box (its own test, too): from (196, 170) to below its "g".
    for (int y = 256 - 216; y < 256 - 168; ++y)
        for (int x = 194; x < 254; ++x)
            reference.checked[size_t((255 - y) * 256 + x)] = false;

    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 256u);
    ASSERT_EQ(h, 256u);
    int mismatches = 0;
    for (int i = 0; i < 256 * 256 && mismatches < 10; ++i)
    {
        if (!reference.checked[size_t(i)])
            continue;
        for (int c = 0; c < 3; ++c)
        {
            const float expected = reference.rgb[size_t(i * 3 + c)] * 255.0f;
            if (std::fabs(float(pixels[size_t(i * 4 + c)]) - expected) > 1.0f)
            {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << i % 256 << ", " << i / 256 << ") channel " << c << ": " << int(pixels[size_t(i * 4 + c)]) << " vs "
                              << expected;
            }
        }
    }
    // The board draws a good part of its 16 tiles of 16 x 16 pixels (hexagons, some masked).
    EXPECT_GT(reference.boardPixels, 1500);
    std::filesystem::remove_all(folder);
}

// The tests' scene's HUD canvas: its script gives its three canvas renderers quads and hears willRenderCanvases; the
// overlay is drawn after both cameras, its group halves the square's alpha and its clip rectangle cuts the second
// square at its middle.
TEST(PlayerProcess, TheHudCanvasDrawsOverTheCamerasWithItsGroupAndClip)
{
    const std::string folder = TempFolder();
    const std::string shot = folder + "/hud.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screen 256x256@1 --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "HUD canvas gave quads to 3 canvas renderers").size(), 1u) << run.output;
    EXPECT_EQ(LinesWith(run.output, "HUD canvas heard willRenderCanvases").size(), 1u) << run.output;
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 256u);
    auto at = [&](int x, int yFromTop) { return &pixels[size_t((yFromTop * 256 + x) * 4)]; };
    auto near = [](const uint8_t* p, float r, float g, float b) {
        return std::fabs(p[0] - r * 255.0f) <= 1.0f && std::fabs(p[1] - g * 255.0f) <= 1.0f && std::fabs(p[2] - b * 255.0f) <= 1.0f;
    };
    // The bar over the whole top row, over the inset camera's clear colour at the right too.
    for (int x : {0, 100, 200, 255})
        for (int y : {0, 11})
            EXPECT_TRUE(near(at(x, y), 0.9f, 0.3f, 0.1f)) << x << "," << y;
    EXPECT_FALSE(near(at(100, 12), 0.9f, 0.3f, 0.1f));
    // The faded square: half its blue over the main camera's clear colour (0.1, 0.1, 0.15).
    EXPECT_TRUE(near(at(10, 20), 0.05f, 0.05f, 0.575f)) << int(at(10, 20)[0]) << " " << int(at(10, 20)[1]) << " " << int(at(10, 20)[2]);
    // The clipped square: green to its middle, the clear colour after it.
    EXPECT_TRUE(near(at(28, 20), 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(near(at(37, 20), 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(near(at(38, 20), 0.1f, 0.1f, 0.15f));
    EXPECT_TRUE(near(at(47, 20), 0.1f, 0.1f, 0.15f));
    std::filesystem::remove_all(folder);
}

TEST(PlayerProcess, ARelativeBundlePathDrawsAsTheFullPathDoes)
{
    // The data folder's files name each other by bare file names: those must resolve beside the file
    // however the bundle was given, or the scene's materials lose their shaders.
    const std::filesystem::path bundle = std::filesystem::absolute(VELMO_TEST_BUNDLE_PATH);
    const std::string folder = TempFolder();
    dynamic_array<uint8_t> pictures[2] = {dynamic_array<uint8_t>(kMemTempAlloc), dynamic_array<uint8_t>(kMemTempAlloc)};
    const std::string runs[2] = {"--bundle " + bundle.string(), "--bundle " + bundle.filename().string()};
    for (int i = 0; i < 2; ++i)
    {
        const std::string shot = folder + "/shot" + std::to_string(i) + ".png";
        const PlayerRun run = RunPlayer(runs[i] + " --frames 2 --screenshot " + shot, "cd '" + bundle.parent_path().string() + "' && ");
        ASSERT_EQ(run.status, 0) << run.output;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pictures[i]));
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    EXPECT_EQ(std::memcmp(pictures[0].data(), pictures[1].data(), pictures[0].size()), 0);
}

namespace
{
// The first of the lines that the text does not hold after the ones before it; "" when all are there in order.
template<size_t N>
std::string FirstMissingInOrder(const std::string& text, const char* const (&lines)[N])
{
    size_t at = 0;
    for (const char* line : lines)
    {
        const size_t found = text.find(line, at);
        if (found == std::string::npos)
            return line;
        at = found;
    }
    return "";
}
}

TEST(PlayerProcess, LogInputPrintsTheFramesTouchesAndThePointerTheyMake)
{
    const std::string touches =
        " --touch 'frame 2 began 0 160 240' --touch 'frame 2 began 1 40 60' --touch 'frame 3 moved 0 170 250'"
        " --touch 'frame 4 ended 0 170 250' --touch 'frame 4 ended 1 40 60' --touch 'frame 3 message Nowhere Go a text'"
        " --touch 'frame 3 message Board Nope a text' --touch 'frame 4 message Board/Nothing Nope x'";
    const PlayerRun run =
        RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 6 --fixed-fps 30 --screen 320x480@1 --log-input" + touches);
    ASSERT_EQ(run.status, 0) << run.output;
    // Screen pixels from the bottom-left: view point (160, 240) of 320 x 480 at scale 1.
    const char* order[] = {"touch 0 began at 160.0 240.0 delta 0.0 0.0", "touch 1 began at 40.0 420.0 delta 0.0 0.0",
                           "mouse 0 down at 100.0 330.0", "mouse 1 down at 100.0 330.0",
                           "touch 0 moved at 170.0 230.0 delta 10.0 -10.0", "touch 1 stationary at 40.0 420.0 delta 0.0 0.0",
                           "SendMessage: object Nowhere not found!", "SendMessage: object Board does not have receiver for function Nope!",
                           "touch 0 ended at 170.0 230.0", "touch 1 ended at 40.0 420.0",
                           "mouse 0 up", "mouse 1 up", "SendMessage: object Board/Nothing not found!"};
    EXPECT_EQ(FirstMissingInOrder(run.output, order), "") << run.output;
    EXPECT_EQ(LinesWith(run.output, "began").size(), 2u) << run.output;
    EXPECT_EQ(LinesWith(run.output, " ended ").size(), 2u) << "an ended touch is seen in one frame\n" << run.output;
}

// The game's info lines read as its commentary: the managed stack trace they were logged from comes only when asked
// for (--log-stacks); a warning keeps its trace either way. Before, every info line of the game carried one.
TEST(PlayerProcess, InfoLinesCarryAManagedStackTraceOnlyWhenAsked)
{
    const char* const kTrace = "VelmoEngine.StackTraceUtility:ExtractStackTrace ()";
    // The line after the first one that starts with the text.
    auto lineAfter = [](const std::string& output, const std::string& start) {
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind(start, 0) == 0)
                return std::getline(lines, line) ? line : std::string("(end)");
        return std::string("(missing)");
    };
    for (const bool asked : {false, true})
    {
        const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_BUNDLE_PATH) + " --frames 10 --fixed-fps 30" + (asked ? " --log-stacks" : ""));
        ASSERT_EQ(run.status, 0) << run.output;
        for (const char* info : {"Save store: reading the saved records", "Generated level "})
            EXPECT_EQ(lineAfter(run.output, info) == kTrace, asked) << info << (asked ? " (asked)\n" : "\n") << run.output;
        EXPECT_EQ(lineAfter(run.output, "Remote config: no address to fetch from"), kTrace) << "a warning\n" << run.output;
    }
    const PlayerRun help = RunPlayer("--help");
    EXPECT_NE(Find(help.output, "  --log-stacks "), std::string::npos) << help.output;
}

namespace
{
// A process of ours, its output read line by line as it comes.
struct ChildProcess
{
    pid_t pid = -1;
    int output = -1;
    std::string text;

    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
    {
        int pipes[2];
        if (pipe(pipes) != 0)
            return false;
        pid = fork();
        if (pid == 0)
        {
            dup2(pipes[1], 1);
            dup2(pipes[1], 2);
            close(pipes[0]);
            close(pipes[1]);
            for (const std::string& e : environment)
                putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(pipes[1]);
        output = pipes[0];
        return pid > 0;
    }
    // Reads until the output holds what (true) or the time is up or the output ends (false).
    bool WaitFor(const char* what, int milliseconds)
    {
        for (int waited = 0; text.find(what) == std::string::npos; waited += 50)
        {
            if (waited > milliseconds)
                return false;
            pollfd p = {output, POLLIN, 0};
            if (poll(&p, 1, 50) > 0)
            {
                char buffer[4096];
                const ssize_t n = read(output, buffer, sizeof(buffer));
                if (n <= 0)
                    return text.find(what) != std::string::npos;
                text.append(buffer, static_cast<size_t>(n));
            }
        }
        return true;
    }
    int Finish()
    {
        WaitFor("\x01never printed", 30000);
        int status = 0;
        waitpid(pid, &status, 0);
        close(output);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// An X server of the test's own, on a display it picks itself; stopped by its pid.
struct OwnXServer
{
    pid_t pid = -1;
    std::string display;

    bool Start()
    {
        int pipes[2];
        if (pipe(pipes) != 0)
            return false;
        pid = fork();
        if (pid == 0)
        {
            close(pipes[0]);
            const std::string fd = std::to_string(pipes[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x960x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipes[1]);
        std::string number;
        char c;
        pollfd p = {pipes[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(pipes[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipes[0]);
        display = ":" + number;
        return !number.empty();
    }
    ~OwnXServer()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

Window FindWindowNamed(Display* display, const char* name)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count && found == 0; ++i)
        {
            char* title = nullptr;
            if (XFetchName(display, children[i], &title) && title != nullptr)
            {
                if (strcmp(title, name) == 0)
                    found = children[i];
                XFree(title);
            }
        }
        XFree(children);
    }
    return found;
}
}

TEST(PlayerProcess, TheWindowTakesMouseAndKeysAndClosesInPlatformOrder)
{
    OwnXServer server;
    ASSERT_TRUE(server.Start()) << "Xvfb did not start";
    ChildProcess player;
    ASSERT_TRUE(player.Start({VELMO_PLAYER_PATH, "--bundle", VELMO_TEST_BUNDLE_PATH, "--window", "--realtime", "--frames", "0", "--screen", "320x480@1",
                              "--log-input"},
                             {"DISPLAY=" + server.display}));
    ASSERT_TRUE(player.WaitFor("velmo-player: window mapped", 60000)) << player.text;

    Display* x = XOpenDisplay(server.display.c_str());
    ASSERT_NE(x, nullptr);
    int event, error, major, minor;
    ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
    const Window window = FindWindowNamed(x, "velmo-player");
    ASSERT_NE(window, 0u);
    // No window manager: the window sits at the root's origin, so root pixels are window pixels.
    const int screen = DefaultScreen(x);
    XTestFakeMotionEvent(x, screen, 80, 120, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(player.WaitFor("touch 0 began", 20000)) << player.text;
    XTestFakeMotionEvent(x, screen, 120, 200, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(player.WaitFor("touch 0 moved", 20000)) << player.text;
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(player.WaitFor("touch 0 ended", 20000)) << player.text;
    for (KeySym key : {XK_space, XK_Escape})
    {
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), True, CurrentTime);
        XSync(x, False);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), False, CurrentTime);
        XSync(x, False);
        const std::string up = std::string("key \"") + (key == XK_space ? "space" : "escape") + "\" up";
        ASSERT_TRUE(player.WaitFor(up.c_str(), 20000)) << player.text;
    }

    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &close);
    XSync(x, False);
    XCloseDisplay(x);
    EXPECT_EQ(player.Finish(), 0) << player.text;

    // Window pixels over the content scale are view points; screen pixels count from the bottom.
    const char* order[] = {"touch 0 began at 80.0 360.0", "mouse 0 down at 80.0 360.0", "touch 0 moved at 120.0 280.0 delta 40.0 -80.0",
                           "touch 0 ended at 120.0 280.0", "mouse 0 up", "key \"space\" down", "key \"space\" up",
                           "key \"escape\" down", "key \"escape\" up", "-> applicationWillTerminate()", "OnApplicationQuit()"};
    EXPECT_EQ(FirstMissingInOrder(player.text, order), "") << player.text;
}

TEST(PlayerProcess, TheBoardMakesItsTileViewsFromTheStoredPrefab)
{
    const std::string folder = TempFolder();
    const std::string shot = folder + "/views.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screen 256x256@1 --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    // The first scene's 67 game objects (five of them the HUD canvas's, nine the UI probe's, two the UI text's, seven the
    // UI images', one the sound probe's, one the sound switches', five the window canvas's, whose window is inactive and not counted here, seven
    // the scroll list's, one the line probe's, one the joystick probe's), the probe dropdown's host with the three active objects of the dropdown its script builds (the
    // inactive template's ten are not counted) and two for each view (its root and the child); only the roots carry the
    // suffix; the prefab's own script never wakes, each view's once.
    const std::vector<std::string> lines = LinesWith(run.output, "Board made ");
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_NE(lines[0].find("Board made 3 views of the prefab 'Tile View' (root 'Tile View(Clone)', child 'Tile View Centre'): "
                            "76 game objects in the scene, 3 tile-view Awake calls"),
              std::string::npos)
        << lines[0];

    ReferencePicture reference;
    reference.TileViews();
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 256u);
    // At each view's centre (its child's hex) and a little below it (its own hex around the child's), the colour the
    // view gives, which the empty picture there does not have.
    for (const float* place : kTileViewPlaces)
        for (float dy : {0.0f, -0.17f})
        {
            const int x = int((place[0] + 4.0f) * 32.0f), y = int((place[1] + dy + 4.0f) * 32.0f);
            const size_t i = size_t((255 - y) * 256 + x);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(float(pixels[i * 4 + size_t(c)]), reference.rgb[i * 3 + size_t(c)] * 255.0f, 1.0f)
                    << "view at (" << place[0] << ", " << place[1] + dy << ") channel " << c;
            EXPECT_GT(std::fabs(float(pixels[i * 4]) - 0.1f * 255.0f), 40.0f) << "nothing drawn at (" << place[0] << ", " << place[1] + dy << ")";
        }
    std::filesystem::remove_all(folder);
}

TEST(PlayerProcess, ABoardWithAnEmptyPrefabFieldLogsAndMakesNoViews)
{
    // The content with the board's prefab field set to null, built as the build does; its scene replaces the built
    // bundle's (the other files are the same content, so their identifiers agree).
    const std::string folder = TempFolder();
    const std::string content = folder + "/Content";
    std::filesystem::copy(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES"), content, std::filesystem::copy_options::recursive);
    const std::string scenePath = content + "/Tests/Board.scene";
    std::string scene;
    {
        std::ifstream in(scenePath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        scene = text.str();
    }
    const std::string field = "prefab = @\"Prefabs/TileView\"";
    const size_t at = scene.find(field);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, field.size(), "prefab = null");
    std::ofstream(scenePath, std::ios::binary | std::ios::trunc) << scene;
    const std::string built = folder + "/Built";
    const std::string build = "'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "' '" + built + "' '" + content + "' Tests/Board > /dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string bundle = folder + "/Bundle";
    std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(built + "/Data/level0", bundle + "/Data/level0", std::filesystem::copy_options::overwrite_existing);

    const PlayerRun run = RunPlayer("--bundle " + bundle + " --frames 3 --fixed-fps 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "Board has no tile view prefab"),
              std::vector<std::string>{"Board has no tile view prefab: its prefab field is empty"})
        << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Board made ").empty()) << run.output;
    // The rest of the scene runs on: the heartbeat with its scene fields.
    EXPECT_NE(Find(run.output, "scene fields 'hex board' and 7"), std::string::npos) << run.output;
    std::filesystem::remove_all(folder);
}

// The game's bundle, its files loose, with the board scene's level file cut short, then gone. The scene loads empty
// with a line naming the file, and the board's prefab, used by nothing now, is unloaded whole: its root's transform
// goes before its sprites, whose release must not read the freed tree through a tile's renderer (the player crashed).
TEST(PlayerProcess, ABoardSceneThatDoesNotLoadIsNamedAndTheRunGoesOn)
{
    const std::string folder = TempFolder();
    const std::string bundle = folder + "/VelmoPlayer.app";
    const std::string build = "'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "' '" + bundle + "' '" +
                              ::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES") + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    std::filesystem::copy(std::string(VELMO_BUNDLE_PATH) + "/Data/Managed", bundle + "/Data/Managed", std::filesystem::copy_options::recursive);
    const std::string level = bundle + "/Data/level1";
    std::filesystem::resize_file(level, 0);
    PlayerRun run = RunPlayer("--bundle " + bundle + " --frames 20 --fixed-fps 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "while loading"), std::vector<std::string>{"Unknown error occurred while loading '" + level + "'."}) << run.output;
    EXPECT_NE(Find(run.output, "Loaded scene 'Board' (build index 1, Assets/Scenes/Board.velmo): 0 root game objects (), 0 game objects"),
              std::string::npos)
        << run.output;
    EXPECT_NE(Find(run.output, "-> applicationWillTerminate()"), std::string::npos) << run.output;

    std::filesystem::remove(level);
    run = RunPlayer("--bundle " + bundle + " --frames 20 --fixed-fps 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "Failed to load"), std::vector<std::string>{"Failed to load '" + level + "': the file is missing or is no file."})
        << run.output;
    EXPECT_NE(Find(run.output, "-> applicationWillTerminate()"), std::string::npos) << run.output;
    std::filesystem::remove_all(folder);
}

// Level 0 as the launch's check prints it and as the board scene places it.
const char* const kLevelZeroLine = "-> level 0: 16 tiles on a 4x7 hex grid (seed 0, attempt 1, digest 0xa0ae7c49f2854710)";
const char* const kLevelZeroBoardLine = "-> board of level 0: 16 tile views, palette 2, scale 1.000";

// The game's bundle: the launch's check of the game's code asks for level 0 through an injection map.
TEST(PlayerProcess, LevelZeroIsAskedForThroughAnInjectionMap)
{
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_BUNDLE_PATH) + " --frames 2");
    ASSERT_EQ(run.status, 0) << run.output;
    // The start-up scans the game's namespace (its one provider is the request class), then the request class
    // receives the parameter set and the generator; the level it leads to is the one generated before.
    EXPECT_EQ(LinesWith(run.output, "-> injection:"),
              std::vector<std::string>{"-> injection: 1 scanned binding, level 0 requested by Game.StartupLevelRequest"})
        << run.output;
    const size_t request = Find(run.output, "-> injection:");
    const size_t level = Find(run.output, "-> level 0: ");
    ASSERT_NE(level, std::string::npos) << run.output;
    EXPECT_LT(request, level) << run.output;
    // The level is the command run by the start-up signal it is bound to, before the level's line.
    EXPECT_EQ(LinesWith(run.output, "-> command "),
              std::vector<std::string>{"-> command Game.StartupLevelCommand ran on Game.StartupLevelSignal for level 0"})
        << run.output;
    const size_t command = Find(run.output, "-> command ");
    EXPECT_LT(request, command) << run.output;
    EXPECT_LT(command, level) << run.output;
    EXPECT_EQ(LinesWith(run.output, "-> level 0: "), std::vector<std::string>{kLevelZeroLine}) << run.output;
}

// The game starts in its start-up scene: the game context binds, its start-up generates the restored level 0 and
// loads the board scene, whose context mediates the holder, which places the level's board.
TEST(PlayerProcess, TheStartUpSceneStartsLevelZeroAndLoadsTheBoardScene)
{
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_BUNDLE_PATH) + " --frames 40 --fixed-fps 30");
    ASSERT_EQ(run.status, 0) << run.output;
    const char* order[] = {"Loaded scene 'Startup' (build index 0", "analytics: app_start", "Save store: no saved progress, starting fresh",
                           "Generated level 0 on attempt", "analytics: level_start level=0", "Loaded scene 'Board' (build index 1",
                           kLevelZeroBoardLine};
    size_t at = 0;
    for (const char* line : order)
    {
        const size_t found = Find(run.output, line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.output;
        at = found;
    }
    for (const char* once : {"analytics: app_start", "analytics: level_start", "-> board of level "})
        EXPECT_EQ(LinesWith(run.output, once).size(), 1u) << once << "\n" << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
}

TEST(PlayerProcess, LevelOnesParameterSetIsPrintedAsOneLineOfJson)
{
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 1");
    ASSERT_EQ(run.status, 0) << run.output;
    const char* prefix = "-> level 0 parameters: ";
    const std::vector<std::string> lines = LinesWith(run.output, prefix);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    const std::string json = lines[0].substr(lines[0].find(prefix) + strlen(prefix));
    // The values the player generated level 0 with, read from the set as the player reads it.
    std::ifstream in(std::string(velmo_test_paths::TestPath("VELMO_CONTENT_LEVELS")) + "/default.parameters", std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    game_content::GeneratorParameterValues values;
    std::string error;
    ASSERT_TRUE(game_content::ReadGeneratorParameters(text.str(), values, error)) << error;
    JsonReadTransfer reader(json.c_str(), 0, kMemTempAlloc);
    ASSERT_EQ(reader.ParseErrorCode(), 0) << json;
    ASSERT_TRUE(reader.RootIsObject()) << json;
    const struct
    {
        const char* key;
        int32_t expected;
    } integers[] = {{"id", values.id}, {"minWidth", values.minWidth}, {"maxWidth", values.maxWidth},
                    {"maxHeight", values.maxHeight}, {"minPaths", values.minPaths}, {"maxPaths", values.maxPaths},
                    {"maxDepth", values.maxDepth}, {"maxBranches", values.maxBranches},
                    {"minExtraBranches", values.minExtraBranches}, {"maxExtraBranches", values.maxExtraBranches},
                    {"maxVisits", values.maxVisits}, {"maxEmptyCells", values.maxEmptyCells},
                    {"attemptsPerLevel", values.attemptsPerLevel}};
    for (const auto& entry : integers)
    {
        ASSERT_NE(reader.FindChild(entry.key), nullptr) << entry.key << " in " << json;
        int32_t value = -1;
        reader.Transfer(value, entry.key);
        EXPECT_EQ(value, entry.expected) << entry.key;
    }
    const struct
    {
        const char* key;
        float expected;
    } fractions[] = {{"branchChance", values.branchChance}, {"newTileChance", values.newTileChance},
                     {"mirrorChance", values.mirrorChance}, {"verticalMirrorChance", values.verticalMirrorChance}};
    for (const auto& entry : fractions)
    {
        ASSERT_NE(reader.FindChild(entry.key), nullptr) << entry.key << " in " << json;
        float value = -1.0f;
        reader.Transfer(value, entry.key);
        EXPECT_EQ(value, entry.expected) << entry.key;
    }
    EXPECT_EQ(reader.Root().MemberCount(), 17u) << json;
}

// The first scene's script probes the managed interface; run twice on one home folder (a copy of the bundle has its
// own), it hears its own messages on the threaded log chain, draws the same seeded numbers both times, counts its
// runs in the preferences, sees the scripted touch at its screen pixels and has a worker's posted callback run on the
// main thread, and hears its own scene's sceneLoaded event.
TEST(PlayerProcess, TheScenesProbeReadsTouchesRandomPreferencesAndThePostedCallback)
{
    const std::string folder = TempFolder();
    std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, folder + "/VelmoPlayer.app", std::filesystem::copy_options::recursive);
    const std::string arguments = "--bundle " + folder + "/VelmoPlayer.app --frames 8 --fixed-fps 30 --screen 320x480@1"
                                  " --touch 'frame 3 began 0 100 200'";
    std::vector<std::string> randomLines;
    for (int run = 1; run <= 2; ++run)
    {
        const PlayerRun result = RunPlayer(arguments);
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_TRUE(LinesWith(result.output, "Unable to find").empty()) << result.output;
        const std::string count = "Heard on the threaded log chain: Probe run count " + std::to_string(run);
        EXPECT_EQ(LinesWith(result.output, count.c_str()).size(), 1u) << result.output;
        const std::vector<std::string> random = LinesWith(result.output, "Heard on the threaded log chain: Probe random after InitState(7): ");
        ASSERT_EQ(random.size(), 1u) << result.output;
        randomLines.push_back(random[0]);
        // The touch script's third frame is the time manager's fourth (its first is the reset frame of the start).
        const std::vector<std::string> touches = LinesWith(result.output, "Heard on the threaded log chain: Probe frame ");
        ASSERT_FALSE(touches.empty()) << result.output;
        EXPECT_EQ(touches[0], "Heard on the threaded log chain: Probe frame 4 touch 0 phase 0 at 100.0 280.0") << result.output;
        EXPECT_EQ(LinesWith(result.output, "Probe posted callback ran on the main thread").size(), 2u)
            << "the message and its threaded echo\n" << result.output;
        EXPECT_TRUE(LinesWith(result.output, "Probe posted callback ran on the worker thread").empty()) << result.output;
        EXPECT_EQ(LinesWith(result.output, "Heard on the threaded log chain: Probe heard sceneLoaded: Board mode 0").size(), 1u)
            << result.output;
    }
    EXPECT_EQ(randomLines[0], randomLines[1]);
    std::filesystem::remove_all(folder);
}

// A damaged preferences file from an earlier run is logged and kept aside whole; the run starts with empty
// preferences (the probe counts its first run) and writes a sound file in its place.
TEST(PlayerProcess, ADamagedPreferencesFileIsKeptAsideAndTheRunGoesOn)
{
    const std::string folder = TempFolder();
    std::filesystem::copy(VELMO_TEST_BUNDLE_PATH, folder + "/VelmoPlayer.app", std::filesystem::copy_options::recursive);
    // The bundle's Info.plist names no identifier, so the file takes the player's name.
    const std::string preferences = folder + "/velmo-home/Library/Preferences/velmo-player.json";
    std::filesystem::create_directories(folder + "/velmo-home/Library/Preferences");
    const std::string damaged = "{\"probe.runs\": {\"type\": \"i\", \"val";
    {
        std::ofstream out(preferences, std::ios::binary);
        out << damaged;
    }
    const PlayerRun result = RunPlayer("--bundle " + folder + "/VelmoPlayer.app --frames 8 --fixed-fps 30 --screen 320x480@1");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(LinesWith(result.output, (preferences + " is damaged").c_str()).size(), 1u) << result.output;
    EXPECT_EQ(LinesWith(result.output, "Heard on the threaded log chain: Probe run count 1").size(), 1u) << result.output;
    std::ifstream aside(preferences + ".corrupt", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, damaged) << "the damaged bytes are kept as they were";
    std::ifstream written(preferences, std::ios::binary);
    const std::string fresh((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(fresh.find("\"probe.runs\""), std::string::npos) << fresh;
    std::filesystem::remove_all(folder);
}

// The RMS of one side of the synthesised music over the output's frames [first, last) at 48 kHz, the clip read
// where the mixer reads it (its 44.1 kHz frames stepped by 44100 / 48000 from the output frame `start` on), times a
// gain.
double ExpectedMusicRms(int side, size_t first, size_t last, double gain, size_t start = 0)
{
    const SynthSound music = SynthesizeMusic();
    const size_t clipFrames = music.frames.size() / 2;
    double sum = 0.0;
    for (size_t frame = first; frame < last; ++frame)
    {
        const size_t at = static_cast<size_t>(static_cast<double>(frame - start) * 44100.0 / 48000.0) % clipFrames;
        const double value = music.frames[2 * at + static_cast<size_t>(side)] * gain;
        sum += value * value;
    }
    return std::sqrt(sum / static_cast<double>(last - first));
}

double CaptureRms(const std::vector<float>& samples, int side, size_t first, size_t last)
{
    double sum = 0.0;
    for (size_t frame = first; frame < last; ++frame)
        sum += static_cast<double>(samples[2 * frame + static_cast<size_t>(side)]) * samples[2 * frame + static_cast<size_t>(side)];
    return std::sqrt(sum / static_cast<double>(last - first));
}

// The first scene plays the synthesised click once and the board scene the streamed music on a loop: the player
// prints the peak of what it mixed, and --audio-out holds the same frames, with the click's onset in the first
// frame's share and then the music at the loudness its clip and gains give it, the same bytes on every run.
TEST(PlayerProcess, MixesTheFirstScenesClickAndMusicAndWritesTheSameCaptureEachRun)
{
    const std::string folder = TempFolder();
    std::vector<std::vector<float>> captures;
    for (int run = 0; run < 2; ++run)
    {
        const std::string capture = folder + "/mix" + std::to_string(run) + ".wav";
        const PlayerRun result = RunPlayer("--bundle " + std::string(VELMO_BUNDLE_PATH) + " --frames 150 --fixed-fps 30 --audio-out " + capture);
        ASSERT_EQ(result.status, 0) << result.output;
        const std::vector<std::string> mixed = LinesWith(result.output, "velmo-player: audio mixed ");
        ASSERT_EQ(mixed.size(), 1u) << result.output;
        unsigned long long frames = 0;
        int rate = 0;
        float peak = 0.0f;
        ASSERT_EQ(std::sscanf(mixed[0].c_str(), "velmo-player: audio mixed %llu frames at %d Hz, peak %f", &frames, &rate, &peak), 3) << mixed[0];
        EXPECT_EQ(rate, 48000);
        // 48000 / 30 frames for each player frame that ran the audio step.
        EXPECT_EQ(frames % 1600u, 0u);
        // The click peaks at 0.8 and plays centred: 0.8 x cos(pi / 4) at most, over the first, still quiet
        // milliseconds of the music.
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.5658f + 0.01f);

        std::ifstream file(capture, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        AudioKit::DecodedSound decoded;
        ASSERT_EQ(AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded), AudioKit::kOk);
        EXPECT_EQ(decoded.channels, 2);
        EXPECT_EQ(decoded.frequency, 48000);
        ASSERT_EQ(decoded.frames, frames);
        size_t onset = decoded.samples.size();
        float loudest = 0.0f;
        for (size_t i = 0; i < decoded.samples.size(); ++i)
        {
            if (onset == decoded.samples.size() && std::fabs(decoded.samples[i]) > 1e-3f)
                onset = i;
            loudest = std::max(loudest, std::fabs(decoded.samples[i]));
        }
        EXPECT_LT(onset / 2, 1600u) << "the click starts with the first scene";
        EXPECT_NEAR(loudest, peak, 1e-4f);
        // The click lasts 50 ms; the music starts with the board scene, which the start-up scene loads a few
        // player frames in (the first frame after the click's with sound, in the capture). From 0.2 s after that on
        // only the music plays, at the source's volume 0.5 on the game mixer's music group (-6 dB in its start
        // snapshot): within 1 dB of the clip's RMS over the same stretch.
        ASSERT_GE(decoded.frames, 4u * 48000u);
        size_t start = 3200;
        while (start < decoded.frames && std::fabs(decoded.samples[2 * start]) < 1e-6f && std::fabs(decoded.samples[2 * start + 1]) < 1e-6f)
            start += 1;
        start -= start % 1600;
        ASSERT_LT(start, 48000u) << "the music starts within a second";
        const size_t first = start + 48000 / 5;
        const size_t last = decoded.frames;
        for (int side = 0; side < 2; ++side)
        {
            const double expected = ExpectedMusicRms(side, first, last, 0.5 * std::pow(10.0, -6.0 / 20.0), start);
            const double measured = CaptureRms(decoded.samples, side, first, last);
            ASSERT_GT(expected, 0.01);
            EXPECT_NEAR(20.0 * std::log10(measured / expected), 0.0, 1.0) << "side " << side << ": " << measured << " against " << expected;
        }
        captures.push_back(std::vector<float>(decoded.samples.begin() + 2 * first, decoded.samples.end()));
    }
    // The board scene loads on the loading thread, so its frame, and with it the music's start, follows the
    // machine's load; from the music's start on, each run mixes the same samples.
    const size_t common = std::min(captures[0].size(), captures[1].size());
    ASSERT_GT(common, 2u * 48000u);
    EXPECT_TRUE(std::equal(captures[0].begin(), captures[0].begin() + common, captures[1].begin()));

    const PlayerRun refused = RunPlayer("--bundle " + std::string(VELMO_BUNDLE_PATH) + " --frames 2 --audio-out " + folder + "/missing/folder/mix.wav");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(Find(refused.output, "--audio-out cannot write "), std::string::npos) << refused.output;
    std::filesystem::remove_all(folder);
}

// The RMS of each side of the capture over [first, last) against the music's own at the start snapshot's gain (the
// source's volume 0.5 on the music group at -6 dB), in dB.
std::array<double, 2> MusicLevelDb(const std::vector<float>& samples, size_t first, size_t last, size_t start)
{
    std::array<double, 2> level{};
    for (int side = 0; side < 2; ++side)
        level[static_cast<size_t>(side)] = 20.0 * std::log10(CaptureRms(samples, side, first, last) /
                                                             ExpectedMusicRms(side, first, last, 0.5 * std::pow(10.0, -6.0 / 20.0), start));
    return level;
}

// The tests' scene plays the music on the game mixer's music group under the sound switches: a script message turns
// the music's channel off and later on again. The switch moves the mixer a frame later, over 0.1 s, to the
// effects-only snapshot (music at -80 dB, no gain at all): from then on the capture is silent, and once the channel is
// on again the music is back at its level.
TEST(PlayerProcess, SwitchingTheMusicOffSilencesItAfterTheTransition)
{
    const std::string folder = TempFolder();
    const std::string capture = folder + "/switched.wav";
    const PlayerRun result = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 150 --fixed-fps 30 --audio-out " + capture +
                                       " --touch 'frame 45 message Sound Switch ChannelA off' --touch 'frame 90 message Sound Switch ChannelA on'"
                                       " --touch 'frame 100 message Sound Switch Volume up'");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(LinesWith(result.output, "sound switch ChannelA off: master on, A off, B on").size(), 1u) << result.output;
    EXPECT_EQ(LinesWith(result.output, "sound switch ChannelA on: master on, A on, B on").size(), 1u) << result.output;
    EXPECT_EQ(LinesWith(result.output, "Sound switch probe: cannot read \"Volume up\"").size(), 1u) << result.output;
    const std::vector<std::string> applied = LinesWith(result.output, "sound snapshot ");
    ASSERT_EQ(applied.size(), 2u) << result.output;
    int offFrame = 0;
    int onFrame = 0;
    ASSERT_EQ(std::sscanf(applied[0].c_str(), "sound snapshot OnlyEffects applied at frame %d", &offFrame), 1) << applied[0];
    ASSERT_EQ(std::sscanf(applied[1].c_str(), "sound snapshot Both applied at frame %d", &onFrame), 1) << applied[1];
    EXPECT_GT(offFrame, 45);
    EXPECT_LE(offFrame, 47) << "the mixer moves the frame after the switch";
    EXPECT_GT(onFrame, 90);
    EXPECT_LE(onFrame, 92);

    std::ifstream file(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AudioKit::DecodedSound decoded;
    ASSERT_EQ(AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded), AudioKit::kOk);
    ASSERT_EQ(decoded.channels, 2);
    const std::vector<float>& samples = decoded.samples;
    const size_t frames = decoded.frames;
    // The capture holds 1600 frames for each player frame from the first one that ran the audio step on; the frame
    // numbers are placed a few frames either way, so every window keeps clear of the changes by more than that.
    constexpr size_t kFrame = 1600;
    ASSERT_GE(frames, 140u * kFrame);
    size_t start = 0;
    while (start < frames && samples[2 * start] == 0.0f && samples[2 * start + 1] == 0.0f)
        start += 1;
    start -= start % kFrame;
    ASSERT_LT(start, 10u * kFrame) << "the music starts with the scene";
    const size_t offAt = static_cast<size_t>(offFrame) * kFrame;
    const size_t onAt = static_cast<size_t>(onFrame) * kFrame;

    for (double db : MusicLevelDb(samples, start + 48000 / 5, offAt - 6 * kFrame, start))
        EXPECT_NEAR(db, 0.0, 1.0) << "the music at its level before the switch";
    // Silence, exactly: -80 dB is no gain at all.
    size_t silentFrom = offAt + 9 * kFrame;
    while (silentFrom > offAt - 6 * kFrame && samples[2 * silentFrom - 2] == 0.0f && samples[2 * silentFrom - 1] == 0.0f)
        silentFrom -= 1;
    EXPECT_EQ(CaptureRms(samples, 0, silentFrom, onAt - 3 * kFrame), 0.0);
    EXPECT_EQ(CaptureRms(samples, 1, silentFrom, onAt - 3 * kFrame), 0.0);
    EXPECT_GT(silentFrom, offAt - 3 * kFrame) << "the music is not cut before the mixer moves";
    EXPECT_LE(silentFrom, offAt + 3 * kFrame) << "silent once the 0.1 s have passed";
    // A glide, not a cut: the level falls linearly in dB (-6 to -80 over three frame updates), so at least two
    // frames of the capture lie between the music's level and silence (a cut gives at most one partial frame).
    int gliding = 0;
    for (size_t frame = offAt / kFrame - 6; frame < offAt / kFrame + 9; ++frame)
    {
        const std::array<double, 2> db = MusicLevelDb(samples, frame * kFrame, (frame + 1) * kFrame, start);
        gliding += db[0] > -70.0 && db[0] < -10.0 && db[1] > -70.0 && db[1] < -10.0;
    }
    EXPECT_GE(gliding, 2);
    for (double db : MusicLevelDb(samples, onAt + 9 * kFrame, frames, start))
        EXPECT_NEAR(db, 0.0, 1.0) << "the music back at its level";
    std::filesystem::remove_all(folder);
}

// The probe button's click sound: with the music switched off first, two taps on the button a second apart give two
// click onsets in the capture, each where its tap's frame falls (a few frames either way for the capture's start) and
// the two exactly a second apart within one mixer block.
TEST(PlayerProcess, EachTapOnTheProbeButtonPlaysTheClickAtItsFrame)
{
    const std::string folder = TempFolder();
    const std::string capture = folder + "/taps.wav";
    // View points from the top left of the 256 x 256 screen: the button covers x 72..120, y 224..248.
    std::ofstream(folder + "/taps.txt") << "frame 3 message Sound Switch ChannelA off\n"
                                        << "frame 30 began 0 94 236\nframe 31 ended 0 94 236\n"
                                        << "frame 60 began 0 94 236\nframe 61 ended 0 94 236\n";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 90 --fixed-fps 30 --screen 256x256@1 --touches " + folder +
                                    "/taps.txt --audio-out " + capture);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "UI probe button clicked").size(), 2u) << run.output;
    EXPECT_EQ(LinesWith(run.output, "sound snapshot OnlyEffects applied").size(), 1u) << run.output;

    std::ifstream file(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AudioKit::DecodedSound decoded;
    ASSERT_EQ(AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded), AudioKit::kOk);
    const std::vector<float>& samples = decoded.samples;
    constexpr size_t kFrame = 1600;
    ASSERT_GE(decoded.frames, 85u * kFrame);
    // The first frame at or after `from` where either side is heard.
    const auto onset = [&](size_t from) -> size_t {
        for (size_t frame = from; frame < decoded.frames; ++frame)
            if (std::fabs(samples[2 * frame]) > 1e-3f || std::fabs(samples[2 * frame + 1]) > 1e-3f)
                return frame;
        return decoded.frames;
    };
    const size_t first = onset(15 * kFrame);
    ASSERT_LT(first, decoded.frames) << "no click heard";
    EXPECT_GE(first, 28u * kFrame);
    EXPECT_LT(first, 34u * kFrame);
    // The click lasts 50 ms; nothing else sounds until the second tap.
    const size_t second = onset(first + 48000 / 5);
    ASSERT_LT(second, decoded.frames) << "no second click heard";
    const size_t apart = second - first;
    EXPECT_GE(apart + 1024, 30u * kFrame);
    EXPECT_LE(apart, 30u * kFrame + 1024);
    EXPECT_EQ(onset(second + 48000 / 5), decoded.frames) << "two clicks only";
    std::filesystem::remove_all(folder);
}

// The sound probe plays the click after a delay of 44100 samples (one second, the deprecated form, said once): it
// starts 48000 ticks after the DSP clock of the frame that played it (the capture's sample n is tick n). A listener
// pause from 5 to 20 frames later holds the waiting start: it moves by exactly the 24000 ticks paused, and the click
// is the same from its onset on. A probe message it cannot read is a warning and plays nothing.
TEST(PlayerProcess, TheSoundProbesDelayedClickMovesByTheListenersPause)
{
    const std::string folder = TempFolder();
    constexpr size_t kFrame = 1600;
    struct Heard
    {
        int frame = 0;
        size_t onset = 0;
        std::vector<float> click;
    };
    const auto run = [&](bool pause, Heard& heard) {
        const std::string capture = folder + (pause ? "/paused.wav" : "/plain.wav");
        std::string touches = " --touch 'frame 3 message Sound Switch ChannelA off' --touch 'frame 30 message Sound Probe Play 44100'"
                              " --touch 'frame 32 message Sound Probe Play lots'";
        if (pause)
            touches += " --touch 'frame 35 message Sound Probe ListenerPause on' --touch 'frame 50 message Sound Probe ListenerPause off'";
        const PlayerRun result = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 120 --fixed-fps 30 --audio-out " + capture + touches);
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(LinesWith(result.output, "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!").size(), 1u)
            << result.output;
        EXPECT_EQ(LinesWith(result.output, "Sound probe: cannot read \"Play lots\"").size(), 1u) << result.output;
        const std::vector<std::string> played = LinesWith(result.output, "sound probe play 44100 at frame ");
        ASSERT_EQ(played.size(), 1u) << result.output;
        ASSERT_EQ(std::sscanf(played[0].c_str(), "sound probe play 44100 at frame %d", &heard.frame), 1) << played[0];
        if (pause)
        {
            int on = 0;
            int off = 0;
            const std::vector<std::string> onLines = LinesWith(result.output, "sound probe listener pause on at frame ");
            const std::vector<std::string> offLines = LinesWith(result.output, "sound probe listener pause off at frame ");
            ASSERT_EQ(onLines.size(), 1u) << result.output;
            ASSERT_EQ(offLines.size(), 1u) << result.output;
            ASSERT_EQ(std::sscanf(onLines[0].c_str(), "sound probe listener pause on at frame %d", &on), 1);
            ASSERT_EQ(std::sscanf(offLines[0].c_str(), "sound probe listener pause off at frame %d", &off), 1);
            EXPECT_EQ(off - on, 15);
        }
        std::ifstream file(capture, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        AudioKit::DecodedSound decoded;
        ASSERT_EQ(AudioKit::DecodeSoundBytes(bytes.data(), bytes.size(), AudioKit::kSoundTypeUnknown, decoded), AudioKit::kOk);
        // The music is off well before the probe plays: the first sound after the play's frame is the click.
        heard.onset = decoded.frames;
        for (size_t frame = static_cast<size_t>(heard.frame) * kFrame; frame < decoded.frames && heard.onset == decoded.frames; ++frame)
            if (std::fabs(decoded.samples[2 * frame]) > 1e-3f || std::fabs(decoded.samples[2 * frame + 1]) > 1e-3f)
                heard.onset = frame;
        ASSERT_LT(heard.onset + 2400, decoded.frames) << "no click heard";
        heard.click.assign(decoded.samples.begin() + 2 * heard.onset, decoded.samples.begin() + 2 * (heard.onset + 2400));
    };
    Heard plain;
    Heard paused;
    run(false, plain);
    run(true, paused);
    // The click's first sample is 0: it is heard from the tick after its start.
    EXPECT_EQ(plain.onset, static_cast<size_t>(plain.frame) * kFrame + 48000u + 1u);
    EXPECT_EQ(paused.onset, static_cast<size_t>(paused.frame) * kFrame + 48000u + 24000u + 1u);
    EXPECT_EQ(plain.click, paused.click);
    std::filesystem::remove_all(folder);
}

// Touches are the mouse: a tap released over a tile view's circle collider is its click, found through the cameras'
// rays into the 2D world (the inset camera over the views' quarter sees none of their layer and clears only depth,
// so the main camera's hit stands). A press dragged off the view, a tap between two circles and a tap on a widget
// over a view click nothing.
TEST(PlayerProcess, ATapOnATileViewsColliderIsItsClick)
{
    // 256 x 256 at scale 1 with the main camera's 8 units of height: 32 pixels a unit, the world origin in the middle;
    // view points count y from the top.
    const auto viewPoint = [](float x, float y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f", (x + 4.0f) * 32.0f, 256.0f - (y + 4.0f) * 32.0f);
        return std::string(text);
    };
    const float* first = kTileViewPlaces[0];
    const float* second = kTileViewPlaces[1];
    const float* third = kTileViewPlaces[2];
    // Between the first two views, just above the line through their centres: farther than the radius from both.
    const float gapX = (first[0] + second[0]) * 0.5f;
    const float gapY = first[1] + 0.9f * kTileViewColliderRadius;
    ASSERT_GT(std::hypot(gapX - first[0], gapY - first[1]), kTileViewColliderRadius);
    // The second view's centre lies on the top edge of the scene's probe dropdown, a widget that takes the touch
    // from the collider under it: that view is tapped a quarter unit above its centre, clear of the dropdown.
    const float secondTapY = second[1] + 0.25f;
    ASSERT_LT(0.25f, kTileViewColliderRadius);
    const std::string folder = TempFolder();
    std::ofstream(folder + "/taps.txt") << "frame 4 began 0 " << viewPoint(second[0], secondTapY) << "\n"
                                        << "frame 5 ended 0 " << viewPoint(second[0], secondTapY) << "\n"
                                        << "frame 7 began 0 " << viewPoint(first[0], first[1]) << "\n"
                                        << "frame 8 moved 0 " << viewPoint(-3.0f, -3.0f) << "\n"
                                        << "frame 9 ended 0 " << viewPoint(-3.0f, -3.0f) << "\n"
                                        << "frame 11 began 0 " << viewPoint(gapX, gapY) << "\n"
                                        << "frame 12 ended 0 " << viewPoint(gapX, gapY) << "\n"
                                        << "frame 14 began 0 " << viewPoint(third[0], third[1]) << "\n"
                                        << "frame 15 ended 0 " << viewPoint(third[0], third[1]) << "\n"
                                        // On the dropdown over the second view: the widget's, no click.
                                        << "frame 16 began 0 " << viewPoint(second[0], second[1] - 0.1f) << "\n"
                                        << "frame 17 ended 0 " << viewPoint(second[0], second[1] - 0.1f) << "\n";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 18 --fixed-fps 30 --screen 256x256@1 --touches " +
                                    folder + "/taps.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    char expected[2][96];
    for (int i = 0; i < 2; ++i)
    {
        const float* place = kTileViewPlaces[i == 0 ? 1 : 2];
        std::snprintf(expected[i], sizeof expected[i], "Tile view 'Tile View(Clone)' clicked at (%.2f, %.2f)", double(place[0]), double(place[1]));
    }
    EXPECT_EQ(LinesWith(run.output, "Tile view '"), (std::vector<std::string>{expected[0], expected[1]})) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    std::filesystem::remove_all(folder);
}

// The tests' scene's UI probe: a tap on its quad reaches the quad through the event system's touch path (pointer-down,
// then click), a tap beside it and a drag that begins beside it and ends on it print nothing; the quad is drawn.
// The tests' scene's line probe: its script finds the line renderer with GetComponent and sets both ends' colours in
// Start; the line is drawn in the colour stored for them, and nothing beside it.
TEST(PlayerProcess, TheLineProbeTintsItsLineThroughTheManagedRenderer)
{
    const std::string folder = TempFolder();
    const std::string shot = folder + "/line.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screen 256x256@1 --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "Line probe"), std::vector<std::string>{"Line probe colours set"}) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 256u);
    auto at = [&](int x, int yFromTop) { return &pixels[size_t((yFromTop * 256 + x) * 4)]; };
    // Inside the line (x 236..243, 60..139 from the top), its ends and its middle; then just outside each edge.
    const int inside[][2] = {{236, 60}, {243, 139}, {240, 100}};
    for (const auto& p : inside)
    {
        EXPECT_EQ(int(at(p[0], p[1])[0]), 255) << p[0] << "," << p[1];
        EXPECT_EQ(int(at(p[0], p[1])[1]), 0) << p[0] << "," << p[1];
        EXPECT_EQ(int(at(p[0], p[1])[2]), 128) << p[0] << "," << p[1];
    }
    const int outside[][2] = {{235, 100}, {244, 100}, {240, 59}, {240, 140}};
    for (const auto& p : outside)
        EXPECT_EQ(int(at(p[0], p[1])[0]), 26) << p[0] << "," << p[1] << ": the background";
    std::filesystem::remove_all(folder);
}

TEST(PlayerProcess, ATapOnTheProbesQuadReachesItThroughTheEventSystem)
{
    const std::string folder = TempFolder();
    // View points from the top left of the 256 x 256 screen: the quad covers x 216..248, y 216..248.
    std::ofstream(folder + "/taps.txt") << "frame 3 began 0 232 232\nframe 4 ended 0 232 232\n"
                                        << "frame 6 began 0 200 232\nframe 7 ended 0 200 232\n"
                                        << "frame 9 began 0 100 100\nframe 10 moved 0 232 232\nframe 11 ended 0 232 232\n"
                                        << "frame 13 began 0 220 220\nframe 13 ended 0 220 220\n";
    const std::string shot = folder + "/probe.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 16 --fixed-fps 30 --screen 256x256@1 --touches " +
                                    folder + "/taps.txt --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    // Pointer positions are screen pixels from the bottom left; the same-frame tap gives both lines too.
    EXPECT_EQ(LinesWith(run.output, "UI probe "),
              (std::vector<std::string>{"UI probe down Probe Quad at 232 24", "UI probe click Probe Quad at 232 24",
                                        "UI probe down Probe Quad at 220 36", "UI probe click Probe Quad at 220 36"}))
        << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 256u);
    auto at = [&](int x, int yFromTop) { return &pixels[size_t((yFromTop * 256 + x) * 4)]; };
    for (int x : {216, 247})
        for (int y : {216, 247})
            EXPECT_EQ(int(at(x, y)[0]) + int(at(x, y)[1]) + int(at(x, y)[2]), 3 * 255) << x << "," << y;
    EXPECT_NE(int(at(214, 230)[0]) + int(at(214, 230)[1]) + int(at(214, 230)[2]), 3 * 255);
    EXPECT_NE(int(at(230, 249)[0]) + int(at(230, 249)[1]) + int(at(230, 249)[2]), 3 * 255);
    std::filesystem::remove_all(folder);
}

// The tests' scene's UI images: a sliced image of the disc on a canvas its scaler sets to half a pixel a unit (a
// 512-unit reference on the 256-pixel screen). Its middle and the middles of its edges show the tint; the rounded
// corners keep the disc's curve at 8 pixels, so a pixel near a corner shows what lies under the image.
TEST(PlayerProcess, ASlicedImageOnAScaledCanvasKeepsItsCornersRound)
{
    const std::string folder = TempFolder();
    const std::string shot = folder + "/images.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screen 256x256@1 --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 256u);
    // Pixels from the bottom left; the panel covers x 4..60, y 4..32, over the main camera's clear colour.
    auto at = [&](int x, int y) { return &pixels[size_t(((255 - y) * 256 + x) * 4)]; };
    auto near = [](const uint8_t* p, float r, float g, float b) {
        return std::fabs(p[0] - r * 255.0f) <= 2.0f && std::fabs(p[1] - g * 255.0f) <= 2.0f && std::fabs(p[2] - b * 255.0f) <= 2.0f;
    };
    auto text = [&](int x, int y) {
        const uint8_t* p = at(x, y);
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    };
    // The stretched middle, the middles of the four edges 2 pixels inside, and inside two corners' curves.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{32, 18}, {6, 18}, {58, 18}, {32, 6}, {32, 30}, {10, 10}, {54, 26}})
        EXPECT_TRUE(near(at(x, y), 0.2f, 0.8f, 0.9f)) << text(x, y);
    // Outside the curve at each corner, and beside the panel.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {59, 5}, {5, 31}, {59, 31}, {62, 18}, {20, 34}, {2, 18}})
        EXPECT_TRUE(near(at(x, y), 0.1f, 0.1f, 0.15f)) << text(x, y);
    std::filesystem::remove_all(folder);
}

// The probe button under a dragging touch: a press that slides off the button before its release clicks nothing, one
// that slides within it clicks once (the button takes no drags, so its press stays). A tap on the stored-listener
// button after them runs the listener its scene data stores, and only that one.
TEST(PlayerProcess, ATouchThatSlidesOffTheProbeButtonCancelsItsClick)
{
    const std::string folder = TempFolder();
    // View points from the top left of the 256 x 256 screen: the button covers x 72..120, y 224..248, the
    // stored-listener button x 8..40, y 176..196.
    std::ofstream(folder + "/drags.txt") << "frame 3 began 0 94 236\nframe 5 moved 0 110 236\nframe 7 moved 0 150 236\nframe 9 ended 0 150 236\n"
                                         << "frame 12 began 0 80 236\nframe 14 moved 0 100 240\nframe 16 ended 0 100 240\n"
                                         << "frame 17 began 0 24 186\nframe 18 ended 0 24 186\n";
    PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 11 --fixed-fps 30 --screen 256x256@1 --touches " + folder +
                              "/drags.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "UI probe button clicked").empty()) << "the press that slid off: " << run.output;
    EXPECT_TRUE(LinesWith(run.output, "UI stored listener clicked").empty()) << run.output;
    run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 20 --fixed-fps 30 --screen 256x256@1 --touches " + folder + "/drags.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "UI probe button clicked"), (std::vector<std::string>{"UI probe button clicked"})) << run.output;
    EXPECT_EQ(LinesWith(run.output, "UI stored listener clicked"), (std::vector<std::string>{"UI stored listener clicked"})) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "stored listener calling").empty()) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    std::filesystem::remove_all(folder);
}

// The tests' scene's rect mask, shadow and stencil mask: the orange image's half inside the rect mask's rectangle
// shows, the half outside shows what lies under it; the white square's shadow darkens, by half, the strips its square
// leaves uncovered; the stencil mask (drawing no colour of its own) lets its child show only over its own square.
TEST(PlayerProcess, MasksCutTheirImagesAtTheirEdgesAndAShadowDarkensBesideItsSquare)
{
    const std::string folder = TempFolder();
    const std::string shot = folder + "/clip.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screen 256x256@1 --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 256u);
    auto at = [&](int x, int y) { return &pixels[size_t(((255 - y) * 256 + x) * 4)]; };
    auto text = [&](int x, int y) {
        const uint8_t* p = at(x, y);
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    };
    auto orange = [&](int x, int y) {
        const uint8_t* p = at(x, y);
        return p[0] >= 253 && std::abs(int(p[1]) - 128) <= 2 && p[2] <= 2;
    };
    // Inside the mask up to its right edge at x 148, and the cut half beyond it, which shows the same as the pixels
    // beside the image (rows below 32, where the farthest main quad begins).
    for (int y : {10, 22, 30})
    {
        EXPECT_TRUE(orange(139, y)) << text(139, y);
        EXPECT_TRUE(orange(147, y)) << text(147, y);
        EXPECT_FALSE(orange(148, y)) << text(148, y);
        EXPECT_FALSE(orange(156, y)) << text(156, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(at(156, y)[c]), int(at(160, y)[c]), 2) << text(156, y) << " against " << text(160, y);
    }
    // The square stays white; its shadow shows right of it (x 190..194) and below it (y 12..16), each pixel half of
    // what lies beside the shadow at the same height or column.
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(int(at(180, 26)[c]), 255) << text(180, 26);
        EXPECT_NEAR(int(at(192, 22)[c]), int(at(197, 22)[c]) / 2, 2) << text(192, 22) << " against " << text(197, 22);
        EXPECT_NEAR(int(at(184, 14)[c]), int(at(184, 9)[c]) / 2, 2) << text(184, 14) << " against " << text(184, 9);
        EXPECT_NEAR(int(at(172, 14)[c]), int(at(172, 9)[c]), 2) << "the shadow starts 4 pixels right: " << text(172, 14);
    }
    // The stencil mask: the orange image shows inside the mask's square only, and the mask itself draws nothing.
    // Beside and above the mask's square, over the orange image, and inside the square beside the image, the
    // pixels are what lies under them: the clear colour, as far from both (10, 90). The scroll list's last row lies
    // there too, from 120 up, but its view clips it away.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{15, 111}, {23, 119}, {18, 114}})
        EXPECT_TRUE(orange(x, y)) << text(x, y);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{27, 114}, {30, 128}, {18, 124}, {8, 104}})
    {
        EXPECT_FALSE(orange(x, y)) << text(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(at(x, y)[c]), int(at(10, 90)[c]), 2) << text(x, y);
    }
    std::filesystem::remove_all(folder);
}

// The tests' scene's scroll list: four rows 16 pixels high and 4 apart in a 48-pixel view from 60 below the top at
// the left edge, which clips them. A finger pressed on the second row and moved up 35 pixels starts the drag after
// its first 15 (the drag begins where the finger then is) and takes the list 20 pixels up with it; clamped and
// without momentum, the list stays there after the release. Each row shows where it lies inside the view and nowhere
// else: before the drag the third row's upper half and none of the fourth, after it none of the first.
TEST(PlayerProcess, DraggingTheScrollListMovesItsRowsWithTheFinger)
{
    const std::string folder = TempFolder();
    const std::string before = folder + "/before.png";
    const std::string after = folder + "/after.png";
    const std::string bundle = " --bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --screen 256x256@1 --fixed-fps 30";
    PlayerRun run = RunPlayer(bundle + " --frames 3 --screenshot " + before);
    ASSERT_EQ(run.status, 0) << run.output;
    std::ofstream(folder + "/drag.txt") << "frame 3 began 0 20 90\nframe 4 moved 0 20 75\nframe 5 moved 0 20 55\nframe 6 ended 0 20 55\n";
    run = RunPlayer(bundle + " --frames 9 --touches " + folder + "/drag.txt --screenshot " + after);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    auto colourAt = [](const dynamic_array<uint8_t>& pixels, int x, int yFromTop) {
        const uint8_t* p = &pixels[size_t((yFromTop * 256 + x) * 4)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto isColour = [](std::array<int, 3> c, float r, float g, float b) {
        return std::fabs(c[0] - r * 255.0f) <= 2.0f && std::fabs(c[1] - g * 255.0f) <= 2.0f && std::fabs(c[2] - b * 255.0f) <= 2.0f;
    };
    const float rows[4][3] = {{0.9f, 0.2f, 0.2f}, {0.2f, 0.9f, 0.2f}, {0.2f, 0.2f, 0.9f}, {0.9f, 0.9f, 0.2f}};
    for (const auto& [shot, shift] : std::vector<std::pair<std::string, int>>{{before, 0}, {after, -20}})
    {
        uint32_t w = 0, h = 0;
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
        ASSERT_EQ(w, 256u);
        for (int i = 0; i < 4; ++i)
        {
            const int top = 60 + 20 * i + shift;
            const int from = std::max(top, 60), to = std::min(top + 16, 108);
            const bool shown = from < to;
            const int y = shown ? (from + to) / 2 : top + 8;
            for (int x : {6, 20, 34})
            {
                const auto c = colourAt(pixels, x, y);
                EXPECT_EQ(isColour(c, rows[i][0], rows[i][1], rows[i][2]), shown)
                    << shot << " row " << i << (shown ? " shown" : " clipped") << " at (" << x << ", " << y << "): " << c[0] << " " << c[1] << " "
                    << c[2];
            }
        }
    }
    std::filesystem::remove_all(folder);
}

// The tests' scene's probe button: a tap on it clicks it once through the event system, a tap beside it does not;
// while it is held it shows the pressed tint (200/255 of its white), and after release the normal look comes back.
TEST(PlayerProcess, ATapOnTheProbeButtonClicksItAndATapBesideItDoesNot)
{
    const std::string folder = TempFolder();
    // View points from the top left of the 256 x 256 screen: the button covers x 72..120, y 224..248.
    std::ofstream(folder + "/taps.txt") << "frame 3 began 0 94 236\nframe 10 ended 0 94 236\n"
                                        << "frame 12 began 0 150 236\nframe 13 ended 0 150 236\n";
    const std::string held = folder + "/held.png";
    const std::string after = folder + "/after.png";
    PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 9 --fixed-fps 30 --screen 256x256@1 --touches " + folder +
                              "/taps.txt --screenshot " + held);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "UI probe button clicked").empty()) << "no click while held: " << run.output;
    run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 24 --fixed-fps 30 --screen 256x256@1 --touches " + folder +
                    "/taps.txt --screenshot " + after);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "UI probe button clicked"), (std::vector<std::string>{"UI probe button clicked"})) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "UI probe down").empty()) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    for (const auto& [shot, level] : {std::pair{held, 200}, std::pair{after, 255}})
    {
        uint32_t w = 0, h = 0;
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
        ASSERT_EQ(w, 256u);
        for (int x : {73, 118})
            for (int y : {225, 246})
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(int(pixels[size_t((y * 256 + x) * 4 + c)]), level, 1) << shot << " " << x << "," << y;
    }
    std::filesystem::remove_all(folder);
}

// The tests' scene's probe slider (x 128..208, 4..16 from the bottom): a touch pressing its track a quarter along
// jumps the value there, dragging to three quarters follows the finger, and the fill then covers the track's left
// three quarters in its blue while the rest stays the track's.
TEST(PlayerProcess, ATouchDraggedAlongTheProbeSliderSetsItsValueAndFill)
{
    const std::string folder = TempFolder();
    // View points from the top left of the 256 x 256 screen: the track covers y 240..252.
    std::ofstream(folder + "/drag.txt") << "frame 3 began 0 148 246\nframe 5 moved 0 168 246\nframe 7 moved 0 188 246\nframe 9 ended 0 188 246\n";
    const std::string shot = folder + "/slider.png";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 16 --fixed-fps 30 --screen 256x256@1 --touches " + folder +
                                    "/drag.txt --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "UI probe slider"), (std::vector<std::string>{"UI probe slider 0.25", "UI probe slider 0.5", "UI probe slider 0.75"})) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, pixels));
    ASSERT_EQ(w, 256u);
    auto at = [&](int x, int yFromTop, int c) { return int(pixels[size_t((yFromTop * 256 + x) * 4 + c)]); };
    for (int x : {130, 160, 186})
    {
        EXPECT_NEAR(at(x, 246, 0), 51, 2) << x;
        EXPECT_NEAR(at(x, 246, 2), 255, 2) << x;
    }
    for (int x : {190, 206})
        EXPECT_EQ(at(x, 246, 0), at(x, 246, 2)) << x << ": the track's grey, not the fill's blue";
    std::filesystem::remove_all(folder);
}

// The tests' scene's probe dropdown (x 96..176, 16..36 from the top, see-through): a tap opens its list of three rows
// below it over a blocker covering the screen, and a tap on the second row (y 60..80) chooses it: the probe prints the
// index and the caption, which then reads the row's text. The same tap with no list open chooses nothing, so the
// choice came through the opened list. The blocker's graphic once had no canvas renderer, and every tap while the
// list was open raised in the graphic raycaster.
TEST(PlayerProcess, ATapOpensTheProbeDropdownsListAndATapOnItsSecondRowChoosesIt)
{
    const std::string folder = TempFolder();
    std::ofstream(folder + "/choose.txt") << "frame 3 began 0 136 26\nframe 4 ended 0 136 26\nframe 8 began 0 136 70\nframe 9 ended 0 136 70\n";
    std::ofstream(folder + "/row-only.txt") << "frame 8 began 0 136 70\nframe 9 ended 0 136 70\n";
    PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 24 --fixed-fps 30 --screen 256x256@1 --touches " + folder +
                              "/choose.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "UI probe dropdown"), (std::vector<std::string>{"UI probe dropdown 1 Option B"})) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 24 --fixed-fps 30 --screen 256x256@1 --touches " + folder + "/row-only.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "UI probe dropdown").empty()) << run.output;
    std::filesystem::remove_all(folder);
}

// The tests' scene's window: a tap on the opener (upper right) opens the sliding window, which comes down from 1000
// units above with the out-back ease of overshoot 1 over 0.3 s (nine frames at 30 per second) and overshoots the
// screen's centre before it settles there, while the shade under it darkens the rest of the screen to alpha 0.2.
// The window's rows are found in the middle column; their edges must lie where the ease puts them after the same
// number of tween steps in both slide frames (the first step may come one frame after the click), and the window
// must rest at the centre with the clear colour beside it darkened by the shade.
TEST(PlayerProcess, ATapOpensTheWindowWhichSlidesInWithItsOvershootOverTheShade)
{
    const std::string folder = TempFolder();
    // The opener covers x 216..248, y 16..40 from the top left.
    std::ofstream(folder + "/taps.txt") << "frame 3 began 0 232 28\nframe 5 ended 0 232 28\n";
    auto outBack = [](float t) {
        const float u = t - 1.0f;
        return u * u * (2.0f * u + 1.0f) + 1.0f;
    };
    // The window centre's height above the screen's centre after k steps of 1/30 s.
    auto height = [&](int k) { return 1000.0f * (1.0f - outBack(std::min(float(k) / 9.0f, 1.0f))); };
    struct Rows
    {
        int top = -1, bottom = -1;  // first window row, one past the last (from the top)
    };
    auto shoot = [&](int frames, std::vector<uint8_t>& pixels, std::string& output) {
        const std::string shot = folder + "/window-" + std::to_string(frames) + ".png";
        const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames " + std::to_string(frames) +
                                        " --fixed-fps 30 --screen 256x256@1 --touches " + folder + "/taps.txt --screenshot " + shot);
        output = run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        uint32_t w = 0, h = 0;
        dynamic_array<uint8_t> read(kMemTempAlloc);
        EXPECT_TRUE(ReadPngRGBA(shot.c_str(), &w, &h, read));
        EXPECT_EQ(w, 256u);
        pixels.assign(read.begin(), read.end());
    };
    auto yellow = [](const uint8_t* p) {
        return std::abs(int(p[0]) - 230) <= 24 && std::abs(int(p[1]) - 204) <= 24 && std::abs(int(p[2]) - 51) <= 24;
    };
    auto rows = [&](const std::vector<uint8_t>& pixels) {
        Rows r;
        for (int y = 0; y < 256 && pixels.size() == 256u * 256u * 4u; ++y)
            if (yellow(&pixels[size_t((y * 256 + 128) * 4)]))
            {
                if (r.top < 0)
                    r.top = y;
                r.bottom = y + 1;
            }
        return r;
    };
    std::vector<uint8_t> first, second, rest;
    std::string output;
    shoot(9, first, output);
    EXPECT_EQ(LinesWith(output, "window opener clicked"), (std::vector<std::string>{"window opener clicked"})) << output;
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    shoot(10, second, output);
    const Rows a = rows(first), b = rows(second);
    ASSERT_GE(a.bottom, 0) << "the window shows in the first slide frame";
    ASSERT_GE(b.bottom, 0);
    // The bottom edge lies 32 pixels below the window's centre, 128 - height from the top.
    auto bottomAfter = [&](int k) { return 128.0f - height(k) + 32.0f; };
    int latency = -1;
    for (int c = 0; c <= 2 && latency < 0; ++c)
        if (std::fabs(a.bottom - bottomAfter(9 - 5 - c)) <= 1.5f && std::fabs(b.bottom - bottomAfter(10 - 5 - c)) <= 1.5f)
            latency = c;
    ASSERT_GE(latency, 0) << "bottom edges " << a.bottom << " and " << b.bottom << "; after 4 and 5 steps the ease puts them at " << bottomAfter(4) << " and "
                          << bottomAfter(5);
    const int k = 10 - 5 - latency;
    EXPECT_GT(b.bottom, a.bottom) << "moving down";
    if (128.0f - height(k) - 32.0f >= 0.0f)
    {
        EXPECT_NEAR(b.top, 128.0f - height(k) - 32.0f, 1.5f) << "its top edge";
    }
    // Past the centre in the overshoot: the window's rows reach below where it rests.
    if (height(k) < -2.0f)
    {
        EXPECT_GT(b.bottom, 160);
    }

    shoot(30, rest, output);
    const Rows settled = rows(rest);
    EXPECT_NEAR(settled.top, 96, 1);
    EXPECT_NEAR(settled.bottom, 160, 1);
    // The main camera's clear colour (0.1, 0.1, 0.15) beside the UI images' panel, under the shade at alpha 0.2.
    const uint8_t* beside = &rest[size_t(((255 - 18) * 256 + 2) * 4)];
    EXPECT_NEAR(beside[0], 0.8f * 0.1f * 255.0f, 2.0f);
    EXPECT_NEAR(beside[1], 0.8f * 0.1f * 255.0f, 2.0f);
    EXPECT_NEAR(beside[2], 0.8f * 0.15f * 255.0f, 2.0f);
    std::filesystem::remove_all(folder);
}

// The tests' scene's probe input field: a tap opens the host's on-screen keyboard a frame later, the script's
// keyboard lines type into it (each change printed once), and done ends the edit with the typed text.
TEST(PlayerProcess, ATapOnTheProbeFieldOpensTheKeyboardWhoseTypingTheFieldPrints)
{
    const std::string folder = TempFolder();
    // View points from the top left of the 256 x 256 screen: the field covers x 8..48, y 40..56.
    std::ofstream(folder + "/typing.txt") << "frame 3 began 0 20 48\nframe 4 ended 0 20 48\n"
                                          << "frame 7 keyboard text hello\nframe 9 keyboard text hello field\nframe 11 keyboard done\n"
                                          << "frame 13 keyboard text late\n";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 16 --fixed-fps 30 --screen 256x256@1 --touches " + folder +
                                    "/typing.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "UI probe field"),
              (std::vector<std::string>{"UI probe field changed hello", "UI probe field changed hello field", "UI probe field ended hello field"}))
        << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    std::filesystem::remove_all(folder);
}

// Typing goes through the keyboard's refusal (the emoji leaves the field's text as it was), and the system's hide takes
// the keyboard's area to zero while the field's edit stays open: later typing still reaches it. The probe prints the
// keyboard's area (the keyboard and the bar above it cover the 256-point screen) and selection as they change.
TEST(PlayerProcess, TypedEmojiIsRefusedAndASystemHideLeavesTheEditOpen)
{
    const std::string folder = TempFolder();
    std::ofstream(folder + "/typing.txt") << "frame 3 began 0 20 48\nframe 4 ended 0 20 48\n"
                                          << "frame 7 keyboard type hello\nframe 8 keyboard type \xf0\x9f\x98\x80\nframe 9 keyboard select 2 0\n"
                                          << "frame 10 keyboard hide\nframe 12 keyboard type !\nframe 14 keyboard done\n";
    const PlayerRun run = RunPlayer("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 18 --fixed-fps 30 --screen 256x256@1 --touches " + folder +
                                    "/typing.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "UI probe"), (std::vector<std::string>{"UI probe keyboard area 0 0 256 256, selection 0 0",
                                                                           "UI probe keyboard area 0 0 256 256, selection 5 0",
                                                                           "UI probe field changed hello",
                                                                           "UI probe keyboard area 0 0 256 256, selection 2 0",
                                                                           "UI probe keyboard area 0 0 0 0, selection 2 0",
                                                                           "UI probe keyboard area 0 0 0 0, selection 3 0",
                                                                           "UI probe field changed he!llo",
                                                                           "UI probe field ended he!llo"}))
        << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Exception").empty()) << run.output;
    std::filesystem::remove_all(folder);
}

// A screenshot the player cannot store fails the run with the file's name: a folder that does not exist is refused
// before the run (one line, on the error stream only); a frame the writer cannot store (a folder that takes no files)
// is named after the run and ends it with status 3, never as "not presented".
TEST(PlayerProcess, AScreenshotThatCannotBeStoredFailsTheRunNamingTheFile)
{
    const std::string folder = TempFolder();
    const std::string missing = folder + "/missing/shot.png";
    SplitRun run = RunPlayerSplit("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screenshot " + missing, folder);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_EQ(run.err, "velmo-player: --screenshot cannot write " + missing + ": the folder " + folder + "/missing does not exist (see --help)\n");
    EXPECT_EQ(Find(run.out, missing.c_str()), std::string::npos) << run.out;
    EXPECT_EQ(Find(run.out, "-> managed runtime started"), std::string::npos) << "refused before the run\n" << run.out;

    run = RunPlayerSplit("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screenshot " + folder, folder);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_EQ(run.err, "velmo-player: --screenshot cannot write " + folder + ": it is a folder (see --help)\n");

    const std::string unstorable = "/proc/velmo-shot.png";
    run = RunPlayerSplit("--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --frames 3 --screenshot " + unstorable, folder);
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_EQ(LinesWith(run.out, "no screenshot written"),
              std::vector<std::string>{"velmo-player: no screenshot written (frame 3 could not be stored to " + unstorable + ")"})
        << run.out;
    EXPECT_EQ(LinesWith(run.out + run.err, "Failed to store screen shot (" + unstorable + ")").size(), 1u) << run.out << run.err;
    std::filesystem::remove_all(folder);
}
