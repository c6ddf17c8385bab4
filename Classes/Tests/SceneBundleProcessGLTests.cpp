// velmo-player as a process on the scene-bundle scene (Content/Tests/SceneBundleProbe.scene): its probe, kept across
// loads, opens the scene bundle the content builder wrote beside the tests' data (Content/Tests/SceneBundle.bundle)
// and loads the bundle's scene (Content/Tests/BundledScene.scene) by name, then by path; it unloads the bundle, after
// which the scene no longer loads and the file opens again; opened again, it is unloaded with the assets it loaded.
// Bad files answer null with a logged error. Each frame is the bundle's scene's dark red background, no longer the
// probe scene's grey; its green and blue quads show until their mesh, an asset of the bundle, is unloaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
using level_tool_output::LinesWith;

// BundledScene.scene's numbers: the view is 2 units high; each quad is half a unit across, centred half a unit left
// and right of the centre.
constexpr double kViewHeight = 2.0;
constexpr double kQuadOffsetX = 0.5;

struct Sample
{
    const char* what;
    int x, y;
    int low[3], high[3];
};

void ExpectSamples(const tests_scene_run::SceneFrame& frame, const std::vector<Sample>& samples, const char* run)
{
    for (const Sample& s : samples)
        for (int c = 0; c < 3; ++c)
        {
            const int value = frame.Channel(s.x, s.y, c);
            EXPECT_GE(value, s.low[c]) << run << ": " << s.what << " channel " << c << " at " << s.x << "," << s.y;
            EXPECT_LE(value, s.high[c]) << run << ": " << s.what << " channel " << c << " at " << s.x << "," << s.y;
        }
}

const std::vector<std::string> kProbeLines = {
    "Scene bundle probe: a missing file opens null",
    "Scene bundle probe: a file that is no bundle opens null",
    "Scene bundle probe: no file opens null",
    "Scene bundle probe: opened probescenes with scenes Assets/Scenes/BundledScene.velmo",
    "Scene bundle probe: opening it again gives null",
    "Scene bundle probe: loading BundledScene by name",
    "Scene bundle probe: active scene BundledScene (a new scene)",
    "Scene bundle probe: loading Assets/Scenes/BundledScene.velmo by path",
    "Scene bundle probe: active scene BundledScene (a new scene)",
    "Scene bundle probe: unloaded; loading BundledScene by name again",
    "Scene bundle probe: after unloading, the file opens a bundle",
    "Scene bundle probe: active scene BundledScene (the same scene)",
};

// Six frames end after the load by path, with the bundle open; twelve run the whole probe.
TEST(SceneBundleProcess, AScriptOpensTheBuiltBundleAndItsSceneLoadsByNameAndByPathAndIsDrawn)
{
    const struct
    {
        int frames;
        size_t lines;       // how many of the probe's lines it prints
        bool quadsDrawn;
    } runs[] = {{6, 8, true}, {12, kProbeLines.size(), false}};
    for (const auto& run : runs)
    {
        const std::string name = std::to_string(run.frames) + " frames";
        tests_scene_run::SceneFrame frame;
        frame.read = tests_scene_run::RunTestsScene("SceneBundleProbe", run.frames, frame.output, frame.width, frame.height, frame.pixels);
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(LinesWith(frame.output, "Scene bundle probe"), std::vector<std::string>(kProbeLines.begin(), kProbeLines.begin() + long(run.lines)))
            << name << "\n" << frame.output;
        // Each refusal is logged with its reason; nothing else goes wrong.
        std::vector<const char*> refusals = {"Bundles/missing.bundle': the file does not exist", "globalgamemanagers': it is no readable bundle archive",
                                             "no file was given", "probescenes.bundle': it is loaded already"};
        if (!run.quadsDrawn)
            refusals.push_back("Scene 'BundledScene' couldn't be loaded");
        for (const char* refusal : refusals)
            EXPECT_FALSE(LinesWith(frame.output, refusal).empty()) << name << ": " << refusal << "\n" << frame.output;
        for (const std::string& line : tests_scene_run::ErrorLines(frame.output, {"exception"}))
        {
            bool known = false;
            for (const char* refusal : refusals)
                known = known || line.find(refusal) != std::string::npos;
            EXPECT_TRUE(known) << name << ": " << line;
        }

        const int w = int(frame.width), h = int(frame.height);
        const double pixelsPerUnit = h / kViewHeight;
        const int left = int(w / 2 - kQuadOffsetX * pixelsPerUnit), right = int(w / 2 + kQuadOffsetX * pixelsPerUnit);
        const auto background = [](const char* what, int x, int y) { return Sample{what, x, y, {110, 15, 15}, {145, 40, 40}}; };
        std::vector<Sample> samples = {background("the bundled camera's background", 2, 2),
                                       background("the background between the quads", w / 2, h / 2)};
        if (run.quadsDrawn)
        {
            samples.push_back({"the green quad", left, h / 2, {0, 150, 0}, {90, 255, 90}});
            samples.push_back({"the blue quad", right, h / 2, {0, 50, 200}, {90, 150, 255}});
        }
        else
        {
            samples.push_back(background("where the green quad was", left, h / 2));
            samples.push_back(background("where the blue quad was", right, h / 2));
        }
        ExpectSamples(frame, samples, name.c_str());
    }
}
}  // namespace
