// The promotion's popup over real objects: a window canvas with its manager, the popup factory whose promotion
// prefab is a sliding panel with the picture's image and the promotion's button, and the command that asks the
// factory for a copy showing the promotion and opens it half a second later. Also the level tint over a real graphic
// of that canvas.
#include "Managed/Game/Tests/FrameworkTestSupport.h"
#include "Managed/Game/Tests/PaletteFixture.h"
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace game_scene_tests
{
namespace
{
// The fixture builds a small scene by hand, and time in it moves only in fixed steps of this
// length, so delays can be checked by counting frames. The popup test runs the command, steps
// frames until the manager reports an open window, and compares that window with the prefab it was
// copied from. The tint test wires a mediator, its view, a level counter and a palette together
// without any injection, then sends signals and reads the graphic's colour. Tweens stand apart
// from the frames: their runner is switched off in SetUp and the tint test advances them itself.
constexpr float kPromoPopupStep = 0.02f;
float PopupFrameLength() { return kPromoPopupStep; }

class PromoPopupTest : public GameSceneTest
{
protected:
    // Both delta times are bound to the fixed step before a test runs, so scaled and unscaled
    // waits see the same time as the frames that Steps plays.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&PopupFrameLength>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&PopupFrameLength>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        Game_Tweens_Init(nullptr);
        // With the runner disabled, tweens wait for explicit calls to Game_Tweens_Advance.
        VelmoEngine_Behaviour_set_enabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(Game_Tweens_get_Runner(nullptr)), false, nullptr);
        UI::RectTransform* canvasNode = Rect("Window Canvas");
        auto* canvas = AddNative<UI::Canvas>(*canvasNode->GetGameObject());
        UI::RectTransform* root = Rect("Window Root", canvasNode);
        UI::RectTransform* shadeRect = Rect("Shade", root);
        AddNative<UI::CanvasRenderer>(*shadeRect->GetGameObject());
        auto* shade = Managed<VelmoEngine_UI_Graphic>(Attach(*shadeRect->GetGameObject(), "UiTestGraphic"));
        manager = Managed<Game_WindowManager>(Attach(*root->GetGameObject(), "WindowManager", "Game"));
        // The manager's field holds the managed wrapper of the canvas, not the native component.
        manager->windowCanvas = reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(canvas));
        manager->shade = shade;
        canvasNode->GetGameObject()->Activate();

        // The prefab: an inactive panel of its own, its image and its button as children.
        UI::RectTransform* panelRect = Rect("Promo Panel");
        AddNative<UI::CanvasGroup>(*panelRect->GetGameObject());
        prefab = Managed<Game_PromoPanel>(Attach(*panelRect->GetGameObject(), "PromoPanel", "Game"));
        UI::RectTransform* imageRect = Rect("Picture", panelRect);
        AddNative<UI::CanvasRenderer>(*imageRect->GetGameObject());
        prefab->image = Managed<VelmoEngine_UI_ImageGraphic>(Attach(*imageRect->GetGameObject(), "ImageGraphic", "VelmoEngine.UI"));
        UI::RectTransform* buttonRect = Rect("Promo Button", panelRect);
        prefab->promoButton = Managed<Game_PromoButtonView>(Attach(*buttonRect->GetGameObject(), "PromoButtonView", "Game"));
        // Rect activates each node it makes, so the prefab can be switched off only once its parts
        // are attached.
        panelRect->GetGameObject()->SetActive(false);
        factory = Managed<Game_PopupFactory>(Attach(*Rect("Popups")->GetGameObject(), "PopupFactory", "Game"));
        // The factory's field has the base window type, hence the upcast; the test casts back when
        // it reads the opened window.
        factory->promoPanel = corvan::vm::AsBase<Game_Window>(prefab);
    }

    // Makes an active node with a 100 by 100 rectangle. Only nodes without a parent are listed in
    // nodes; a child is reached through its parent.
    UI::RectTransform* Rect(const char* name, UI::RectTransform* parent = nullptr)
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        rect->SetSizeDelta(Vector2f(100, 100));
        if (parent != nullptr)
        {
            // The parent is set before activation, so the node wakes already in its place in the
            // hierarchy.
            rect->SetParent(parent);
            go->Activate();
        }
        else
        {
            nodes.push_back(go->GetInstanceID());
            go->Activate();
        }
        return rect;
    }
    void Steps(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Frame(kPromoPopupStep);
    }
    int32_t OpenCount() const { return Game_WindowManager_get_openWindowCount(manager, nullptr); }

    Game_WindowManager* manager = nullptr;
    // Held so that the test can tell the opened copy from its source and check that showing a
    // promotion did not write into the source.
    Game_PromoPanel* prefab = nullptr;
    Game_PopupFactory* factory = nullptr;
};

TEST_F(PromoPopupTest, ThePromotionPopupShowsItsItemHalfASecondAfterTheCommand)
{
    // The copy's button wakes outside every context here: its view reports that, and the test goes on.
    NonFatalExceptions quiet;
    // The object is allocated without running a constructor; the two texts are all that is filled
    // in.
    auto* item = corvan::vm::NewObject<Game_PromoItem>(game_tests::ClassOf("Game", "Game", "PromoItem"));
    item->imageUrl = corvan::vm::NewStringFromUtf8("file:///promo.png");
    item->link = corvan::vm::NewStringFromUtf8("https://promo.example/app");
    auto* command = corvan::vm::NewObject<Game_ShowInfoPopupCommand>(game_tests::ClassOf("Game", "Game", "ShowInfoPopupCommand"));
    Game_ShowInfoPopupCommand_ctor(command, nullptr);
    // The command's two dependencies are written straight into the backing fields, and have to be
    // there before Execute reads them.
    command->popupFactory_k__BackingField = factory;
    command->info_k__BackingField = item;
    Game_ShowInfoPopupCommand_Execute(command, nullptr);
    EXPECT_EQ(OpenCount(), 0) << "not at once";
    // 24 steps of 0.02 s make 0.48 s, just short of the half second.
    Steps(24);
    EXPECT_EQ(OpenCount(), 0) << "still waiting after 0.48 s";
    // Four more steps make 28, or 0.56 s. The delay itself is 25 steps, so the slack absorbs
    // rounding and a wait that starts a frame late.
    Steps(4);
    ASSERT_EQ(OpenCount(), 1) << "open by 0.56 s";
    auto* shown = reinterpret_cast<Game_PromoPanel*>(Game_WindowManager_Top(nullptr));
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, prefab) << "a copy of the prefab";
    ASSERT_NE(shown->promoButton, nullptr);
    // The copy's button holds the very same item object, not an equal one.
    EXPECT_EQ(shown->promoButton->promo, item);
    EXPECT_EQ(prefab->promoButton->promo, nullptr) << "the prefab is left as it was";

    // A null promotion raises the null-reference error and makes no popup.
    const game_tests::RaisedError raised = game_tests::ErrorRaisedBy([&] { Game_PopupFactory_CreatePromoPanel(factory, nullptr, nullptr); });
    EXPECT_EQ(raised.type, "NullReferenceException");
}
// The tint shows only while a chosen level is played: transparent after its registration and after either signal
// when the counter has no override, whatever the palette; opaque in the palette's colour while it has one.
TEST_F(PromoPopupTest, TheLevelTintIsTransparentUnlessAChosenLevelIsPlayed)
{
    auto klass = [](const char* name) { return game_tests::ClassOf("Game", "Game", name); };
    UI::RectTransform* layer = Rect("Tint");
    AddNative<UI::CanvasRenderer>(*layer->GetGameObject());
    auto* graphic = Managed<VelmoEngine_UI_Graphic>(Attach(*layer->GetGameObject(), "UiTestGraphic"));
    auto* view = corvan::vm::NewObject<Game_LevelTintView>(klass("LevelTintView"));
    view->image = graphic;
    auto* counter = corvan::vm::NewObject<Game_LevelCounter>(klass("LevelCounter"));
    auto* palette = corvan::vm::NewObject<Game_PaletteProvider>(klass("PaletteProvider"));
    palette->colorConfig = game_tests::FivePalettes(klass("ColorConfigContainer"), klass("ColorConfig"));
    palette->levelCounter_k__BackingField = counter;
    auto* first = reinterpret_cast<Game_ColorConfig*>(System_Collections_Generic_List_1_Object_get_Item(
        reinterpret_cast<System_Collections_Generic_List_1_Object*>(palette->colorConfig->palettes), 0, nullptr));
    // The three colours are told apart by channel: a red of 0.8 can only be the first palette's
    // main colour, a green of 0.7 its second colour, and a blue of 0.9 the fixed palette's main
    // colour. Changing one of them means changing the matching check below.
    first->mainColor = VelmoEngine_Color{0.8f, 0.1f, 0.1f, 1.0f};
    first->secondColor = VelmoEngine_Color{0.1f, 0.7f, 0.2f, 1.0f};
    palette->colorConfig->fixedPalette->mainColor = VelmoEngine_Color{0.2f, 0.3f, 0.9f, 1.0f};
    auto* mediator = corvan::vm::NewObject<Game_LevelTintMediator>(klass("LevelTintMediator"));
    Game_LevelTintMediator_ctor(mediator, nullptr);
    // The view sits in the generic base class, so it is set through a cast to that base. It and
    // the other dependencies must be in place before registration, which already colours the view.
    reinterpret_cast<Game_TypedMediator_1_Object*>(mediator)->m_view = &view->object;
    mediator->levelCounter_k__BackingField = counter;
    mediator->paletteProvider_k__BackingField = palette;
    auto* boardReady = corvan::vm::NewObject<Game_SignalE>(klass("SignalE"));
    Game_SignalE_ctor(boardReady, nullptr);
    auto* solved = corvan::vm::NewObject<Game_LevelSolvedSignal>(klass("LevelSolvedSignal"));
    Game_LevelSolvedSignal_ctor(solved, nullptr);
    mediator->firstSignal_k__BackingField = boardReady;
    mediator->secondSignal_k__BackingField = solved;
    auto colour = [&] { return VelmoEngine_UI_Graphic_get_color_Virtual(graphic); };
    // 60 steps of 0.02 s advance the tweens by 1.2 s, enough for a colour change to finish before
    // it is read.
    auto settle = [] {
        for (int i = 0; i < 60; ++i)
            Game_Tweens_Advance(kPromoPopupStep, nullptr);
    };

    Game_Mediator_OnRegister_Virtual(corvan::vm::AsBase<Game_Mediator>(mediator));
    // No settling comes before these two checks: registration sets the colour directly, while the
    // signals fade to theirs.
    EXPECT_FLOAT_EQ(colour().a, 0.0f);
    EXPECT_FLOAT_EQ(colour().r, 0.8f) << "the palette's main colour, at once";
    // This signal moves the tint to the palette's second colour. The hue changes even though it
    // stays invisible, so the green channel shows that the signal arrived.
    Game_Signal_Dispatch(corvan::vm::AsBase<Game_Signal>(boardReady), nullptr);
    settle();
    EXPECT_FLOAT_EQ(colour().a, 0.0f);
    EXPECT_NEAR(colour().g, 0.7f, 1e-5) << "the second colour";
    Game_Signal_Dispatch(corvan::vm::AsBase<Game_Signal>(solved), nullptr);
    settle();
    EXPECT_FLOAT_EQ(colour().a, 0.0f);

    // A chosen level: the fixed palette's main colour, opaque.
    counter->overrideActive = true;
    Game_Signal_Dispatch(corvan::vm::AsBase<Game_Signal>(solved), nullptr);
    settle();
    EXPECT_NEAR(colour().a, 1.0f, 1e-5);
    EXPECT_NEAR(colour().b, 0.9f, 1e-5);

    // Removed: the signals reach it no more.
    Game_Mediator_OnRemove_Virtual(corvan::vm::AsBase<Game_Mediator>(mediator));
    // With the override off, a mediator that still listened would fade the tint to transparent.
    // The alpha staying at 1 therefore proves that it was unsubscribed.
    counter->overrideActive = false;
    Game_Signal_Dispatch(corvan::vm::AsBase<Game_Signal>(boardReady), nullptr);
    settle();
    EXPECT_NEAR(colour().a, 1.0f, 1e-5);
}
} // namespace
} // namespace game_scene_tests
