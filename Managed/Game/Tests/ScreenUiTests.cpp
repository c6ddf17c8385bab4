// The UI scene's views over real scene objects: the scene source (Content/Scenes/UI.scene) built into objects and
// woken under a first context that binds the game's level keys, as the start-up scene's context does; its context
// mediates the labels and the continue overlay, and the themed button, the tinted graphic and the sliding panel made
// here under its canvas. Taps go the event system's way: the graphic raycaster's hits over the canvas (depths numbered
// by the canvas manager), the click sent to the topmost hit's handler.
#include "Managed/Game/Flow/ContextRows.h"
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/StartupSceneFixture.h"
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"
#include "Tools/ContentBuilder/ScriptObjects.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace game_scene_tests
{
namespace
{
const bool kBindingsInstalled = InstallTextBindings() && InstallCameraBindings();
constexpr uint16_t kScreenUiMainCameraTag = 5;
constexpr int32_t kClick = 4;

// The tween runner's frame time: none, the tests step the tweens themselves.
float NoDeltaTime() { return 0.0f; }

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }
::testing::AssertionResult SameColor(VelmoEngine_Color a, VelmoEngine_Color b)
{
    if (Near(a.r, b.r) && Near(a.g, b.g) && Near(a.b, b.b) && Near(a.a, b.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not (" << b.r << ", " << b.g << ", " << b.b
                                         << ", " << b.a << ")";
}
VelmoEngine_Color WithAlpha(VelmoEngine_Color c, float alpha) { return VelmoEngine_Color{c.r, c.g, c.b, alpha}; }

// A button of the UI scene pressed and released as the event system sends them (pointer down and up to its object),
// with its transform's scale and turn read back.
struct PressedButton
{
    PressedButton(GameObject* object, VmClassRecord* pointerEventData)
        : target(reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(object))),
          transform(reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(object->GetTransformComponent()))),
          eventClass(pointerEventData)
    {
    }
    VelmoEngine_GameObject* target;
    VelmoEngine_Transform* transform;
    VmClassRecord* eventClass;

    void Send(VelmoEngine_EventSystems_HandlerKind kind) const
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(eventClass);
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        EXPECT_TRUE(VelmoEngine_EventSystems_EventDispatch_SendToHandlers(target, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record), kind, nullptr));
    }
    void Down() const { Send(VelmoEngine_EventSystems_HandlerKind_PointerDown); }
    void Up() const { Send(VelmoEngine_EventSystems_HandlerKind_PointerUp); }
    float Scale() const { return VelmoEngine_Transform_get_localScale(transform, nullptr).x; }
    // How far the rotation is from the turn of `degrees` about z (0 when equal; either sign of the quaternion).
    float OffTurn(float degrees) const
    {
        const VelmoEngine_Quaternion q = VelmoEngine_Transform_get_localRotation(transform, nullptr);
        const float half = degrees * 3.14159265f / 360.0f;
        return 1.0f - std::fabs(q.z * std::sin(half) + q.w * std::cos(half));
    }
    static void Advance(float seconds) { Game_Tweens_Advance(seconds, nullptr); }
};

// The view's button, its colour tint off: the tint would fade on the unscaled clock these tests do not keep.
VelmoEngine_UI_Selectable* UntintedButtonOf(Game_ButtonView* view)
{
    VelmoEngine_UI_Selectable* button = Game_ButtonView_get_button(view, nullptr);
    if (button != nullptr)
        VelmoEngine_UI_Selectable_set_transition(button, VelmoEngine_UI_TransitionKind_None, nullptr);
    return button;
}

class ScreenUiTest : public StartupSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        StartupSceneTest::SetUpTestSuite();
        ASSERT_TRUE(kBindingsInstalled);
        ASSERT_TRUE(StartUiTestRuntime());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&NoDeltaTime>());
    }
    void SetUp() override
    {
        StartupSceneTest::SetUp();
        if (UI::GetCanvasManager() == nullptr)
            UI::CreateCanvasManager();
        // The game context's shared keys: the start-up scene, which starts its level 0.
        StartUp();
        counter = reinterpret_cast<Game_LevelCounter*>(Instance("LevelCounter"));
        palette = reinterpret_cast<Game_PaletteProvider*>(Instance("PaletteProvider"));
        ASSERT_NE(counter, nullptr);
        ASSERT_NE(palette, nullptr);
        palette->colorConfig = Palettes();
        // The start-up chose level 0's palette from the scene's set: chosen again from this one.
        Game_PaletteProvider_ChoosePalette(palette, 0, nullptr);
        Game_LevelCounter_Set(counter, 0, nullptr);
    }
    void TearDown() override
    {
        StartupSceneTest::TearDown();
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
        Game_Tweens_Advance(0.0f, nullptr);
    }

    // One palette of four distinct colours (the fixed one of replays is another).
    static Game_ColorConfigContainer* Palettes()
    {
        auto colours = [](float shade) {
            auto* palette = corvan::vm::NewObject<Game_ColorConfig>(GameClass("ColorConfig"));
            palette->mainColor = VelmoEngine_Color{0.9f, 0.2f, shade, 1.0f};
            palette->secondColor = VelmoEngine_Color{0.1f, 0.3f, shade, 1.0f};
            palette->thirdColor = VelmoEngine_Color{0.2f, 0.8f, shade, 1.0f};
            palette->fourthColor = VelmoEngine_Color{0.7f, 0.6f, shade, 1.0f};
            return palette;
        };
        auto* config = reinterpret_cast<Game_ColorConfigContainer*>(corvan::vm::AllocateManagedObject(GameClass("ColorConfigContainer")));
        auto* list = GameTests_PaletteLists_NewList(nullptr);
        System_Collections_Generic_List_1_Object_Add(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list), &colours(0.4f)->object, nullptr);
        config->palettes = list;
        config->fixedPalette = colours(0.5f);
        return config;
    }
    static const TypeDescriptor* GameType(const char* name) { return GameClass(name)->byval_arg; }
    Game_AppContext* FirstContext() const { return Context(); }
    CorvanObject* Instance(const char* name) const { return game::flow::InstanceOf(FirstContext(), GameType(name)); }
    void Dispatch(const char* signal) const { Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(Instance(signal)), nullptr); }

    // The UI scene loaded and its button object `name` pressed through its pointer handlers; `button` its view's
    // button, untinted, interactable at scale 1 (null, with the failure, otherwise).
    std::unique_ptr<PressedButton> LoadPressableButton(const char* name, const char* viewClass, VelmoEngine_UI_Selectable*& button)
    {
        GameObject* object = LoadUiScene()[name];
        auto* view = object != nullptr ? ScriptOf<Game_ButtonView>(object, viewClass) : nullptr;
        button = view != nullptr ? UntintedButtonOf(view) : nullptr;
        if (button == nullptr || !VelmoEngine_UI_Selectable_IsInteractable_Virtual(button))
        {
            ADD_FAILURE() << name << " has no interactable button";
            return nullptr;
        }
        auto pressed = std::make_unique<PressedButton>(object, ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        EXPECT_NEAR(pressed->Scale(), 1.0f, 1e-5f);
        return pressed;
    }

    // Every sprite a content file refers to (@"Sprites/..."), once each.
    static std::vector<std::string> SpritePathsOf(const char* file)
    {
        std::ifstream in(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + file);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        std::vector<std::string> paths;
        const std::string mark = "@\"Sprites/";
        for (size_t at = source.find(mark); at != std::string::npos; at = source.find(mark, at + 1))
        {
            const size_t end = source.find('"', at + 2);
            const std::string path = source.substr(at + 2, end - at - 2);
            if (end != std::string::npos && std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(path);
        }
        return paths;
    }

    // The UI scene's source built into objects (the built-in font stands in as a static one) and its roots woken.
    std::map<std::string, GameObject*> LoadUiScene()
    {
        Font* font = Make<Font>();
        MakeStaticTestFont(*font, 16);
        made.push_back(font->GetInstanceID());
        BuildSetWriter writer;
        dynamic_array<Object*> built(kMemTempAlloc);
        ContentObjects objects;
        objects.Add("Fonts/Arial", *font);
        // The scene's pictures (the menu's icons and panel) as blank sprites: these tests look at what the views do,
        // not at what they draw.
        for (const std::string& path : SpritePathsOf("Scenes/UI.scene"))
        {
            Sprite* sprite = Make<Sprite>();
            made.push_back(sprite->GetInstanceID());
            objects.Add(path, *sprite);
        }
        ObjectTreeTarget target{writer, "level1", nullptr, built, objects};
        GameManager* scripting = GameManagerInSlot(kMonoManagerSlot);
        {
            ScriptContentScope scope(manager);  // the script components get their instances and fields
            EXPECT_TRUE(BuildObjectTreeFile(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES"), "Scenes/UI.scene", target));
        }
        SetGameManagerInSlot(kMonoManagerSlot, scripting);
        std::map<std::string, GameObject*> all;
        std::vector<GameObject*> roots;
        for (Object* object : built)
        {
            if (!object->Is<GameObject>())
            {
                if (object->Is<MonoScript>())
                    made.push_back(object->GetInstanceID());
                continue;
            }
            auto* go = static_cast<GameObject*>(object);
            all[go->GetObjectName()] = go;
            if (static_cast<Transform*>(go->GetTransformComponent())->GetParent() == nullptr)
                roots.push_back(go);
        }
        // Nor a keyboard: the back key's listener stays still.
        if (auto backKey = all.find("Back Key"); backKey != all.end())
            if (ZiviDozavadod* listener = BehaviourOf(backKey->second, "BackKeyPopupView"))
                listener->SetEnabled(false);
        for (GameObject* root : roots)
        {
            nodes.push_back(root->GetInstanceID());
            // The canvas's rectangle: the reference screen, its lower left corner at the screen's.
            auto* rect = static_cast<UI::RectTransform*>(root->GetTransformComponent());
            rect->SetSizeDelta(Vector2f(375.0f, 667.0f));
            rect->SetLocalTRS(Vector3f(187.5f, 333.5f, 0.0f), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            // The canvas scaler reads the screen, which these tests have none of: the canvas's rectangle is the reference.
            if (ZiviDozavadod* scaler = BehaviourOf(root, "CanvasScaler"))
                scaler->SetEnabled(false);
            // Built active with their components attached quietly: woken now, the context root first.
            root->Deactivate(0);
            root->Activate();
            // Nor a pointer device: the event system the scene's input added stays still; taps go the way Tap goes.
            for (const char* reading : {"EventSystem", "StandaloneInputModule"})
                if (ZiviDozavadod* behaviour = BehaviourOf(root, reading))
                    behaviour->SetEnabled(false);
        }
        {
            NonFatalExceptions nonFatal;
            CapturedLog log;
            Frame();
            for (const CapturedLog::Entry& entry : log.entries)
                ADD_FAILURE() << entry.message;
        }
        return all;
    }
    // The script component of the class on the object, or null.
    static ZiviDozavadod* BehaviourOf(GameObject* go, const char* className)
    {
        for (size_t i = 0; i < go->GetComponentCount(); ++i)
            if (Velmo::Component* component = go->GetComponentAtIndex(i); component->Is<ZiviDozavadod>())
            {
                auto* behaviour = static_cast<ZiviDozavadod*>(component);
                if (behaviour->Instance() != nullptr && strcmp(behaviour->Instance()->klass->name, className) == 0)
                    return behaviour;
            }
        return nullptr;
    }
    // Its managed instance.
    template <typename T>
    static T* ScriptOf(GameObject* go, const char* className)
    {
        ZiviDozavadod* behaviour = BehaviourOf(go, className);
        return behaviour != nullptr ? reinterpret_cast<T*>(behaviour->Instance()) : nullptr;
    }
    static std::string TextOf(VelmoEngine_UI_Text* text)
    {
        ManagedStringHeader* value = VelmoEngine_UI_Text_get_text_Virtual(text);
        return value != nullptr ? corvan::vm::StringToUtf8(value) : std::string("null");
    }
    static VelmoEngine_Color ColorOf(void* graphic) { return VelmoEngine_UI_Graphic_get_color_Virtual(reinterpret_cast<VelmoEngine_UI_Graphic*>(graphic)); }
    // Steps the running tweens by whole 0.05 s frames.
    static void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            Game_Tweens_Advance(0.05f, nullptr);
    }
    // The main camera: orthographic, size 5, 375 x 667 pixels.
    void MainCamera()
    {
        GameObject* go = Node("Main Camera");
        go->SetTag(kScreenUiMainCameraTag);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        Camera* camera = static_cast<Camera*>(AddComponents(*go, Camera::GetTypeRecordStatic(), nullptr, nullptr));
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(5.0f);
        camera->AssignTargetSize(375, 667);
        camera->ResetAspect();
        go->Activate();
    }
    // A tap at the screen point the event system's way: the canvas's graphic hits, topmost first, and the click sent
    // to the first of them (or its nearest parent) that handles clicks. Returns the object that took it, or null.
    VelmoEngine_GameObject* Tap(GameObject* canvasObject, float x, float y)
    {
        UI::GetCanvasManager()->UpdateAllCanvasBatches();
        auto* canvas = reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(canvasObject->FindComponent<UI::Canvas>()));
        System_Collections_Generic_List_1_Object* graphics = VelmoEngine_UI_GraphicTable_GraphicsOf(canvas, nullptr);
        auto* hits = reinterpret_cast<System_Collections_Generic_List_1_Object*>(System_Activator_CreateInstance(
            reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(graphics->object.klass->byval_arg)), nullptr));
        VelmoEngine_UI_GraphicRaycaster_RaycastGraphics(canvas, nullptr, VelmoEngine_Vector2{x, y}, graphics, hits, nullptr);
        if (System_Collections_Generic_List_1_Object_get_Count(hits, nullptr) == 0)
            return nullptr;
        auto* top = reinterpret_cast<VelmoEngine_Component*>(System_Collections_Generic_List_1_Object_get_Item(hits, 0, nullptr));
        VelmoEngine_GameObject* target = VelmoEngine_EventSystems_EventDispatch_FindHandlerTarget(
            VelmoEngine_Component_get_gameObject(top, nullptr), static_cast<VelmoEngine_EventSystems_HandlerKind>(kClick), nullptr);
        if (target == nullptr)
            return nullptr;
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pressStartPosition = VelmoEngine_Vector2{x, y};
        VelmoEngine_EventSystems_EventDispatch_SendToHandlers(target, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record),
                                                              static_cast<VelmoEngine_EventSystems_HandlerKind>(kClick), nullptr);
        return target;
    }

    // An inactive UI element under the parent: a rect transform of the size at the position from the parent's centre
    // and a canvas renderer; the scripts added next wake with it.
    GameObject* Element(const char* name, GameObject* parent, Vector2f size, Vector2f position = Vector2f(0.0f, 0.0f))
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetSizeDelta(size);
        rect->SetParent(static_cast<Transform*>(parent->GetTransformComponent()), Transform::kLocalPositionStays);
        rect->SetAnchoredPosition(position);
        go->AttachComponentQuiet(Make<UI::CanvasRenderer>());
        return go;
    }
    template <typename T>
    T* AddUi(GameObject* go, const char* className, const char* namespaze = "Game")
    {
        return Managed<T>(Attach(*go, className, namespaze));
    }
    // A button without a colour transition (its fades would run on the unscaled clock these tests do not keep).
    void AddButton(GameObject* go)
    {
        auto* button = AddUi<VelmoEngine_UI_Selectable>(go, "Button", "VelmoEngine.UI");
        VelmoEngine_UI_Selectable_set_transition(button, VelmoEngine_UI_TransitionKind_None, nullptr);
    }

    Game_LevelCounter* counter = nullptr;
    Game_PaletteProvider* palette = nullptr;
};
} // namespace

// Counter 0 shows "1"; the labels follow the counter; the small label shows only on the stepper's change (in the
// third colour) and goes again when the next board is ready, while the title stays in the main colour.
TEST_F(ScreenUiTest, TheUiScenesLabelsShowTheCountersLevelOneBasedAndFadeOnTheirSignals)
{
    std::map<std::string, GameObject*> scene = LoadUiScene();
    auto* title = ScriptOf<Game_LevelTitleView>(scene["Level Title"], "LevelTitleView");
    auto* label = ScriptOf<Game_LevelLabelView>(scene["Level Label"], "LevelLabelView");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(ScriptOf<Game_LevelTitleMediator>(scene["Level Title"], "LevelTitleMediator"), nullptr) << "the UI scene's context mediates the title";
    ASSERT_NE(ScriptOf<Game_ContinueOverlayMediator>(scene["Continue Overlay"], "ContinueOverlayMediator"), nullptr);
    EXPECT_EQ(TextOf(title->label), "1");
    EXPECT_EQ(TextOf(label->label), "Level 1");
    const VelmoEngine_Color main = Game_PaletteProvider_GetMainColor(palette, nullptr);
    const VelmoEngine_Color third = Game_PaletteProvider_GetThirdColor(palette, nullptr);
    EXPECT_TRUE(SameColor(ColorOf(title->label), WithAlpha(main, 1.0f)));
    EXPECT_TRUE(SameColor(ColorOf(label->label), WithAlpha(main, 0.0f))) << "the small label starts hidden";

    Game_LevelCounter_Set(counter, 11, nullptr);
    EXPECT_EQ(TextOf(title->label), "12");
    EXPECT_EQ(TextOf(label->label), "Level 12");

    Dispatch("LevelSteppedSignal");
    Run(0.3f);
    EXPECT_TRUE(SameColor(ColorOf(label->label), WithAlpha(main, 0.0f))) << "the small label's fade waits 0.375 s";
    Run(0.6f);
    EXPECT_TRUE(SameColor(ColorOf(label->label), WithAlpha(third, 1.0f)));
    EXPECT_TRUE(SameColor(ColorOf(title->label), WithAlpha(third, 1.0f)));
    Dispatch("SignalE");
    Run(1.0f);
    EXPECT_TRUE(SameColor(ColorOf(label->label), WithAlpha(main, 0.0f)));
    EXPECT_TRUE(SameColor(ColorOf(title->label), WithAlpha(main, 1.0f)));
}

// A chosen level replayed (the counter's override): the title starts at alpha 0 and stays there on both signals; the
// small label stays hidden.
TEST_F(ScreenUiTest, WhileAChosenLevelIsReplayedBothLabelsStayHidden)
{
    Game_LevelCounter_SetOverride(counter, 3, nullptr);
    std::map<std::string, GameObject*> scene = LoadUiScene();
    auto* title = ScriptOf<Game_LevelTitleView>(scene["Level Title"], "LevelTitleView");
    auto* label = ScriptOf<Game_LevelLabelView>(scene["Level Label"], "LevelLabelView");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(TextOf(title->label), "4");
    for (const char* signal : {"", "LevelSteppedSignal", "SignalE"})
    {
        SCOPED_TRACE(signal);
        if (*signal != '\0')
            Dispatch(signal);
        Run(1.0f);
        EXPECT_EQ(ColorOf(title->label).a, 0.0f);
        EXPECT_EQ(ColorOf(label->label).a, 0.0f);
    }
}

// Playing, the overlay lets taps through; solved, it takes one: the first tap clears its touch target, so a second
// quick tap reaches nothing and the level advances once, from the tapped point. Its colour tweens keep its alpha.
TEST_F(ScreenUiTest, TwoQuickTapsOnTheSolvedOverlayAdvanceTheLevelOnce)
{
    MainCamera();
    std::map<std::string, GameObject*> scene = LoadUiScene();
    GameObject* canvas = scene["UI"];
    auto* overlay = ScriptOf<Game_ContinueOverlay>(scene["Continue Overlay"], "ContinueOverlay");
    ASSERT_NE(overlay, nullptr);
    int32_t nextLevels = 0;
    auto* probe = game_tests::Make<GameTests_Signals_Probe>(game_tests::FixtureClassIn("GameTests.Signals", "Probe"));
    Game_Signal_AddListener(reinterpret_cast<Game_Signal*>(Instance("NextLevelSignal")),
                            game_tests::Callback<System_Action>(ClassIn("mscorlib", "System", "Action"), &probe->object, "OnPlain"), nullptr);
    game_fixtures::TakeLog();
    EXPECT_FALSE(Game_ContinueOverlay_get_touchTarget(overlay, nullptr));
    EXPECT_EQ(Tap(canvas, 100.0f, 300.0f), nullptr) << "while a level is played the overlay lets taps through";

    Dispatch("LevelSolvedSignal");
    Run(1.0f);
    EXPECT_TRUE(SameColor(ColorOf(overlay->graphic), WithAlpha(Game_PaletteProvider_GetFourthColor(palette, nullptr), 0.0f)))
        << "the colour changes, the alpha stays";
    ASSERT_NE(Tap(canvas, 100.0f, 300.0f), nullptr);
    EXPECT_EQ(Tap(canvas, 100.0f, 300.0f), nullptr) << "the second quick tap reaches nothing";
    nextLevels = int32_t(game_fixtures::TakeLog().size());
    EXPECT_EQ(nextLevels, 1);
    EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 1);
    auto* origin = reinterpret_cast<Game_EffectOrigin*>(Instance("EffectOrigin"));
    const VelmoEngine_Vector3 world =
        VelmoEngine_Camera_ScreenToWorldPoint(VelmoEngine_Camera_get_main(nullptr), VelmoEngine_Vector3{100.0f, 300.0f, 0.0f}, nullptr);
    EXPECT_FLOAT_EQ(origin->x, world.x);
    EXPECT_FLOAT_EQ(origin->y, world.y);

    Dispatch("SignalE");
    Run(1.0f);
    EXPECT_FALSE(Game_ContinueOverlay_get_touchTarget(overlay, nullptr));
    EXPECT_TRUE(SameColor(ColorOf(overlay->graphic), WithAlpha(Game_PaletteProvider_GetSecondColor(palette, nullptr), 0.0f)));
}

// Expanded (the menu open), a tap only collapses the overlay and closes the menu: the counter stays, no next level.
TEST_F(ScreenUiTest, ATapOnTheExpandedOverlayOnlyCollapsesItAndClosesTheMenu)
{
    MainCamera();
    std::map<std::string, GameObject*> scene = LoadUiScene();
    GameObject* canvas = scene["UI"];
    auto* overlay = ScriptOf<Game_ContinueOverlay>(scene["Continue Overlay"], "ContinueOverlay");
    auto* mediator = ScriptOf<Game_ContinueOverlayMediator>(scene["Continue Overlay"], "ContinueOverlayMediator");
    ASSERT_NE(mediator, nullptr);
    auto* menu = mediator->expandSignal_k__BackingField;
    ASSERT_NE(menu, nullptr);
    auto* probe = game_tests::Make<GameTests_Signals_Probe>(game_tests::FixtureClassIn("GameTests.Signals", "Probe"));
    Game_Signal1_1_Boolean_AddListener(menu, game_tests::Callback<System_Action_1_Boolean>(menu->m_listener->object.klass, &probe->object, "OnFlag"), nullptr);
    Game_Signal_AddListener(reinterpret_cast<Game_Signal*>(Instance("NextLevelSignal")),
                            game_tests::Callback<System_Action>(ClassIn("mscorlib", "System", "Action"), &probe->object, "OnPlain"), nullptr);
    Dispatch("LevelSolvedSignal");
    Game_Signal1_1_Boolean_Dispatch(menu, true, nullptr);
    Run(0.5f);
    EXPECT_TRUE(Game_ContinueOverlay_get_expanded(overlay, nullptr));
    EXPECT_FLOAT_EQ(ColorOf(overlay->graphic).a, overlay->expandedAlpha);
    game_fixtures::TakeLog();

    ASSERT_NE(Tap(canvas, 200.0f, 400.0f), nullptr);
    EXPECT_FALSE(Game_ContinueOverlay_get_expanded(overlay, nullptr));
    EXPECT_EQ(game_fixtures::TakeLog(), std::vector<std::string>{"flag#0:false"}) << "the menu closes; no next level";
    EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 0);
    Run(0.5f);
    EXPECT_EQ(ColorOf(overlay->graphic).a, 0.0f);
    EXPECT_EQ(Tap(canvas, 200.0f, 400.0f), nullptr) << "collapsed, the overlay lets taps through again";
}
// A touch area over a button shows nothing and takes the tap the button would have had; without it the button gets it.
TEST_F(ScreenUiTest, ATouchAreaOverAButtonDrawsNothingAndBlocksTheButton)
{
    std::map<std::string, GameObject*> scene = LoadUiScene();
    GameObject* canvas = scene["UI"];
    GameObject* button = Element("Button", canvas, Vector2f(120.0f, 60.0f));
    AddUi<VelmoEngine_UI_ImageGraphic>(button, "ImageGraphic", "VelmoEngine.UI");
    AddButton(button);
    button->Activate();
    GameObject* area = Element("Touch Area", canvas, Vector2f(120.0f, 60.0f));
    auto* touchArea = AddUi<Game_TouchArea>(area, "TouchArea");
    area->Activate();
    EXPECT_TRUE(VelmoEngine_UI_Graphic_get_raycastTarget_Virtual(corvan::vm::AsBase<VelmoEngine_UI_Graphic>(touchArea)));
    EXPECT_TRUE(SameColor(ColorOf(touchArea), VelmoEngine_Color{1.0f, 1.0f, 1.0f, 1.0f}));

    auto* vh = corvan::vm::NewObject<VelmoEngine_UI_VertexHelper>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "VertexHelper"));
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{0, 0, 0}, VelmoEngine_Color32{255, 255, 255, 255}, VelmoEngine_Vector2{0, 0}, nullptr);
    VelmoEngine_UI_Graphic_OnPopulateMesh_VelmoEngine_UI_VertexHelper_Virtual(corvan::vm::AsBase<VelmoEngine_UI_Graphic>(touchArea), vh);
    EXPECT_EQ(vh->m_VertexCount, 0) << "the touch area's mesh stays empty";

    EXPECT_EQ(Tap(canvas, 187.5f, 333.5f), nullptr) << "the touch area takes the tap";
    static_cast<Behaviour*>(BehaviourOf(area, "TouchArea"))->SetEnabled(false);
    EXPECT_EQ(reinterpret_cast<CorvanObject*>(Tap(canvas, 187.5f, 333.5f)), ScriptingWrapperForObject(button)) << "without it the button gets the tap";
}

// A themed button starts in the main colour with its own alpha, is switched off while the next level comes and on when
// its board is ready (unless kept disabled), and tints to the third colour on a win, its alpha kept throughout.
TEST_F(ScreenUiTest, AThemedButtonFollowsTheLevelsSignalsKeepingItsAlphaAndAKeptDisabledOneStaysOff)
{
    std::map<std::string, GameObject*> scene = LoadUiScene();
    const VelmoEngine_Color main = Game_PaletteProvider_GetMainColor(palette, nullptr);
    const VelmoEngine_Color third = Game_PaletteProvider_GetThirdColor(palette, nullptr);
    for (bool keepDisabled : {false, true})
    {
        SCOPED_TRACE(keepDisabled);
        GameObject* go = Element(keepDisabled ? "Kept" : "Themed", scene["UI"], Vector2f(80.0f, 40.0f));
        auto* image = AddUi<VelmoEngine_UI_ImageGraphic>(go, "ImageGraphic", "VelmoEngine.UI");
        AddButton(go);
        auto* view = AddUi<Game_ThemedButtonView>(go, "ThemedButtonView");
        view->graphic = corvan::vm::AsBase<VelmoEngine_UI_Graphic>(image);
        view->keepDisabled = keepDisabled;
        VelmoEngine_UI_Graphic_set_color_Virtual(view->graphic, VelmoEngine_Color{1.0f, 1.0f, 1.0f, 0.5f});
        go->Activate();
        Frame();
        ASSERT_NE(ScriptOf<Game_ThemedButtonMediator>(go, "ThemedButtonMediator"), nullptr) << "mediated by the UI scene's context";
        EXPECT_TRUE(SameColor(ColorOf(image), WithAlpha(main, 0.5f)));
        VelmoEngine_UI_Selectable* control = Game_ButtonView_get_button(corvan::vm::AsBase<Game_ButtonView>(view), nullptr);
        ASSERT_NE(control, nullptr);

        Dispatch("NextLevelSignal");
        EXPECT_FALSE(VelmoEngine_UI_Selectable_get_interactable(control, nullptr));
        Dispatch("LevelSolvedSignal");
        Run(1.0f);
        EXPECT_TRUE(SameColor(ColorOf(image), WithAlpha(third, 0.5f)));
        Dispatch("SignalE");
        EXPECT_EQ(VelmoEngine_UI_Selectable_get_interactable(control, nullptr), !keepDisabled);
        Run(1.0f);
        EXPECT_TRUE(SameColor(ColorOf(image), WithAlpha(main, 0.5f)));
    }
}

// The tinted graphic takes the third colour; hidden it fades out over 1 s, shown it is at alpha 1 at once.
TEST_F(ScreenUiTest, TheTintedGraphicFadesOutAndShowsAtOnce)
{
    std::map<std::string, GameObject*> scene = LoadUiScene();
    GameObject* go = Element("Tint", scene["UI"], Vector2f(80.0f, 40.0f));
    auto* image = AddUi<VelmoEngine_UI_ImageGraphic>(go, "ImageGraphic", "VelmoEngine.UI");
    auto* view = AddUi<Game_TintedGraphicView>(go, "TintedGraphicView");
    go->Activate();
    Frame();
    auto* mediator = ScriptOf<Game_TintedGraphicMediator>(go, "TintedGraphicMediator");
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(view->graphic, corvan::vm::AsBase<VelmoEngine_UI_Graphic>(image)) << "its own object's graphic";
    const VelmoEngine_Color third = Game_PaletteProvider_GetThirdColor(palette, nullptr);
    EXPECT_TRUE(SameColor(ColorOf(image), third));
    Game_Signal1_1_Boolean_Dispatch(mediator->visibilitySignal_k__BackingField, false, nullptr);
    Run(0.5f);
    EXPECT_GT(ColorOf(image).a, 0.0f);
    EXPECT_LT(ColorOf(image).a, 1.0f);
    Run(0.6f);
    EXPECT_EQ(ColorOf(image).a, 0.0f);
    Game_Signal1_1_Boolean_Dispatch(mediator->visibilitySignal_k__BackingField, true, nullptr);
    EXPECT_TRUE(SameColor(ColorOf(image), WithAlpha(third, 1.0f))) << "at once, no tween";
}

// The sliding panel starts at its hidden anchor; the menu's signal slides it in (fading its group in) and out; a
// second show jumps back to the hidden place and slides again.
TEST_F(ScreenUiTest, TheSlidingPanelStartsHiddenAndEachShowStartsFromTheHiddenPlace)
{
    std::map<std::string, GameObject*> scene = LoadUiScene();
    GameObject* anchor = Element("Hidden", scene["UI"], Vector2f(10.0f, 10.0f), Vector2f(0.0f, -400.0f));
    anchor->Activate();
    GameObject* go = Element("Panel", scene["UI"], Vector2f(200.0f, 100.0f), Vector2f(0.0f, 50.0f));
    UI::CanvasGroup* nativeGroup = Make<UI::CanvasGroup>();
    go->AttachComponentQuiet(nativeGroup);
    auto* panel = AddUi<Game_SlidingPanel>(go, "SlidingPanel");
    panel->hiddenAnchor = reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(anchor->GetTransformComponent()));
    panel->canvasGroup = reinterpret_cast<VelmoEngine_CanvasGroup*>(ScriptingWrapperForObject(nativeGroup));
    go->Activate();
    Frame();
    auto* mediator = ScriptOf<Game_SlidingPanelMediator>(go, "SlidingPanelMediator");
    ASSERT_NE(mediator, nullptr);
    auto y = [&] { return VelmoEngine_Transform_get_position(panel->panel, nullptr).y; };
    const float hidden = panel->hiddenPosition.y;
    const float shown = panel->shownPosition.y;
    ASSERT_LT(hidden, shown - 100.0f);
    EXPECT_FLOAT_EQ(y(), hidden) << "hidden after Start";

    auto* menu = mediator->showSignal_k__BackingField;
    Game_Signal1_1_Boolean_Dispatch(menu, true, nullptr);
    Run(0.1f);
    const float partway = y();
    EXPECT_GT(partway, hidden);
    Game_Signal1_1_Boolean_Dispatch(menu, true, nullptr);
    EXPECT_FLOAT_EQ(y(), hidden) << "a second show starts again from the hidden place";
    Run(0.3f);
    EXPECT_NEAR(y(), shown, 1e-3f);
    EXPECT_NEAR(nativeGroup->GetAlpha(), 1.0f, 1e-4f);
    Game_Signal1_1_Boolean_Dispatch(menu, false, nullptr);
    Run(0.3f);
    EXPECT_NEAR(y(), hidden, 1e-3f);
    EXPECT_NEAR(nativeGroup->GetAlpha(), 0.0f, 1e-4f);
}

// The scene's menu: its toggle opens the panel (sliding in from beyond the left edge, fading in) and closes it again,
// and the panel's back-key state is set exactly while it is open, so the back key then presses the toggle.
TEST_F(ScreenUiTest, TheMenuToggleOpensAndClosesThePanelWhoseBackKeyStateFollowsIt)
{
    std::map<std::string, GameObject*> scene = LoadUiScene();
    auto* toggle = ScriptOf<Game_ToggleButtonMediator>(scene["Menu Toggle"], "ToggleButtonMediator");
    auto* toggleView = ScriptOf<Game_ToggleButtonView>(scene["Menu Toggle"], "ToggleButtonView");
    auto* panel = ScriptOf<Game_SlidingPanel>(scene["Menu Panel"], "SlidingPanel");
    auto* state = ScriptOf<Game_BackKeyPanelState>(scene["Menu Panel"], "BackKeyPanelState");
    auto* backKey = ScriptOf<Game_BackKeyPopupView>(scene["Back Key"], "BackKeyPopupView");
    ASSERT_NE(toggle, nullptr) << "the toggle is mediated";
    ASSERT_NE(toggleView, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(backKey, nullptr);
    EXPECT_EQ(reinterpret_cast<CorvanObject*>(backKey->panelState), &state->object);
    ASSERT_NE(ScriptOf<Game_SlidingPanelMediator>(scene["Menu Panel"], "SlidingPanelMediator"), nullptr) << "the panel is mediated";
    auto x = [&] { return VelmoEngine_Transform_get_position(panel->panel, nullptr).x; };
    ASSERT_LT(panel->hiddenPosition.x, panel->shownPosition.x - 60.0f) << "it hides beyond the left edge";
    EXPECT_FLOAT_EQ(x(), panel->hiddenPosition.x);
    EXPECT_FALSE(state->flag);
    EXPECT_FLOAT_EQ(VelmoEngine_CanvasGroup_get_alpha(panel->canvasGroup, nullptr), 0.0f);

    struct Step
    {
        bool open;
    };
    for (const Step step : {Step{true}, Step{false}, Step{true}})
    {
        Game_ToggleButtonMediator_OnClicked(toggle, nullptr);
        EXPECT_EQ(toggleView->on, step.open);
        EXPECT_EQ(state->flag, step.open) << "set at once, before the slide ends";
        Run(0.5f);
        EXPECT_NEAR(x(), step.open ? panel->shownPosition.x : panel->hiddenPosition.x, 1e-3f);
        EXPECT_NEAR(VelmoEngine_CanvasGroup_get_alpha(panel->canvasGroup, nullptr), step.open ? 1.0f : 0.0f, 1e-4f);
    }
}
// Neither a press nor a release starts or completes anything while the button is not interactable; interactable
// again, a release brings the scale back to 1. `pressScale` is where the scale was left, `restingTurn` the turn.
void ExpectNoFeedbackWhileNotInteractable(const PressedButton& pressed, VelmoEngine_UI_Selectable* button, float pressScale, float restingTurn)
{
    VelmoEngine_UI_Selectable_set_interactable(button, false, nullptr);
    pressed.Up();
    PressedButton::Advance(0.4f);
    EXPECT_NEAR(pressed.Scale(), pressScale, 1e-5f);
    EXPECT_LT(pressed.OffTurn(restingTurn), 1e-5f) << "not turned back to the identity";
    VelmoEngine_UI_Selectable_set_interactable(button, true, nullptr);
    pressed.Up();
    PressedButton::Advance(0.4f);
    EXPECT_NEAR(pressed.Scale(), 1.0f, 1e-5f);
    VelmoEngine_UI_Selectable_set_interactable(button, false, nullptr);
    pressed.Down();
    PressedButton::Advance(0.1f);
    EXPECT_NEAR(pressed.Scale(), 1.0f, 1e-5f);
}

// A press pops the button to `scale` in 0.05 s: half way through, on the default ease (out-quad), 0.75 of the way.
void ExpectPopTo(const PressedButton& pressed, float scale)
{
    pressed.Down();
    PressedButton::Advance(0.025f);
    EXPECT_NEAR(pressed.Scale(), 1.0f + (scale - 1.0f) * 0.75f, 1e-3f) << "half way through 0.05 s";
    PressedButton::Advance(0.03f);
    EXPECT_NEAR(pressed.Scale(), scale, 1e-5f);
}

// A press during a release completes the release first (back to 1 and turned to `releasedTurn` at once), then pops.
void ExpectAPressToCompleteARelease(const PressedButton& pressed, float releasedTurn, float scale)
{
    pressed.Up();
    PressedButton::Advance(0.05f);
    EXPECT_GT(pressed.OffTurn(releasedTurn), 1e-3f) << "turning again from the identity";
    pressed.Down();
    EXPECT_NEAR(pressed.Scale(), 1.0f, 1e-5f);
    EXPECT_LT(pressed.OffTurn(releasedTurn), 1e-5f);
    PressedButton::Advance(0.06f);
    EXPECT_NEAR(pressed.Scale(), scale, 1e-5f);
}

// The toggle's press and release: a pop to 1.5 in 0.05 s, then back to 1 in 0.2 s while it turns from the identity
// to -90 degrees about z, each completing the running one first; nothing while the button is not interactable.
TEST_F(ScreenUiTest, TheMenuTogglePopsWhilePressedAndTurnsAQuarterOnItsRelease)
{
    VelmoEngine_UI_Selectable* button = nullptr;
    const std::unique_ptr<PressedButton> toggle = LoadPressableButton("Menu Toggle", "ToggleButtonView", button);
    ASSERT_NE(toggle, nullptr);
    const PressedButton& pressed = *toggle;
    auto advance = &PressedButton::Advance;
    ExpectPopTo(pressed, 1.5f);

    pressed.Up();
    EXPECT_LT(pressed.OffTurn(0.0f), 1e-5f) << "the turn starts from the identity";
    advance(0.1f);
    EXPECT_NEAR(pressed.Scale(), 1.125f, 1e-3f);
    EXPECT_LT(pressed.OffTurn(-67.5f), 1e-4f) << "0.75 of the quarter turn, clockwise";
    advance(0.11f);
    EXPECT_NEAR(pressed.Scale(), 1.0f, 1e-5f);
    EXPECT_LT(pressed.OffTurn(-90.0f), 1e-5f);

    ExpectAPressToCompleteARelease(pressed, -90.0f, 1.5f);
    ExpectNoFeedbackWhileNotInteractable(pressed, button, 1.5f, -90.0f);
}

// The share button's press and release: a pop to 1.25 in 0.05 s, then back to 1 in 0.35 s while it makes a whole
// turn about z (added about its own axes: the shortest way to 360 degrees would not turn at all), each completing the
// running one first; nothing while the button is not interactable.
TEST_F(ScreenUiTest, TheShareButtonPopsWhilePressedAndTurnsAWholeTurnOnItsRelease)
{
    VelmoEngine_UI_Selectable* button = nullptr;
    const std::unique_ptr<PressedButton> share = LoadPressableButton("Share Button", "ShareButtonView", button);
    ASSERT_NE(share, nullptr);
    const PressedButton& pressed = *share;
    auto advance = &PressedButton::Advance;
    ExpectPopTo(pressed, 1.25f);

    pressed.Up();
    EXPECT_LT(pressed.OffTurn(0.0f), 1e-5f) << "the turn starts from the identity";
    advance(0.0875f);
    EXPECT_NEAR(pressed.Scale(), 1.25f - 0.25f * 0.4375f, 1e-3f) << "a quarter of 0.35 s: 0.4375 of the way";
    EXPECT_LT(pressed.OffTurn(157.5f), 1e-4f) << "0.4375 of the whole turn, anticlockwise";
    advance(0.0875f);
    EXPECT_NEAR(pressed.Scale(), 1.0625f, 1e-3f);
    EXPECT_LT(pressed.OffTurn(270.0f), 1e-4f) << "three quarters round at half time";
    advance(0.18f);
    EXPECT_NEAR(pressed.Scale(), 1.0f, 1e-5f);
    EXPECT_LT(pressed.OffTurn(0.0f), 1e-5f) << "all the way round";

    // All the way round at once.
    ExpectAPressToCompleteARelease(pressed, 0.0f, 1.25f);
    ExpectNoFeedbackWhileNotInteractable(pressed, button, 1.25f, 0.0f);
}
} // namespace game_scene_tests
