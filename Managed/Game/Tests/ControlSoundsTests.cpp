// The click and pointer sounds of UI controls over real game objects: a button's click and a selectable's press play
// the clip once through the source, at volume scale 1. The source's one-shots are recorded here in place of the
// audio module.
#include "Managed/Game/Tests/GameSceneTestSupport.h"
#include "Managed/Game/Tests/OneShotRecorder.h"

#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/CanvasRenderer.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace game_scene_tests
{
namespace
{
using game_tests::OneShot;
using game_tests::OneShots;
using game_tests::RecordedOneShot;

// Before the runtime starts: the canvas renderer's calls come from a registrar the start runs.
const bool kCanvasBindingsInstalled = InstallCanvasBindings();

// The selectable's tint fades step by the unscaled frame time.
float UnscaledDeltaTime() { return 0.02f; }

class ControlSoundsTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(kCanvasBindingsInstalled);
        ASSERT_TRUE(StartGameScriptingRuntime());
        RegisterInternalCallList();
        EmbedApiAddInternalCall("VelmoEngine.AudioSource::PlayOneShot(VelmoEngine.AudioClip,System.Single)",
                                corvan::vm::InternalCallOf<&RecordedOneShot>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&UnscaledDeltaTime>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        OneShots().clear();
        source = corvan::vm::AllocateManagedObject(ClassIn("VelmoEngine", "VelmoEngine", "AudioSource"));
        clip = corvan::vm::AllocateManagedObject(ClassIn("VelmoEngine", "VelmoEngine", "AudioClip"));
    }

    // An active control of the UI package's class over a plain graphic, with the sound behaviour of the class beside
    // it, given the test's source and clip before it wakes.
    template <class Sound>
    std::pair<VelmoEngine_UI_Selectable*, ZiviDozavadod*> Control(const char* controlClass, const char* soundClass)
    {
        GameObject* go = Node("Control");
        AddNative<UI::CanvasRenderer>(*go);
        Attach(*go, "UiTestGraphic");
        ZiviDozavadod* control = Attach(*go, controlClass, "VelmoEngine.UI");
        ZiviDozavadod* sound = Attach(*go, soundClass, "Game");
        auto* managed = Managed<Sound>(sound);
        managed->source = reinterpret_cast<VelmoEngine_AudioSource*>(source);
        managed->clip = reinterpret_cast<VelmoEngine_AudioClip*>(clip);
        go->Activate();
        return {Managed<VelmoEngine_UI_Selectable>(control), sound};
    }
    static VelmoEngine_EventSystems_PointerEventData* Pointer()
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pointerButton = VelmoEngine_EventSystems_PointerButton_Left;
        return record;
    }
    void ExpectOneShots(size_t count)
    {
        ASSERT_EQ(OneShots().size(), count);
        for (const OneShot& shot : OneShots())
        {
            EXPECT_EQ(shot.source, source);
            EXPECT_EQ(shot.clip, clip);
            EXPECT_EQ(shot.volumeScale, 1.0f);
        }
    }

    CorvanObject* source = nullptr;
    CorvanObject* clip = nullptr;
};

// One listener for the component's life: disabling takes it off, enabling puts the same one back, never two.
TEST_F(ControlSoundsTest, AButtonsClickPlaysTheClipOnceWhileTheSoundIsEnabled)
{
    auto [selectable, sound] = Control<Game_ButtonClickSound>("Button", "ButtonClickSound");
    auto* button = reinterpret_cast<VelmoEngine_UI_Button*>(selectable);
    VelmoEngine_UI_Button_OnClick_Virtual(button, Pointer());
    ExpectOneShots(1);
    sound->SetEnabled(false);
    VelmoEngine_UI_Button_OnClick_Virtual(button, Pointer());
    ExpectOneShots(1);
    sound->SetEnabled(true);
    VelmoEngine_UI_Button_OnClick_Virtual(button, Pointer());
    ExpectOneShots(2);
}

TEST_F(ControlSoundsTest, APressPlaysTheClipOnlyWhileTheSelectableCanInteract)
{
    auto [selectable, sound] = Control<Game_PointerSound>("Button", "PointerSound");
    auto* handler = Managed<Game_PointerSound>(sound);
    Game_PointerSound_OnPointerDown(handler, Pointer(), nullptr);
    ExpectOneShots(1);
    VelmoEngine_UI_Selectable_set_interactable(selectable, false, nullptr);
    Game_PointerSound_OnPointerDown(handler, Pointer(), nullptr);
    ExpectOneShots(1);
    VelmoEngine_UI_Selectable_set_interactable(selectable, true, nullptr);
    Game_PointerSound_OnPointerDown(handler, Pointer(), nullptr);
    ExpectOneShots(2);
}
} // namespace
} // namespace game_scene_tests
