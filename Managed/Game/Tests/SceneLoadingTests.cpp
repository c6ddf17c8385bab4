// Scene loading behind the screen fade over real game objects: the loader's announcements around the engine's
// asynchronous load (recorded here in place of the scene manager), the fader's counter and alpha frame by frame, two
// loads overlapping, an additive load, and a load with no loader in the scenes.
#include "Managed/Game/Tests/FrameworkTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Managed/GameTests/FixtureLog.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/CanvasGroup.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <sstream>

namespace game_tests
{
namespace
{
// What one call to the engine's load was given, with the frame it came in, so a test can measure
// the delay before it.
struct LoadCall
{
    std::string scene;
    int32_t buildIndex;
    bool additive;
    int32_t frame;
};
// Shared by the tests of this program, so SetUp empties it before each one.
std::vector<LoadCall>& Loads()
{
    static std::vector<LoadCall> s_Loads;
    return s_Loads;
}
// Takes the place of the engine's asynchronous load. Its parameters have to match the signature
// string it is registered under in SetUp; the last one is not recorded.
CorvanObject* RecordedLoad(ManagedStringHeader* name, int32_t buildIndex, bool additive, bool)
{
    Loads().push_back({corvan::vm::StringToUtf8(name), buildIndex, additive, Clock().frame});
    return nullptr;  // no operation: the routine's wait for it ends on the next frame
}

// Seconds in a frame. A fade or delay of 0.2 s takes four of these, and the alpha moves by 0.05 /
// 0.2 = 0.25 in each.
constexpr float kStep = 0.05f;
// Before the runtime starts: the canvas group's calls come from a registrar the start runs.
const bool kCanvasBindingsInstalled = InstallCanvasBindings();

// Managed loader and fader scripts run on real game objects while the native load is only
// recorded. A test calls Load, steps frames by hand and compares three traces against the frame
// clock: the console's announcements, the fader's counter and the group's alpha. The console text,
// the recorded calls and the managed load count outlive a test, so SetUp resets them.
class SceneLoadingTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kCanvasBindingsInstalled);
        GameSceneTest::SetUp();
        // The recorder is registered by the full managed signature, which is how the runtime finds
        // the native function for a call.
        EmbedApiAddInternalCall("VelmoEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,System.Boolean,System.Boolean)",
                                corvan::vm::InternalCallOf<&RecordedLoad>());
        GameTests_ConsoleText_Install(nullptr);
        // Taking the text and dropping it keeps lines of an earlier test out of this one.
        game_fixtures::TakeConsoleText();
        Loads().clear();
        LoadsStarted() = 0;
    }
    // A reference into the managed class's own static storage, so assigning through it resets the
    // count that the script sees.
    static int32_t& LoadsStarted() { return corvan::vm::StaticFieldsOf<Game_SceneLoader_StaticFields>(GameClass("SceneLoader"))->s_loadsStarted; }

    // The object carrying the loader and the fader over its canvas group, as a scene holds it.
    void Loader()
    {
        GameObject* go = Node("loading");
        group = AddNative<UI::CanvasGroup>(*go);
        // Starts clear and lets touches through, so any cover seen later comes from the fader.
        group->SetAlpha(0.0f);
        group->SetBlocksRaycasts(false);
        loader = AddScript<Game_SceneLoader>(*go, "SceneLoader");
        fader = AddScript<Game_ScreenFader>(*go, "ScreenFader");
    }
    // The frame numbers at which each line of the console came.
    struct Lines
    {
        std::vector<std::pair<int32_t, std::string>> lines;
        // Takes whatever the console gained since the last call and stamps it with the current
        // frame. It has to be called after each frame for the stamps to be right. Lines that do
        // not begin with "scene load" are dropped.
        void Take()
        {
            std::istringstream text(game_fixtures::TakeConsoleText());
            for (std::string line; std::getline(text, line);)
                if (line.rfind("scene load", 0) == 0)
                    lines.emplace_back(Clock().frame, line);
        }
    };

    UI::CanvasGroup* group = nullptr;
    Game_SceneLoader* loader = nullptr;
    Game_ScreenFader* fader = nullptr;
};

TEST_F(SceneLoadingTest, ALoadIsAnnouncedAroundTheLoadBehindTheCover)
{
    Loader();
    Lines lines;
    // The second argument is the additive flag: 0 here is recorded as false, and the 1 in the
    // other tests as true.
    Game_SceneLoader_Load(corvan::vm::NewStringFromUtf8("Board"), 0, nullptr);
    lines.Take();
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0].second, "scene load started Board");
    EXPECT_TRUE(group->GetBlocksRaycasts()) << "touches are blocked from the announcement";
    EXPECT_EQ(fader->fadeCounter, 0);
    const int32_t started = Clock().frame;

    std::vector<int32_t> counters;
    std::vector<float> alphas;
    // Twenty frames make one second, enough for the cover, the delay, the load and the clearing.
    for (int32_t i = 0; i < 20; ++i)
    {
        Frame(kStep);
        lines.Take();
        counters.push_back(fader->fadeCounter);
        alphas.push_back(group->GetAlpha());
    }
    // Entry i holds the state after frame started + i + 1, so entry 0 is the first frame after the
    // announcement.
    EXPECT_EQ(counters[0], 1) << "the counter rises one frame after the announcement";
    ASSERT_EQ(Loads().size(), 1u);
    EXPECT_EQ(Loads()[0].scene, "Board");
    EXPECT_EQ(Loads()[0].buildIndex, -1);
    EXPECT_FALSE(Loads()[0].additive);
    // The small tolerance absorbs rounding, as four steps of 0.05 may come out just under 0.2.
    EXPECT_GE((Loads()[0].frame - started) * kStep, 0.2f - 1e-4f) << "the load waits the pre-load delay";
    ASSERT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(lines.lines[1].second, "scene load finished Board");
    const int32_t finished = lines.lines[1].first;
    EXPECT_GT(finished, Loads()[0].frame + 1) << "one frame after the load is done";
    // With a start at frame 10 and an end at frame 17, entry 6 is frame 17 itself, where the
    // counter still holds, and entry 7 is frame 18, where it has fallen.
    EXPECT_EQ(counters[finished - started - 1], 1);
    EXPECT_EQ(counters[finished - started], 0) << "the counter falls one frame after the end";
    for (size_t i = 0; i < alphas.size(); ++i)
    {
        EXPECT_GE(alphas[i], 0.0f);
        EXPECT_LE(alphas[i], 1.0f);
        const float before = i == 0 ? 0.0f : alphas[i - 1];
        // Only steps between two partly covered values are measured. A step that reaches 0 or 1
        // may be cut short by the clamp.
        if (alphas[i] > 0.0f && alphas[i] < 1.0f && before > 0.0f && before < 1.0f)
        {
            EXPECT_NEAR(std::abs(alphas[i] - before), kStep / 0.2f, 1e-4f) << i;
        }
    }
    EXPECT_FLOAT_EQ(alphas.back(), 0.0f) << "clear again after the end";
    EXPECT_FALSE(group->GetBlocksRaycasts());
    EXPECT_EQ(LoadsStarted(), 1);
}

TEST_F(SceneLoadingTest, OverlappingLoadsKeepTheCoverUntilTheLastEndsAndAnAdditiveLoadAdds)
{
    Loader();
    Lines lines;
    Game_SceneLoader_Load(corvan::vm::NewStringFromUtf8("Board"), 0, nullptr);
    // One frame lets the first load raise the counter before the second is asked for, so the two
    // overlap.
    Frame(kStep);
    Game_SceneLoader_Load(corvan::vm::NewStringFromUtf8("UI"), 1, nullptr);
    int32_t peak = 0;
    int32_t firstEnd = -1;
    for (int32_t i = 0; i < 30; ++i)
    {
        Frame(kStep);
        peak = std::max(peak, fader->fadeCounter);
        lines.Take();
        // The newest line is compared, and firstEnd is set once, in the frame where the first
        // load's end is taken.
        if (firstEnd < 0 && !lines.lines.empty() && lines.lines.back().second == "scene load finished Board")
            firstEnd = Clock().frame;
        // The counter falls a frame after the announcement, so it is read one frame later: 2 has
        // become 1, not 0.
        if (firstEnd >= 0 && Clock().frame == firstEnd + 1)
        {
            EXPECT_EQ(fader->fadeCounter, 1) << "the second load still holds the cover";
        }
    }
    EXPECT_EQ(peak, 2);
    EXPECT_EQ(fader->fadeCounter, 0);
    ASSERT_EQ(Loads().size(), 2u);
    EXPECT_TRUE(Loads()[1].additive);
    EXPECT_EQ(Loads()[1].scene, "UI");
    int32_t finishedLines = 0;
    for (const auto& [frame, line] : lines.lines)
        finishedLines += line.rfind("scene load finished", 0) == 0;
    EXPECT_EQ(finishedLines, 2);
}

TEST_F(SceneLoadingTest, WithoutALoaderTheSceneLoadsAtOnce)
{
    // No loader object is made and no frame is run, so the call must have reached the engine
    // before Load returned. It still counts as a started load.
    Game_SceneLoader_Load(corvan::vm::NewStringFromUtf8("Board"), 1, nullptr);
    ASSERT_EQ(Loads().size(), 1u);
    EXPECT_TRUE(Loads()[0].additive);
    EXPECT_EQ(LoadsStarted(), 1);
}

TEST_F(SceneLoadingTest, ADisabledFaderStopsListening)
{
    Loader();
    // Disabled before the load is announced. Three frames are more than the one the counter needs
    // to rise, so a fader still listening would be caught.
    VelmoEngine_Behaviour_set_enabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(fader), false, nullptr);
    Game_SceneLoader_Load(corvan::vm::NewStringFromUtf8("Board"), 0, nullptr);
    Frames(3, kStep);
    EXPECT_EQ(fader->fadeCounter, 0);
    EXPECT_FALSE(group->GetBlocksRaycasts());
}
} // namespace
} // namespace game_tests
