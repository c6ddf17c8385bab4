// The level number's view and presenter over real objects: the view takes the text of its game object at start-up;
// the presenter's binding puts one handler on the level's change event and on each of its two signals every time,
// its unbinding takes one off each in order (an unset source raising there, the removals before it kept).
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"

namespace game_scene_tests
{
namespace
{
// The initialiser runs the installation during static initialisation, before the suite's set-up
// starts the scripting runtime. SetUp asserts the result, so a failed installation stops each test
// early.
const bool kLevelNumberCanvasBindingsInstalled = InstallCanvasBindings();

uint32_t Handlers(System_Action* list)
{
    // A delegate field is null once its last handler is gone, so null counts as zero; otherwise
    // the length of the invocation list is the number of handlers, with a handler added twice
    // counted twice.
    return list == nullptr ? 0u : static_cast<uint32_t>(System_Delegate_GetInvocationList(reinterpret_cast<System_Delegate*>(list), nullptr)->max_length);
}

class LevelNumberTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartGameScriptingRuntime()); }
    void SetUp() override
    {
        ASSERT_TRUE(kLevelNumberCanvasBindingsInstalled);
        GameSceneTest::SetUp();
        GameObject* go = Node("Level Number");
        first = Managed<Game_SignalSource>(Attach(*go, "SignalSource", "Game"));
        second = Managed<Game_SignalSource>(Attach(*go, "SignalSource", "Game"));
        presenter = Managed<Game_LevelNumberPresenter>(Attach(*go, "LevelNumberPresenter", "Game"));
        // NewObject only allocates, so the constructor is called by hand. The counter is a plain
        // managed object and, unlike the signals and the presenter, is not attached to the game
        // object.
        level = corvan::vm::NewObject<Game_LevelCounter>(GameClass("LevelCounter"));
        Game_LevelCounter_ctor(level, nullptr);
        // Activated last, when all three scripts are already attached.
        go->Activate();
    }
    void Wire()
    {
        // Only assigns the sources and adds no handler; a test calls Bind afterwards. Unbinding
        // visits the sources in this same order: level, first signal, second signal.
        Game_LevelNumberPresenter_set_levelState(presenter, level, nullptr);
        Game_LevelNumberPresenter_set_firstSignal(presenter, first, nullptr);
        Game_LevelNumberPresenter_set_secondSignal(presenter, second, nullptr);
    }
    // The handlers on the level's change event, the first and the second signal.
    std::vector<uint32_t> Counts() const { return {Handlers(level->changed), Handlers(first->m_signal), Handlers(second->m_signal)}; }
    void Bind() { Game_LevelNumberPresenter_BindSignals(presenter, nullptr); }
    void Unbind() { Game_LevelNumberPresenter_UnbindSignals(presenter, nullptr); }

    Game_SignalSource* first = nullptr;
    Game_SignalSource* second = nullptr;
    Game_LevelNumberPresenter* presenter = nullptr;
    Game_LevelCounter* level = nullptr;
    const std::vector<uint32_t> none{0, 0, 0};
    const std::vector<uint32_t> one{1, 1, 1};
};

TEST_F(LevelNumberTest, BindingAndUnbindingKeepOneHandlerPerBindingOnEachSource)
{
    Wire();
    Bind();
    Unbind();
    Bind();
    EXPECT_EQ(Counts(), one) << "bind, unbind, bind";
    // Binding does not check for an earlier binding: each source now has two handlers, and the
    // unbinding that follows takes one off, leaving one.
    Bind();
    Unbind();
    EXPECT_EQ(Counts(), one) << "bind twice, unbind once";
    Unbind();
    EXPECT_EQ(Counts(), none);
    Unbind();
    EXPECT_EQ(Counts(), none) << "a second unbinding changes nothing and raises nothing";
}

TEST_F(LevelNumberTest, AnUnboundPresenterLeavesTheViewAsItWas)
{
    UI::RectTransform* rect = Make<UI::RectTransform>();
    GameObject* go = Make<GameObject>();
    go->AttachComponentQuiet(rect);
    // This object is made without Node because it needs a RectTransform, so its id is added to
    // `nodes` here by hand.
    nodes.push_back(go->GetInstanceID());
    auto* text = Managed<VelmoEngine_UI_Text>(Attach(*go, "Text", "VelmoEngine.UI"));
    auto* view = Managed<Game_LevelNumberView>(Attach(*go, "LevelNumberView", "Game"));
    go->Activate();
    EXPECT_EQ(view->levelText, nullptr) << "empty until start-up";
    // Activating alone does not fill `levelText`; the view looks up its text in start-up, which
    // this frame runs.
    Frame();
    EXPECT_EQ(view->levelText, text);
    presenter->view = view;
    Wire();
    Bind();
    Game_LevelCounter_Set(level, 4, nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_UI_Text_get_text(text, nullptr)), "Level 4");
    // Taken while the presenter is still bound, so that a colour change caused by the signals
    // raised after the unbinding would be noticed.
    const VelmoEngine_Color before = VelmoEngine_UI_Graphic_get_color_Virtual(text);
    Unbind();
    // With the handler gone the counter moves to 9 but the text must stay at "Level 4".
    Game_LevelCounter_Set(level, 9, nullptr);
    Game_SignalSource_Raise(first, nullptr);
    Game_SignalSource_Raise(second, nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_UI_Text_get_text(text, nullptr)), "Level 4");
    const VelmoEngine_Color after = VelmoEngine_UI_Graphic_get_color_Virtual(text);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.b, before.b);
}

TEST_F(LevelNumberTest, AnUnsetSourceRaisesWhereItIsReachedAndTheRemovalsBeforeStayMade)
{
    Wire();
    Bind();
    // The source is unset after the binding, so the old second signal still holds its handler.
    // Unbinding clears the level and the first signal and raises on reaching the null.
    Game_LevelNumberPresenter_set_secondSignal(presenter, nullptr, nullptr);
    EXPECT_THROW(Unbind(), CorvanExceptionWrapper);
    EXPECT_EQ(Handlers(level->changed), 0u);
    EXPECT_EQ(Handlers(first->m_signal), 0u);
    EXPECT_EQ(Handlers(second->m_signal), 1u) << "not reached";

    Game_LevelNumberPresenter_set_secondSignal(presenter, second, nullptr);
    // Now the second signal is back but the level is unset. The level comes first, so the raise
    // happens before any removal and the handler left over from above stays.
    Game_LevelNumberPresenter_set_levelState(presenter, nullptr, nullptr);
    EXPECT_THROW(Unbind(), CorvanExceptionWrapper);
    EXPECT_EQ(Handlers(second->m_signal), 1u) << "nothing removed before the level's check";
}

TEST_F(LevelNumberTest, AViewWithoutATextStartsWithNone)
{
    GameObject* go = Node("No Text");
    auto* view = Managed<Game_LevelNumberView>(Attach(*go, "LevelNumberView", "Game"));
    go->Activate();
    Frame();
    EXPECT_EQ(view->levelText, nullptr);
    // The view does not guard against its missing text, so showing a number raises a managed
    // exception instead of being ignored.
    EXPECT_THROW(Game_LevelNumberView_ShowNumber(view, 3, nullptr), CorvanExceptionWrapper);
}
} // namespace
} // namespace game_scene_tests
