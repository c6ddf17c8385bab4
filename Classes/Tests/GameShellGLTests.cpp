// velmo-player as a process on the game's bundle: the start-up scene loads the board and UI scenes through the scene
// loader behind the screen fader's cover, and the UI scene's level label comes from the device language's text table
// (the Arabic one shaped into joined forms and reversed for left-to-right drawing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/SignInChoice.h"
#include "Platform/EGL/PngReadback.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Tools/ContentBuilder/ObjectText.h"

namespace
{
using level_tool_output::RunCommand;
using level_tool_output::LinesWith;

std::string ContentPath(const std::string& path) { return std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path; }

// A folder of the test's own holding a link to the game's bundle: the player keeps its preferences and records in a
// home folder beside the bundle, so each run starts fresh.
class PlayerRuns
{
public:
    PlayerRuns()
    {
        char pattern[] = "/tmp/velmo-shell-XXXXXX";
        m_Folder = mkdtemp(pattern);
    }
    ~PlayerRuns() { std::filesystem::remove_all(m_Folder); }
    const std::string& Folder() const { return m_Folder; }
    // Each run's home holds the player's choice to sign in, so the start-up signs in.
    bool signInChosen = false;

    std::string Run(const std::string& options)
    {
        const std::string home = m_Folder + "/run" + std::to_string(m_Runs++);
        std::filesystem::create_directories(home);
        const std::string bundle = home + "/VelmoPlayer.app";
        EXPECT_EQ(symlink(VELMO_BUNDLE_PATH, bundle.c_str()), 0) << bundle;
        if (signInChosen)
            saved_progress::WriteSignInChoice(home, true);
        return RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 " + options);
    }

private:
    std::string m_Folder;
    int m_Runs = 0;
};

struct Colour
{
    float r, g, b;
};

bool Near(Colour a, Colour b, float tolerance = 3.0f)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

std::string Text(Colour c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

Colour FromNumbers(const TextValue& value)
{
    EXPECT_GE(value.numbers.size(), 3u);
    if (value.numbers.size() < 3)
        return {0, 0, 0};
    return {float(value.numbers[0]) * 255.0f, float(value.numbers[1]) * 255.0f, float(value.numbers[2]) * 255.0f};
}

// The colour `name` of the palette at `index` in the content's palettes.
Colour PaletteColour(int index, const char* name)
{
    ObjectText parsed;
    std::string error;
    EXPECT_TRUE(ParseObjectText(ReadFileText(ContentPath("Palettes/Palettes.asset")), "Palettes/Palettes.asset", parsed, error)) << error;
    for (const TextField& field : parsed.blocks.at(0).fields)
        if (field.name == "palettes" && index >= 0 && size_t(index) < field.value.items.size())
            for (const auto& [key, value] : field.value.items[size_t(index)].fields)
                if (key == name)
                    return FromNumbers(value);
    ADD_FAILURE() << "no " << name << " in palette " << index;
    return {0, 0, 0};
}

// The cover's colour as the start-up scene gives it.
Colour CoverColour()
{
    ObjectText parsed;
    std::string error;
    EXPECT_TRUE(ParseObjectText(ReadFileText(ContentPath("Scenes/Startup.scene")), "Scenes/Startup.scene", parsed, error)) << error;
    bool inCover = false;
    for (const TextBlock& block : parsed.blocks)
    {
        if (block.kind == TextBlock::kObject)
            inCover = block.name == "Screen Cover";
        if (inCover && block.kind == TextBlock::kScript && block.className == "VelmoEngine.UI.ImageGraphic")
            if (const TextValue* colour = FieldValue(&block, "m_Color"))
                return FromNumbers(*colour);
    }
    ADD_FAILURE() << "the start-up scene has no coloured \"Screen Cover\"";
    return {0, 0, 0};
}

struct Shot
{
    uint32_t w = 0, h = 0;
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
    Colour At(uint32_t x, uint32_t y) const
    {
        const size_t p = (size_t(y) * w + size_t(x)) * 4;
        return {float(pixels[p]), float(pixels[p + 1]), float(pixels[p + 2])};
    }
};

Shot Screenshot(PlayerRuns& runs, int frames, int shotFrame, std::string& output)
{
    const std::string path = runs.Folder() + "/shot" + std::to_string(shotFrame) + ".png";
    output = runs.Run("--frames " + std::to_string(frames) + " --screenshot-frame " + std::to_string(shotFrame) + " --screenshot " + path);
    Shot shot;
    EXPECT_TRUE(ReadPngRGBA(path.c_str(), &shot.w, &shot.h, shot.pixels)) << output;
    return shot;
}

constexpr int kFrames = 150;
} // namespace

TEST(GameShell, TheFirstScenesLoadBehindTheCoverAndTheGroundShowsThePalettesSecondColour)
{
    PlayerRuns runs;
    runs.signInChosen = true;
    const std::string output = runs.Run("--frames " + std::to_string(kFrames));
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_TRUE(LinesWith(output, "no loader in the scenes").empty()) << output;
    // Each scene's load is announced once and ends once, in that order; the UI scene is added while the board's loads.
    for (const char* scene : {"Board", "UI"})
    {
        SCOPED_TRACE(scene);
        const std::string started = std::string("scene load started ") + scene, finished = std::string("scene load finished ") + scene;
        EXPECT_EQ(LinesWith(output, started), std::vector<std::string>{started}) << output;
        EXPECT_EQ(LinesWith(output, finished), std::vector<std::string>{finished}) << output;
        EXPECT_LT(output.find(started), output.find(finished)) << output;
    }
    EXPECT_TRUE(LinesWith(output, "No component of Game.ScreenFader").empty()) << output;
    // The outside services answer through the player's host layers: the remote settings read without the missing
    // client's warning, and the start-up's sign-in (the player chose it) is answered on a later frame.
    EXPECT_TRUE(LinesWith(output, "this platform has no").empty()) << output;
    EXPECT_EQ(LinesWith(output, "Game services: sign-in answered true").size(), 1u) << output;

    // The tick whose frame first carries the board's announcement: runs are repeatable under the fixed clock, so the
    // shortest run that prints it ends on it.
    int startTick = 0;
    for (int ticks = 1; ticks <= 30 && startTick == 0; ++ticks)
        if (runs.Run("--frames " + std::to_string(ticks)).find("scene load started Board") != std::string::npos)
            startTick = ticks;
    ASSERT_GT(startTick, 0) << "the board scene's load was not announced in the first 30 ticks";

    // The frame after the announcement: the cover over the whole screen.
    const Colour cover = CoverColour();
    std::string coveredOutput;
    const Shot covered = Screenshot(runs, startTick + 1, startTick + 1, coveredOutput);
    ASSERT_GT(covered.w, 8u);
    ASSERT_GT(covered.h, 8u);
    for (const auto& [x, y] : {std::pair{2u, 2u}, {covered.w - 3, 2u}, {covered.w / 2, covered.h / 2}, {2u, covered.h - 3}, {covered.w - 3, covered.h - 3}})
        EXPECT_TRUE(Near(covered.At(x, y), cover)) << "at " << x << ", " << y << ": " << Text(covered.At(x, y)) << " against the cover " << Text(cover);

    // The last frame: the cover is gone and the camera's ground is the board palette's second colour at the corners.
    int paletteIndex = -1;
    const size_t boardLine = output.find("-> board of level ");
    ASSERT_NE(boardLine, std::string::npos) << output;
    ASSERT_EQ(std::sscanf(output.c_str() + boardLine, "-> board of level %*d: %*d tile views, palette %d", &paletteIndex), 1) << output;
    const Colour ground = PaletteColour(paletteIndex, "secondColor");
    ASSERT_FALSE(Near(ground, cover, 6.0f)) << "the ground must tell itself from the cover";
    std::string lastOutput;
    const Shot last = Screenshot(runs, kFrames, kFrames, lastOutput);
    ASSERT_GT(last.w, 8u);
    for (const auto& [x, y] : {std::pair{1u, 1u}, {last.w - 2, 1u}, {1u, last.h - 2}, {last.w - 2, last.h - 2}})
        EXPECT_TRUE(Near(last.At(x, y), ground)) << "at " << x << ", " << y << ": " << Text(last.At(x, y)) << " against the ground " << Text(ground);
}

TEST(GameShell, TheLevelLabelIsTranslatedForTheDeviceLanguage)
{
    struct Case
    {
        const char* language;  // none: no device file (the host's default, English)
        std::string label;
    };
    // "المستوى 1" in joined forms: alef isolated, lam initial, meem, seen and teh medial, waw final, alef maksura
    // isolated (waw does not join to the left); reversed for left-to-right drawing with the number's run kept.
    const std::string arabic = "1 \uFEEF\uFEEE\uFE98\uFEB4\uFEE4\uFEDF\uFE8D";
    const Case cases[] = {
        {nullptr, "Level 1"},
        {"de", "Stufe 1"},
        {"de_AT", "Stufe 1"},  // one German entry: it fits every region
        {"ar", arabic},
        {"fr", "Level 1"},     // no French entry: the default one
    };
    PlayerRuns runs;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language != nullptr ? c.language : "no device file");
        std::string options = "--frames 40";
        if (c.language != nullptr)
        {
            const std::string device = runs.Folder() + "/device-" + c.language + ".txt";
            std::ofstream(device) << "preferredLanguage = " << c.language << "\n";
            options += " --device " + device;
        }
        const std::string output = runs.Run(options);
        EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
        EXPECT_TRUE(LinesWith(output, "Localisation:").empty()) << output;
        EXPECT_EQ(LinesWith(output, "level label: "), std::vector<std::string>{"level label: " + c.label}) << output;
    }
}

// The outside services' outcomes are the host's settings: by default the start-up's sign-in succeeds and the social
// network starts and records the app's activation; a services file turns both down, and a bad one stops the player
// before it runs.
TEST(GameShell, TheServicesFileChoosesTheSignInAndTheSocialNetworksOutcome)
{
    PlayerRuns runs;
    runs.signInChosen = true;
    const std::string started = runs.Run("--frames 40");
    EXPECT_TRUE(LinesWith(started, "Exception").empty()) << started;
    EXPECT_EQ(LinesWith(started, "Game services: sign-in answered true").size(), 1u) << started;
    EXPECT_EQ(LinesWith(started, "Social network: initialising"), std::vector<std::string>{"Social network: initialising"}) << started;
    EXPECT_EQ(LinesWith(started, "Social network: initialised, app activated").size(), 1u) << started;
    EXPECT_LT(started.find("Social network: initialising"), started.find("Social network: initialised")) << started;
    int activations = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runs.Folder() + "/run0"))
        if (entry.path().filename() == "activations.jsonl")
            activations += int(LinesWith(ReadFileText(entry.path().string()), "{\"activated\": 1}").size());
    EXPECT_EQ(activations, 1);

    const std::string refusing = runs.Folder() + "/refusing.txt";
    std::ofstream(refusing) << "signInSucceeds = false\nsocialNetworkStarts = false\n";
    const std::string refused = runs.Run("--frames 40 --services " + refusing);
    EXPECT_TRUE(LinesWith(refused, "Exception").empty()) << refused;
    EXPECT_EQ(LinesWith(refused, "Game services: sign-in answered false").size(), 1u) << refused;
    EXPECT_TRUE(LinesWith(refused, "Game services: sign-in answered true").empty()) << refused;
    EXPECT_EQ(LinesWith(refused, "Social network: initialisation failed").size(), 1u) << refused;
    EXPECT_TRUE(LinesWith(refused, "app activated").empty()) << refused;

    const std::string bad = runs.Folder() + "/bad.txt";
    std::ofstream(bad) << "signInSucceeds = perhaps\n";
    const std::string stopped = runs.Run("--frames 5 --services " + bad);
    EXPECT_EQ(LinesWith(stopped, bad + ": signInSucceeds must be true or false").size(), 1u) << stopped;
    EXPECT_TRUE(LinesWith(stopped, "scene load started").empty()) << stopped;
}
