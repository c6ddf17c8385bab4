// velmo-player as a process on the scene-bundle scene (Content/Tests/SceneBundleProbe.scene): its probe, kept across
// loads, opens the scene bundle the content builder wrote beside the tests' data (Content/Tests/SceneBundle.bundle)
// and loads the bundle's scene (Content/Tests/BundledScene.scene) by name, then by path; it unloads the bundle, after
// which the scene no longer loads and the file opens again. Bad files answer null with a logged error. The last frame
// is the bundle's scene: its dark red background and its green and blue quads, no longer the probe scene's grey.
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

TEST(SceneBundleProcess, AScriptOpensTheBuiltBundleAndItsSceneLoadsByNameAndByPathAndIsDrawn)
{
    tests_scene_run::SceneFrame frame;
    frame.read = tests_scene_run::RunTestsScene("SceneBundleProbe", 8, frame.output, frame.width, frame.height, frame.pixels);
    ASSERT_TRUE(frame.read) << frame.output;
    const std::vector<std::string> expected = {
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
    EXPECT_EQ(LinesWith(frame.output, "Scene bundle probe"), expected) << frame.output;
    // Each refusal is logged with its reason; nothing else goes wrong.
    const char* const refusals[] = {"Bundles/missing.bundle': the file does not exist", "globalgamemanagers': it is no readable bundle archive",
                                    "no file was given", "probescenes.bundle': it is loaded already", "BundledScene"};
    for (const std::string& line : tests_scene_run::ErrorLines(frame.output, {"exception"}))
    {
        bool known = false;
        for (const char* refusal : refusals)
            known = known || line.find(refusal) != std::string::npos;
        EXPECT_TRUE(known) << line;
    }
    for (const char* refusal : refusals)
        EXPECT_EQ(LinesWith(frame.output, refusal).empty(), false) << refusal << "\n" << frame.output;

    const int w = int(frame.width), h = int(frame.height);
    const double pixelsPerUnit = h / kViewHeight;
    struct Sample
    {
        const char* what;
        int x, y;
        int low[3], high[3];
    };
    const Sample samples[] = {
        {"the bundled camera's background", 2, 2, {110, 15, 15}, {145, 40, 40}},
        {"the background between the quads", w / 2, h / 2, {110, 15, 15}, {145, 40, 40}},
        {"the green quad", int(w / 2 - kQuadOffsetX * pixelsPerUnit), h / 2, {0, 150, 0}, {90, 255, 90}},
        {"the blue quad", int(w / 2 + kQuadOffsetX * pixelsPerUnit), h / 2, {0, 50, 200}, {90, 150, 255}},
    };
    for (const Sample& s : samples)
        for (int c = 0; c < 3; ++c)
        {
            const int value = frame.Channel(s.x, s.y, c);
            EXPECT_GE(value, s.low[c]) << s.what << " channel " << c << " at " << s.x << "," << s.y;
            EXPECT_LE(value, s.high[c]) << s.what << " channel " << c << " at " << s.x << "," << s.y;
        }
}
}  // namespace
