// Random event sequences (presses, drags, releases, keys, wheel steps, NaN positions, keyboard text with surrogate
// pairs up to 100,000 characters) into a laid-out GUI pass holding a scroll area with a slider, a text field and a
// button: every pass leaves the clip stack at its root (no clip error logged) and no layout stack open, raises
// nothing, keeps the field's text within its limit and whole characters, and a release leaves no hot control behind.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Platform/Host/HostKeyboard.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Bindings/Tests/HostKeyboardShell.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{
const bool kGUILayoutFuzzPlayerBindingsInstalled = InstallPlayerBindings();
const bool kIMGUIBindingsInstalled = InstallIMGUIBindings();

constexpr int32_t kOwner = 4300;
constexpr int32_t kMaxLength = 50;

// The GUI's states over the object model, so a skin of the test's own serves the controls' styles.
class GUILayoutFuzzTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kGUILayoutFuzzPlayerBindingsInstalled);
        ASSERT_TRUE(kIMGUIBindingsInstalled);
        TrackedObjectsTest::SetUp();
        CreateGuiStates();
        VelmoEngine_Event_Internal_MakeMasterEventCurrent(0, nullptr);
        ResetHostKeyboard();
        host_keyboard_shell::InstallHostKeyboardAsShellKeyboard();
        state = GetGuiDisplayState(0);
        text = corvan::vm::NewStringFromUtf8("start");
        corvan::vm::StaticFieldsOf<VelmoEngine_GUI_StaticFields>(FindEngineClassByName("GUI"))->touchFieldId = -1;
        ScriptingObjectPtr type = ScriptingClassToReflectionType(FindEngineClassByName("GUISkin"));
        skin = reinterpret_cast<VelmoEngine_GUISkin*>(VelmoEngine_ScriptableObject_CreateInstance_Type(reinterpret_cast<System_Type*>(type), nullptr));
        ASSERT_NE(skin, nullptr);
        objects.push_back(ScriptingObjectInstanceID(reinterpret_cast<ScriptingObjectPtr>(skin)));
        // A font of the skin's own: without one every measure logs the missing built-in font.
        Font* font = static_cast<Font*>(Object::Produce(Font::GetTypeRecordStatic(), 0, kMemFont, ObjectCreationMode::Register));
        MakeStaticTestFont(*font);
        objects.push_back(font->GetInstanceID());
        VelmoEngine_GUISkin_set_font(skin, Managed<VelmoEngine_Font>(font), nullptr);
    }
    void TearDown() override
    {
        host_keyboard_shell::RemoveShellKeyboard();
        ResetHostKeyboard();
        VelmoEngine_GUISkin_ResetStatics(nullptr);
        SetStyleDefaultFont(nullptr);
        DestroyGuiStates();
        TrackedObjectsTest::TearDown();
    }
    // One laid-out pass of the OnGUI; what it raised, "" when nothing.
    std::string OnGUI()
    {
        state->BeginOnGUI(ids);
        const std::string raised = Raised([&] {
            VelmoEngine_GUIUtility_BeginGUI(0, kOwner, 1, nullptr);
            VelmoEngine_GUI_set_currentSkin(skin, nullptr);
            scroll = VelmoEngine_GUIAutoLayout_BeginScrollArea_Skinned(scroll, ViewSize(), nullptr);
            value = VelmoEngine_GUIAutoLayout_LayoutHorizontalSlider(value, 0, 100, nullptr, nullptr);
            VelmoEngine_GUIStyle* field = VelmoEngine_GUISkin_get_textField(skin, nullptr);
            text = VelmoEngine_GUIAutoLayout_LayoutTextEntry(text, kMaxLength, false, field, nullptr, nullptr);
            VelmoEngine_GUIAutoLayout_LayoutButton(corvan::vm::NewStringFromUtf8("button"), nullptr, nullptr);
            VelmoEngine_GUIAutoLayout_EndScrollArea(nullptr);
            VelmoEngine_GUIUtility_EndGUI(1, nullptr);
        });
        state->EndOnGUI();
        return raised;
    }
    // The layout pass, then the event itself, as the dispatcher gives them.
    std::string Dispatch(const GuiEventData& event)
    {
        SetTestEvent(*state, kGuiLayout, event.mousePosition[0], event.mousePosition[1]);
        std::string raised = OnGUI();
        GuiEventData& current = SetTestEvent(*state, event.type, event.mousePosition[0], event.mousePosition[1]);
        current.delta[0] = event.delta[0];
        current.delta[1] = event.delta[1];
        current.character = event.character;
        current.keyCode = event.keyCode;
        current.modifiers = event.modifiers;
        raised += OnGUI();
        return raised;
    }
    // The scroll area 300 x 120, less than its content's height once the keyboard's long text has wrapped nothing.
    static ManagedArrayHeader* ViewSize()
    {
        ManagedArrayHeader* hints = corvan::vm::CodegenNewVector(EmbedApiArrayClassOf(FindEngineClassByName("GUILayoutHint"), 1), 2);
        corvan::vm::StoreArrayReference(hints, 0, &VelmoEngine_GUIAutoLayout_FixedWidthHint(300, nullptr)->object);
        corvan::vm::StoreArrayReference(hints, 1, &VelmoEngine_GUIAutoLayout_FixedHeightHint(120, nullptr)->object);
        return hints;
    }
    static int32_t OpenStacks()
    {
        VelmoEngine_GUILayoutUtility_SelectCache(kOwner, false, nullptr);
        auto* active = reinterpret_cast<VelmoEngine_GUILayoutUtility_StaticFields*>(FindEngineClassByName("GUILayoutUtility")->static_data)->activeCache;
        return active->openStacks != nullptr ? System_Collections_Stack_get_Count(active->openStacks, nullptr) : 0;
    }

    GuiDisplayState* state = nullptr;
    GuiControlIdList ids;
    VelmoEngine_Vector2 scroll{0, 0};
    float value = 50;
    ManagedStringHeader* text = nullptr;
    VelmoEngine_GUISkin* skin = nullptr;
};

// Keyboard text: plain letters, a surrogate pair at the limit's edge, or 100,000 characters.
std::u16string KeyboardText(std::mt19937& random)
{
    switch (random() % 3)
    {
    case 0:
        return u"typed";
    case 1:
        return std::u16string(kMaxLength - 1, u'a') + u"\U0001F600";
    default:
        return std::u16string(100000, u'\U00000416');
    }
}

TEST_F(GUILayoutFuzzTest, RandomEventsKeepTheStacksBalancedTheTextWithinItsLimitAndNoHotControlAfterARelease)
{
    LogCapture log;
    std::mt19937 random(4321);
    const int64_t kTypes[] = {kGuiMouseDown, kGuiMouseUp, kGuiMouseMove, kGuiMouseDrag, kGuiKeyDown, kGuiKeyUp, kGuiScrollWheel, kGuiRepaint};
    const int32_t before = OpenStacks();
    bool held = false, typedIn = false;  // the sequence reached a held control and the keyboard's text
    for (int i = 0; i < 1500; ++i)
    {
        GuiEventData event;
        event.type = kTypes[random() % 8];
        const bool nan = random() % 16 == 0;
        event.mousePosition[0] = nan ? std::numeric_limits<float>::quiet_NaN() : float(random() % 300);
        event.mousePosition[1] = nan ? std::numeric_limits<float>::quiet_NaN() : float(random() % 200);
        event.delta[1] = float(int(random() % 7) - 3);
        event.character = random() % 4 == 0 ? 0 : uint16_t(random() % 128);
        event.keyCode = random() % 3 == 0 ? uint16_t(random() % 300) : 0;
        if (HostKeyboardExists() && random() % 5 == 0)
        {
            HostKeyboardUserSetText(KeyboardText(random));
            if (random() % 2 == 0)
                HostKeyboardUserDone();
        }
        ASSERT_EQ(Dispatch(event), "") << "event " << i << " of type " << event.type;
        held = held || GetGuiSharedState()->hotControl != 0;
        typedIn = typedIn || corvan::vm::StringToUtf8(text).find("typed") != std::string::npos;
        ASSERT_LE(state->clipStack.entries.size(), 1u) << "event " << i;
        ASSERT_EQ(state->onGUINesting, 0) << "event " << i;
        ASSERT_EQ(OpenStacks(), before) << "event " << i;
        ASSERT_NE(text, nullptr) << "event " << i;
        const int32_t length = int32_t(corvan::vm::StringLength(text));
        ASSERT_LE(length, kMaxLength) << "event " << i;
        if (length > 0)
        {
            const char16_t last = corvan::vm::StringChars(text)[length - 1];
            ASSERT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "event " << i << ": a pair split at the limit";
        }
        ASSERT_FALSE(std::isnan(value)) << "event " << i;
        ASSERT_TRUE(value >= 0 && value <= 100) << "event " << i << ": " << value;
    }
    GuiEventData release;
    release.type = kGuiMouseUp;
    release.mousePosition[0] = 290;
    release.mousePosition[1] = 190;
    EXPECT_EQ(Dispatch(release), "");
    EXPECT_EQ(GetGuiSharedState()->hotControl, 0) << "the control that held the mouse let go";
    EXPECT_TRUE(held) << "no press reached a control";
    EXPECT_TRUE(typedIn) << "the keyboard's text never reached the field";
    for (const CapturedLogEntry& entry : log.Take())
        EXPECT_EQ(entry.message.find("GUIClip"), std::string::npos) << entry.message;
}
} // namespace
