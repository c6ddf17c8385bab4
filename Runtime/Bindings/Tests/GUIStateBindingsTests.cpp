// The managed Event and GUIUtility over the GUI state of the displays: the master event made current, a released
// current record, equality and hashing, keyboard descriptions, control ids, the hot and keyboard controls and the
// pass check.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/IMGUI/Bindings/GUIContentBindings.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
// The native side reads the content's fields where the managed layout puts them.
static_assert(offsetof(VelmoEngine_GUIContent, m_Text) == 16 && offsetof(VelmoEngine_GUIContent, m_Image) == 24 &&
              offsetof(VelmoEngine_GUIContent, m_Tooltip) == 32);

// Runs the installation once during static initialization, before a test starts, and keeps the
// result so that SetUp can stop a test whose bindings are not in place.
const bool kGUIStateBindingsIMGUIBindingsInstalled = InstallIMGUIBindings();

// Each test starts with GUI states created on top of a running scripting runtime and drops them
// afterwards. That is why the tests may count on a hot control and keyboard controls of 0 at their
// start.
class GUIStateBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test body, so
        // no managed call runs without its bindings.
        ASSERT_TRUE(kGUIStateBindingsIMGUIBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
        CreateGuiStates();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the GUI states go while the runtime they
        // were created under still exists.
        DestroyGuiStates();
        ScriptingRuntimeTest::TearDown();
    }
    // ScriptingObjectNew only allocates the object; the constructor call has to follow before the
    // setters or Record can use its native record. The type is passed as a kGui constant and cast,
    // so the native and managed enumerations must agree in their numbers.
    static VelmoEngine_Event* NewEvent(int32_t type, int32_t modifiers = 0)
    {
        auto* event = reinterpret_cast<VelmoEngine_Event*>(ScriptingObjectNew(FindEngineClassByName("Event")));
        VelmoEngine_Event_ctor(event, nullptr);
        VelmoEngine_Event_set_type(event, static_cast<VelmoEngine_EventType>(type), nullptr);
        VelmoEngine_Event_set_modifiers(event, static_cast<VelmoEngine_EventModifiers>(modifiers), nullptr);
        return event;
    }
    // m_Ptr holds the address of the native record as an integer. Writing through the reference
    // bypasses the managed setters, and the reference must not be used once Cleanup has released
    // the record.
    static GuiEventData& Record(VelmoEngine_Event* event) { return *reinterpret_cast<GuiEventData*>(event->m_Ptr); }
    static VelmoEngine_Event* Keyboard(const char* description)
    {
        return VelmoEngine_Event_KeyboardEvent(corvan::vm::NewStringFromUtf8(description), nullptr);
    }
};

TEST_F(GUIStateBindingsTest, TheMasterEventBecomesCurrentForItsDisplayAndAReleasedRecordLeavesACopy)
{
    VelmoEngine_Event_Internal_MakeMasterEventCurrent(2, nullptr);
    VelmoEngine_Event* master = VelmoEngine_Event_get_current(nullptr);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(Record(master).displayIndex, 2);
    // Addresses are compared, not values: a copy with equal fields would fail here, since later
    // writes through the managed event have to show up in the display's state.
    EXPECT_EQ(&GetGuiDisplayState(2)->CurrentEvent(), &Record(master)) << "the display reads the master event's record";
    // Display 2 is not told to let go of the record, so from here on two displays refer to it and
    // the release below has to deal with both.
    VelmoEngine_Event_Internal_MakeMasterEventCurrent(3, nullptr);
    EXPECT_EQ(VelmoEngine_Event_get_current(nullptr), master) << "one master event serves every display";
    EXPECT_EQ(&GetGuiDisplayState(3)->CurrentEvent(), &Record(master));

    // These values are written to the shared record just before its release. Key code 97 found
    // afterwards in both displays proves that the copy was taken from the live record.
    Record(master).type = kGuiKeyDown;
    Record(master).keyCode = 97;
    // After this call Record(master) may no longer be read; the checks below go through the
    // display states only.
    VelmoEngine_Event_Cleanup(master, nullptr);
    for (int32_t d : {2, 3})
    {
        EXPECT_TRUE(GetGuiDisplayState(d)->OwnsEvent()) << "a copy, never the freed record: display " << d;
        EXPECT_EQ(GetGuiDisplayState(d)->CurrentEvent().keyCode, 97) << d;
    }
    // Another event's address is refused.
    VelmoEngine_Event* other = NewEvent(kGuiRepaint);
    // Searching with rfind from position 0 can match only at the very start, so a result of 0
    // means the raised text begins with this exception's name, whatever message follows. The other
    // tests use the same prefix check.
    EXPECT_EQ(Raised([other] { VelmoEngine_Event_Internal_SetNativeEvent(other, 16, nullptr); }).rfind("ArgumentException", 0), 0u);
}

TEST_F(GUIStateBindingsTest, EventsCompareByTypeModifiersAndKeyOrPosition)
{
    // Caps lock (0x20) is ignored; key events compare key codes; mouse moves (seen unfiltered) compare positions.
    VelmoEngine_Event* keyA = NewEvent(kGuiKeyDown, 1);
    // The two modifier values are 1 and 0x21, which differ in the ignored bit alone.
    VelmoEngine_Event* keyB = NewEvent(kGuiKeyDown, 1 | 0x20);
    Record(keyA).keyCode = Record(keyB).keyCode = 97;
    EXPECT_TRUE(VelmoEngine_Event_Equals(keyA, &keyB->object, nullptr));
    // Bit 0x20 is cleared from both hashes, so this line compares only the remaining bits.
    EXPECT_EQ(VelmoEngine_Event_GetHashCode(keyA, nullptr) & ~0x20, VelmoEngine_Event_GetHashCode(keyB, nullptr) & ~0x20);
    Record(keyB).modifiers = 2;
    EXPECT_FALSE(VelmoEngine_Event_Equals(keyA, &keyB->object, nullptr)) << "other modifiers";
    VelmoEngine_Event* moveA = NewEvent(kGuiMouseMove);
    VelmoEngine_Event* moveB = NewEvent(kGuiMouseMove);
    // Both positions become (12, y) with the same untouched y, so the events are equal until one y
    // changes below; a single differing component is enough to part them.
    Record(moveA).mousePosition[0] = Record(moveB).mousePosition[0] = 12;
    EXPECT_TRUE(VelmoEngine_Event_Equals(moveA, &moveB->object, nullptr));
    Record(moveB).mousePosition[1] = 3;
    EXPECT_FALSE(VelmoEngine_Event_Equals(moveA, &moveB->object, nullptr));
    EXPECT_FALSE(VelmoEngine_Event_Equals(moveA, &keyA->object, nullptr)) << "a mouse and a key event";
    VelmoEngine_Event* repaintA = NewEvent(kGuiRepaint);
    VelmoEngine_Event* repaintB = NewEvent(kGuiRepaint);
    // Type and modifiers match here, yet the answer is false: a repaint has neither a key nor a
    // position to compare. The next check passes only because identity is decided before the
    // contents.
    EXPECT_FALSE(VelmoEngine_Event_Equals(repaintA, &repaintB->object, nullptr)) << "repaints are never equal";
    EXPECT_TRUE(VelmoEngine_Event_Equals(repaintA, &repaintA->object, nullptr)) << "but each is itself";
    EXPECT_FALSE(VelmoEngine_Event_Equals(repaintA, nullptr, nullptr));
    // The argument arrives as a plain object, so Equals has to check its class before it reads an
    // event's fields from it.
    EXPECT_FALSE(VelmoEngine_Event_Equals(repaintA, &corvan::vm::NewStringFromUtf8("x")->object, nullptr)) << "another class";
    EXPECT_EQ(VelmoEngine_Event_GetHashCode(repaintA, nullptr), 37) << "1 x 37, no modifiers";
}

TEST_F(GUIStateBindingsTest, KeyboardDescriptionsGiveModifiersKeyCodeAndCharacter)
{
    // The rows show the marks' bits: # gives 1, ^ gives 2 and % gives 8, while 0x40 marks a
    // function key. So "^#a" gives 2 | 1 = 3, and "%left" gives 8 | 0x40. A character of 0 means
    // the key types no text; "#return" still carries 10 although it is modified, unlike the letter
    // in "^#a".
    struct Case
    {
        const char* description;
        int32_t modifiers;
        int32_t keyCode;
        char16_t character;
    } const kCases[] = {
        {"^#a", 3, 97, 0},        // marks are modifiers; a modified character is no text
        {"A", 0, 97, u'a'},       // the rest is lower-cased
        {"[enter]", 0, 271, 10},  // the keypad's enter
        {"[5]", 0, 261, u'5'},
        {"up", 0x40, 273, 0},     // arrows are function keys
        {"%left", 8 | 0x40, 276, 0},
        {"f12", 0x40, 293, 0},
        {"#return", 1, 13, 10},
        {"space", 0, 32, u' '},
        {"tab", 0, 9, 0},
        {"escape", 0, 27, 0},
        {"PageDown", 0, 281, 0},  // not a key name: a key code's name
        {"", 0, 0, 0},
    };
    for (const Case& c : kCases)
    {
        VelmoEngine_Event* event = Keyboard(c.description);
        EXPECT_EQ(Record(event).type, kGuiKeyDown) << c.description;
        EXPECT_EQ(Record(event).modifiers, c.modifiers) << c.description;
        EXPECT_EQ(Record(event).keyCode, c.keyCode) << c.description;
        EXPECT_EQ(Record(event).character, c.character) << c.description;
    }
    // The capture opens only after the loop, so the single entry expected below can come from
    // nothing but the unknown name.
    LogCapture log;
    VelmoEngine_Event* unknown = Keyboard("^nosuchkey");
    // An unknown name still yields an event: the key code falls back to 0, while the ^ read before
    // the name keeps its modifier 2.
    EXPECT_EQ(Record(unknown).keyCode, 0);
    EXPECT_EQ(Record(unknown).modifiers, 2);
    const auto entries = log.Take();
    // Asserted rather than expected, because the next line reads the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("nosuchkey"), std::string::npos) << entries[0].message;
}

// The filter's inputs are changed one at a time, first the clip flag and then the hot control, so
// each answer has a single cause.
TEST_F(GUIStateBindingsTest, TheTypeIsFilteredByTheEventsDisplayAndUseWarnsOnRepaint)
{
    VelmoEngine_Event* down = NewEvent(kGuiMouseDown);
    EXPECT_EQ(VelmoEngine_Event_get_type(down, nullptr), VelmoEngine_EventType_Ignore) << "outside any clip";
    // The new event was given no display, and display 0 is the one whose clip flag decides its
    // type.
    GetGuiDisplayState(0)->clipStack.mouseInsideClip = 1;
    EXPECT_EQ(VelmoEngine_Event_get_type(down, nullptr), VelmoEngine_EventType_MouseDown);
    // The flag is cleared again so that only the hot control can let the mouse event through in
    // the next two checks: control 5 sees MouseDown, control 6 sees Ignore.
    GetGuiDisplayState(0)->clipStack.mouseInsideClip = 0;
    GetGuiSharedState()->hotControl = 5;
    EXPECT_EQ(VelmoEngine_Event_GetTypeForControl(down, 5, nullptr), VelmoEngine_EventType_MouseDown) << "the hot control";
    EXPECT_EQ(VelmoEngine_Event_GetTypeForControl(down, 6, nullptr), VelmoEngine_EventType_Ignore);
    GetGuiSharedState()->hotControl = 0;

    VelmoEngine_Event_Use(down, nullptr);
    // The raw type is read because get_type would mix in the clip and hot control filter; only the
    // stored value shows what Use did.
    EXPECT_EQ(VelmoEngine_Event_get_rawType(down, nullptr), VelmoEngine_EventType_Used);
    // Opened after the first Use, so the one entry belongs to the repaint event.
    LogCapture log;
    VelmoEngine_Event* repaint = NewEvent(kGuiRepaint);
    VelmoEngine_Event_Use(repaint, nullptr);
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("Repaint"), std::string::npos) << entries[0].message;
    EXPECT_EQ(VelmoEngine_Event_get_rawType(repaint, nullptr), VelmoEngine_EventType_Used) << "used all the same";
}

TEST_F(GUIStateBindingsTest, ControlStateActsOnTheDispatchedDisplay)
{
    // Without the push the setters below would act on another display, so the test stops here when
    // it fails.
    ASSERT_TRUE(PushGuiDisplay(4));
    VelmoEngine_GUIUtility_set_keyboardControl(9, nullptr);
    EXPECT_EQ(GetGuiDisplayState(4)->keyboardControl, 9);
    EXPECT_EQ(GetGuiDisplayState(0)->keyboardControl, 0);
    VelmoEngine_GUIUtility_set_mouseUsed(true, nullptr);
    EXPECT_EQ(GetGuiDisplayState(4)->mouseUsed, 1);
    // Both requests pass the hint 7, and the ids must differ all the same: equal hints in one pass
    // still stand for separate controls. An id of 0 would be mistaken for no control.
    const int32_t first = VelmoEngine_GUIUtility_GetControlID(7, VelmoEngine_FocusType_Passive, nullptr);
    const int32_t second = VelmoEngine_GUIUtility_GetControlID_Rect(7, VelmoEngine_FocusType_KeyboardFocus,
                                                                   VelmoEngine_Rect{0, 0, 10, 10}, nullptr);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, first);
    // Pairs with the push above. Display 4 keeps its keyboard control of 9, but the getter reads
    // display 0 again and answers 0.
    PopGuiDisplay();
    EXPECT_EQ(VelmoEngine_GUIUtility_get_keyboardControl(nullptr), 0) << "display 0 again";
    EXPECT_FLOAT_EQ(VelmoEngine_GUIUtility_get_pixelsPerPoint(nullptr), 1.0f);
    VelmoEngine_GUIUtility_set_textFieldInput(true, nullptr);  // without an input manager: nothing to tell
}

TEST_F(GUIStateBindingsTest, TheHotControlIsStoredAfterTheCaptureCall)
{
    // The callbacks are lambdas without captures, so they can reach only static variables. Statics
    // keep their values when the test is repeated in one process, hence the reset before use.
    static int32_t s_HotAtTake = -1;
    static int32_t s_HotAtRemove = -1;
    static int s_Takes = 0;
    s_HotAtTake = s_HotAtRemove = -1;
    s_Takes = 0;
    // The table of calls is shared beyond this test, so it is copied here and put back at the end.
    // The checks in between are EXPECTs, which do not leave the body before that line.
    GuiManagedCalls saved = GetGuiManagedCalls();
    GetGuiManagedCalls().takeCapture = [] { s_HotAtTake = GetGuiSharedState()->hotControl, ++s_Takes; };
    GetGuiManagedCalls().removeCapture = [] { s_HotAtRemove = GetGuiSharedState()->hotControl; };
    VelmoEngine_GUIUtility_set_hotControl(8, nullptr);
    EXPECT_EQ(s_HotAtTake, 0);
    VelmoEngine_GUIUtility_set_hotControl(8, nullptr);
    EXPECT_EQ(s_Takes, 2) << "the same value takes the capture again";
    VelmoEngine_GUIUtility_set_hotControl(0, nullptr);
    EXPECT_EQ(s_HotAtRemove, 8) << "released before the value changes";
    EXPECT_EQ(VelmoEngine_GUIUtility_get_hotControl(nullptr), 0);
    GetGuiManagedCalls() = saved;
}

TEST_F(GUIStateBindingsTest, GUICallsOutsideAPassRaiseAndAnExitIsHandled)
{
    EXPECT_EQ(Raised([] { VelmoEngine_GUIUtility_CheckOnGUI(nullptr); }).rfind("ArgumentException", 0), 0u);
    // The list is handed to the pass by reference and stays alive until EndOnGUI has closed it.
    GuiControlIdList ids;
    GetGuiDisplayState(0)->BeginOnGUI(ids);
    // An empty string is what Raised returns when nothing was raised.
    EXPECT_EQ(Raised([] { VelmoEngine_GUIUtility_CheckOnGUI(nullptr); }), "");
    GetGuiDisplayState(0)->EndOnGUI();

    // Leaving the GUI works by raising, so the caller has to tell this exception from a real
    // error. EndGUIFromException makes that choice: true for an ExitGUIException, false for
    // another exception or null.
    const std::string raised = Raised([] { VelmoEngine_GUIUtility_ExitGUI(nullptr); });
    EXPECT_EQ(raised.rfind("ExitGUIException", 0), 0u) << raised;
    auto* exit = reinterpret_cast<VelmoEngine_ExitGUIException*>(ScriptingObjectNew(FindEngineClassByName("ExitGUIException")));
    VelmoEngine_ExitGUIException_ctor(exit, nullptr);
    EXPECT_TRUE(VelmoEngine_GUIUtility_EndGUIFromException(corvan::vm::AsBase<System_Exception>(exit), nullptr));
    // Only the object's class matters for the answer, so no constructor is run on it.
    auto* argument = reinterpret_cast<System_Exception*>(ScriptingObjectNew(FindCorlibClassOrLog("System", "ArgumentException")));
    EXPECT_FALSE(VelmoEngine_GUIUtility_EndGUIFromException(argument, nullptr));
    EXPECT_FALSE(VelmoEngine_GUIUtility_EndGUIFromException(nullptr, nullptr));
}
TEST_F(GUIStateBindingsTest, TemporaryContentsAreRefilledPerCallAndClearedAtThePassEnd)
{
    auto text = [](const char* t) { return corvan::vm::NewStringFromUtf8(t); };
    VelmoEngine_GUIContent* first = VelmoEngine_GUIContent_TempFromText(text("one"), nullptr);
    // The text's data is read as UTF-16 with an explicit length of 3, so this form fits only texts
    // of at least three code units, such as "one" and "two".
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ToNativeContent(&first->object).text.data()), 3), u"one");
    VelmoEngine_GUIContent* second = VelmoEngine_GUIContent_TempFromText(text("two"), nullptr);
    // A temporary content is good only until the next call that fills it: after this line the
    // first pointer also reads "two". Code that needs a content for longer has to construct its
    // own, as the test does further down.
    EXPECT_EQ(first, second) << "one shared content";
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ToNativeContent(&second->object).text.data()), 3), u"two");
    VelmoEngine_GUIUtility_EndGUI(0, nullptr);
    EXPECT_EQ(second->m_Text, nullptr) << "the pass end lets go of the text";
    EXPECT_EQ(VelmoEngine_GUIContent_TempFromImage(nullptr, nullptr)->m_Image, nullptr);

    auto* kept = reinterpret_cast<VelmoEngine_GUIContent*>(ScriptingObjectNew(FindEngineClassByName("GUIContent")));
    // The null text and tooltip are stored as null rather than turned into empty strings; only the
    // hand-over to the native side makes the text empty.
    VelmoEngine_GUIContent_ctor_TextImageTooltip(kept, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(kept->m_Text, nullptr);
    EXPECT_EQ(kept->m_Tooltip, nullptr);
    EXPECT_TRUE(ToNativeContent(&kept->object).text.empty()) << "a null text hands over as empty";

    LogCapture log;
    // A null content is logged and the call still returns, whereas the null array below raises.
    ToNativeContent(nullptr);
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "GUIContent is null. Use GUIContent.none.");
    EXPECT_EQ(Raised([] { VelmoEngine_GUIContent_TempArray(nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);
}
TEST_F(GUIStateBindingsTest, ManagedButtonsAndTogglesClickThroughTheNativeControls)
{
    auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
    VelmoEngine_GUIStyle_ctor(style, nullptr);
    ManagedStringHeader* text = corvan::vm::NewStringFromUtf8("Go");
    const VelmoEngine_Rect rect{10, 10, 100, 20};
    // Checked before the first BeginOnGUI, while display 0 has no pass open.
    EXPECT_EQ(Raised([&] { VelmoEngine_GUI_Button(rect, text, style, nullptr); }).rfind("ArgumentException", 0), 0u) << "outside a pass";

    GuiDisplayState* state = GetGuiDisplayState(0);
    // The same list goes into every pass, since the control that took the press has to be
    // recognised in the later pass that brings the release.
    GuiControlIdList ids;
    bool toggle = false;
    // One event makes one whole pass, with the controls called in the same order each time. The
    // changed flag is read before the pass is closed. The toggle's state lives outside the lambda
    // because the control takes the old value and returns the new one.
    auto pass = [&](int64_t type, float x, float y) {
        SetTestEvent(*state, type, x, y);
        state->BeginOnGUI(ids);
        const bool clicked = VelmoEngine_GUI_Button(rect, text, style, nullptr);
        toggle = VelmoEngine_GUI_Toggle(VelmoEngine_Rect{10, 40, 20, 20}, toggle, text, style, nullptr);
        const bool changed = VelmoEngine_GUI_get_changed(nullptr);
        state->EndOnGUI();
        return std::make_pair(clicked, changed);
    };
    // The point (20, 15) lies in the button, which covers x 10 to 110 and y 10 to 30, and outside
    // the toggle, which starts at y 40. The press only makes the button hot; the click is reported
    // on release.
    EXPECT_FALSE(pass(kGuiMouseDown, 20, 15).first);
    EXPECT_NE(GetGuiSharedState()->hotControl, 0);
    const auto [clicked, changed] = pass(kGuiMouseUp, 20, 15);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(changed);
    // The point (15, 45) lies in the toggle, which covers x 10 to 30 and y 40 to 60. A flip on the
    // press as well as on the release would end at false again.
    pass(kGuiMouseDown, 15, 45);
    pass(kGuiMouseUp, 15, 45);
    EXPECT_TRUE(toggle) << "the toggle flipped once";

    // A pass is opened first so that the pass check succeeds and the error can come only from the
    // released style.
    state->BeginOnGUI(ids);
    VelmoEngine_GUIStyle_Cleanup(style, nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_GUI_Button(rect, text, style, nullptr); }), "NullReferenceException: GetRef") << "a freed style";
    state->EndOnGUI();
}
// A held repeat button: true on each repaint while the pointer is inside, false once dragged out; a release outside
// answers false and lets go; a release inside answers true once more.
TEST_F(GUIStateBindingsTest, ARepeatButtonAnswersOnEachRepaintWhileHeldInside)
{
    auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
    VelmoEngine_GUIStyle_ctor(style, nullptr);
    // The button covers x 10 to 50 and y 10 to 30. With y fixed at 15, the steps at x 20 and 25
    // are inside and those at 80 are outside.
    const VelmoEngine_Rect rect{10, 10, 40, 20};
    VelmoEngine_Event_Internal_MakeMasterEventCurrent(0, nullptr);  // the managed control reads Event.current
    GuiDisplayState* state = GetGuiDisplayState(0);
    GuiControlIdList ids;
    auto pass = [&](int64_t type, float x) {
        SetTestEvent(*state, type, x, 15);
        state->BeginOnGUI(ids);
        // The shared temporary content is filled anew in each pass, as a managed caller passing
        // plain text would have it.
        VelmoEngine_GUIContent* content = VelmoEngine_GUIContent_TempFromText(corvan::vm::NewStringFromUtf8("+"), nullptr);
        const bool held = VelmoEngine_GUI_RepeatButtonControl(rect, content, style, VelmoEngine_FocusType_Passive, nullptr);
        state->EndOnGUI();
        return held;
    };
    struct Step
    {
        int64_t type;
        float x;
        bool answer;
        bool hot;
    };
    // Step 3 is the case to keep in mind: dragged out to 80, the button answers false but stays
    // hot, so only the release in step 4 lets go. Step 5 shows that a repaint inside without a
    // press answers false, and step 6 that a press outside takes nothing.
    const Step steps[] = {
        {kGuiMouseDown, 20, false, true}, {kGuiRepaint, 20, true, true}, {kGuiRepaint, 25, true, true},
        {kGuiRepaint, 80, false, true},   {kGuiMouseUp, 80, false, false}, {kGuiRepaint, 20, false, false},
        {kGuiMouseDown, 80, false, false}, {kGuiMouseDown, 20, false, true}, {kGuiMouseUp, 20, true, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        // Each step builds on the hot control left by the one before, so the steps cannot be
        // reordered or run alone.
        EXPECT_EQ(pass(steps[i].type, steps[i].x), steps[i].answer) << "step " << i;
        EXPECT_EQ(GetGuiSharedState()->hotControl != 0, steps[i].hot) << "step " << i;
    }
    // The content is null as well, yet the ArgumentException wins: the pass check comes before the
    // content is looked at.
    EXPECT_EQ(Raised([&] { VelmoEngine_GUI_RepeatButtonControl(rect, nullptr, style, VelmoEngine_FocusType_Passive, nullptr); })
                  .rfind("ArgumentException", 0),
              0u)
        << "outside a pass";
}
// A held arrow button of a scroll bar steps on its first repaint, then once 250 ms have passed, then every 30 ms; the
// test moves the next step's time instead of waiting for it.
TEST_F(GUIStateBindingsTest, AHeldScrollbarArrowStepsAtOnceThenAfter250ThenEvery30Milliseconds)
{
    auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
    VelmoEngine_GUIStyle_ctor(style, nullptr);
    const VelmoEngine_Rect rect{0, 0, 15, 15};
    VelmoEngine_Event_Internal_MakeMasterEventCurrent(0, nullptr);
    GuiDisplayState* state = GetGuiDisplayState(0);
    GuiControlIdList ids;
    // The pointer stays at (5, 5), inside the 15 by 15 button, so the answers depend only on the
    // event type, the bar's id and the time.
    auto arrow = [&](int64_t type, int32_t bar) {
        SetTestEvent(*state, type, 5, 5);
        state->BeginOnGUI(ids);
        const bool stepped = VelmoEngine_GUI_ScrollbarArrowButton(bar, rect, style, nullptr);
        state->EndOnGUI();
        return stepped;
    };
    // The time of the next step is a static field of the managed GUI class, shared by all bars;
    // the test reads and moves it directly.
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUI_StaticFields>(FindEngineClassByName("GUI"));
    auto untilNextStep = [&] {
        // A tick is 100 nanoseconds, so 10000 ticks make one millisecond.
        return (statics->nextStepTime.ticks - System_DateTime_get_Now(nullptr).ticks) / 10000.0;  // milliseconds
    };
    EXPECT_FALSE(arrow(kGuiMouseDown, 7)) << "the press itself does not step";
    EXPECT_TRUE(arrow(kGuiRepaint, 7)) << "the first repaint steps at once";
    // Time passes between the step and this reading, so the remainder can only be at or below 250;
    // the lower bound leaves 50 ms for slow runs and still rules out the 30 ms interval.
    EXPECT_GT(untilNextStep(), 200.0);
    EXPECT_LE(untilNextStep(), 250.0);
    EXPECT_FALSE(arrow(kGuiRepaint, 7)) << "not before 250 ms";
    // 2500000 ticks are 250 ms. At most that much was left, so the step is now due without
    // waiting.
    statics->nextStepTime.ticks -= 2500000;
    EXPECT_TRUE(arrow(kGuiRepaint, 7));
    EXPECT_GT(untilNextStep(), 0.0);
    EXPECT_LE(untilNextStep(), 30.0) << "then every 30 ms";
    EXPECT_FALSE(arrow(kGuiRepaint, 7));
    // The 30 ms of bar 7 are still running here, so a step can only come from noticing that the
    // bar has changed.
    EXPECT_TRUE(arrow(kGuiRepaint, 8)) << "another bar's arrow steps at once";
    // This differs from a plain repeat button, which answers true for a release inside.
    EXPECT_FALSE(arrow(kGuiMouseUp, 8)) << "the release is not a step";
}

// The window function here is GUIUtility's keyboard-control setter (a static taking an int32), so a window that ran
// leaves its id as the display's keyboard control.
TEST_F(GUIStateBindingsTest, AManagedWindowIsDeclaredAndItsFunctionRunsThroughCallWindowDelegate)
{
    auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
    VelmoEngine_GUIStyle_ctor(style, nullptr);
    const ScriptingMethodRef setter =
        FindMethodInAssembly("VelmoEngine.dll", "VelmoEngine", "GUIUtility", "Internal_SetKeyboardControl");
    // The method pointer becomes the delegate's target code below, so a failed lookup must end the
    // test here.
    ASSERT_NE(setter.method, nullptr);
    ScriptingClassPtr functionClass = FindManagedClassNested("VelmoEngine.dll", "VelmoEngine", "GUI/WindowFunction");
    ASSERT_NE(functionClass, nullptr);
    auto* function = reinterpret_cast<VelmoEngine_GUI_WindowFunction*>(ScriptingObjectNew(functionClass));
    // The method is static, so the delegate gets no target object, only the method's address as an
    // integer.
    VelmoEngine_GUI_WindowFunction_ctor(function, nullptr, reinterpret_cast<intptr_t>(setter.method), nullptr);
    ManagedStringHeader* title = corvan::vm::NewStringFromUtf8("Back");
    const VelmoEngine_Rect rect{20, 30, 100, 60};
    EXPECT_EQ(Raised([&] { VelmoEngine_GUI_Window(5, rect, function, title, style, nullptr); }).rfind("ArgumentException", 0), 0u)
        << "outside a pass";

    // The window's layout reads the current event, as the dispatcher makes it current before the window pass.
    VelmoEngine_Event_Internal_MakeMasterEventCurrent(0, nullptr);
    GuiDisplayState* state = GetGuiDisplayState(0);
    GuiControlIdList ids;
    // The master event was just made current for display 0, so this reference reaches the same
    // record that managed code reads as its current event.
    GuiEventData& event = state->CurrentEvent();
    event.type = kGuiLayout;
    // The clip stack is reset from the event, so the event's type has to be set first.
    ResetClipStack(state->clipStack, event);
    state->BeginOnGUI(ids);
    // This call only declares the window and hands back its rectangle; the function itself does
    // not run until the window layout pass further down.
    const VelmoEngine_Rect declared = VelmoEngine_GUI_Window(5, rect, function, title, style, nullptr);
    state->EndOnGUI();
    EXPECT_EQ(declared.m_XMin, 20.0f);
    EXPECT_EQ(declared.m_Height, 60.0f);
    const GuiWindow* window = FindWindow(*state, 5);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->function.handle, 0u) << "a strong handle keeps the function through the event";
    EXPECT_NE(window->nativeStyle, nullptr);
    EXPECT_TRUE(window->forceRect);

    // Cleared so that a 5 found after the pass can come only from the window's function.
    state->keyboardControl = 0;
    RunWindowLayoutPass(*state);
    EXPECT_EQ(state->keyboardControl, 5) << "the window's function ran with its id";
    // Releasing gives up the handles but not the windows: the pointer found earlier stays usable,
    // its handle reads 0, and the rectangle can still be looked up by id.
    ReleaseWindowHandles(state->windowList);
    EXPECT_EQ(window->function.handle, 0u);
    const GuiRect kept = GetWindowRect(*state, 5);
    EXPECT_EQ(kept.width, 100.0f);

    state->BeginOnGUI(ids);
    VelmoEngine_GUI_Window(5, rect, function, title, style, nullptr);
    // The modal window is declared beside ordinary window 5, and the list must record it by its
    // own id, 6.
    VelmoEngine_GUI_ModalWindow(6, VelmoEngine_Rect{0, 0, 40, 40}, function, title, style, nullptr);
    state->EndOnGUI();
    ASSERT_NE(state->windowList->modalWindow, nullptr) << "the modal call declares a modal window";
    EXPECT_EQ(state->windowList->modalWindow->id, 6);
    EXPECT_TRUE(state->windowList->modalWindow->forceRect);
    // The second pass took new handles, which have to be released too, or they would keep the
    // function alive.
    ReleaseWindowHandles(state->windowList);
}
TEST_F(GUIStateBindingsTest, SettingsStartWithTheirDefaultsAndABlinkRateBelowZeroReadsThePlatformsRate)
{
    auto* settings = reinterpret_cast<VelmoEngine_GUISettings*>(ScriptingObjectNew(FindEngineClassByName("GUISettings")));
    VelmoEngine_GUISettings_ctor(settings, nullptr);
    EXPECT_TRUE(VelmoEngine_GUISettings_get_wordSelectOnDoubleClick(settings, nullptr));
    EXPECT_TRUE(VelmoEngine_GUISettings_get_lineSelectOnTripleClick(settings, nullptr));
    EXPECT_EQ(VelmoEngine_GUISettings_get_highlightColor(settings, nullptr).b, 1.0f);
    EXPECT_EQ(VelmoEngine_GUISettings_get_highlightColor(settings, nullptr).r, 0.5f);
    EXPECT_EQ(VelmoEngine_GUISettings_get_caretColor(settings, nullptr).g, 1.0f);
    // Only values below zero are replaced: -0.01 already reads as the platform's 2, while 0 is a
    // rate of its own and stays 0.
    const struct { float stored; float read; } kRates[] = {{-1.0f, 2.0f}, {-0.01f, 2.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}};
    for (const auto& rate : kRates)
    {
        // The field is written directly, so the check covers the getter's choice alone.
        settings->caretBlinkRate = rate.stored;
        EXPECT_EQ(VelmoEngine_GUISettings_get_caretBlinkRate(settings, nullptr), rate.read) << rate.stored;
    }
}
} // namespace
