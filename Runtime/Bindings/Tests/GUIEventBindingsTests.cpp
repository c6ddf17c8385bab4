// The immediate-mode GUI's event through its wrappers: PopEvent takes the GUI event queue's records oldest first into
// the managed event, whose type is seen through the GUI's filter while the raw type is the stored one; the copy
// buffer is one text for the process.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
// Pushes native records into the GUI event queue and reads them back through the managed event's
// generated calls, then sends texts through the copy buffer and back. The player bindings are
// installed while the program's static objects are initialised, before any test runs, and SetUp
// checks the result. The queue outlives a single test, so the fixture empties it on both sides.
// The tests also cover the edges: an empty queue, a null event, an event whose record was
// released, and text that is not valid Unicode.
const bool kPlayerBindingsInstalled = InstallPlayerBindings();

class GUIEventBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kPlayerBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
        // PopEvent takes the oldest record first, so one left in the queue would reach the test
        // before its own.
        GetGUIEventManager().Clear();
    }
    void TearDown() override
    {
        GetGUIEventManager().Clear();
        ScriptingRuntimeTest::TearDown();
    }
    // Allocation does not run the constructor, so it is called by hand before the event is used.
    static VelmoEngine_Event* NewEvent()
    {
        auto* event = reinterpret_cast<VelmoEngine_Event*>(ScriptingObjectNew(FindEngineClassByName("Event")));
        VelmoEngine_Event_ctor(event, nullptr);
        return event;
    }
    // Queues one record. Without a command the record keeps its default name, which the managed
    // side reads as an empty text.
    static void Push(int64_t type, uint16_t keyCode, uint16_t character, int32_t modifiers, const char* command = nullptr)
    {
        GuiEventData record;
        record.type = type;
        record.keyCode = keyCode;
        record.character = character;
        record.modifiers = modifiers;
        if (command != nullptr)
            record.SetCommandName(command);
        GetGUIEventManager().Push(record);
    }
    static std::string Utf8(ManagedStringHeader* text) { return corvan::vm::StringToUtf8(text); }
};

TEST_F(GUIEventBindingsTest, PopEventTakesTheQueueOldestFirstAndAnEmptyQueueLeavesTheEvent)
{
    VelmoEngine_Event* event = NewEvent();
    EXPECT_EQ(VelmoEngine_Event_get_rawType(event, nullptr), VelmoEngine_EventType_Ignore) << "a new event is ignored";
    // The two records differ in type, key and command, so a wrong order or a field left over from
    // the first pop would show.
    Push(kGuiKeyDown, 97, u'a', 1);
    Push(kGuiMouseDown, 0, 0, 0, "Copy");
    ASSERT_TRUE(VelmoEngine_Event_PopEvent(event, nullptr));
    EXPECT_EQ(VelmoEngine_Event_get_type(event, nullptr), VelmoEngine_EventType_KeyDown);
    EXPECT_EQ(VelmoEngine_Event_get_keyCode(event, nullptr), VelmoEngine_KeyCode_A);
    EXPECT_EQ(VelmoEngine_Event_get_character(event, nullptr), u'a');
    EXPECT_EQ(VelmoEngine_Event_get_modifiers(event, nullptr), VelmoEngine_EventModifiers_Shift);
    EXPECT_EQ(Utf8(VelmoEngine_Event_get_commandName(event, nullptr)), "") << "no command is an empty text";
    ASSERT_TRUE(VelmoEngine_Event_PopEvent(event, nullptr));
    EXPECT_EQ(VelmoEngine_Event_get_rawType(event, nullptr), VelmoEngine_EventType_MouseDown);
    // The same record gives two answers: the raw type stays MouseDown while the filtered type is
    // Ignore. The key press above passed the filter.
    EXPECT_EQ(VelmoEngine_Event_get_type(event, nullptr), VelmoEngine_EventType_Ignore) << "outside a GUI pass a press is filtered";
    EXPECT_EQ(Utf8(VelmoEngine_Event_get_commandName(event, nullptr)), "Copy");
    // With the queue empty PopEvent returns false and the event still holds the mouse press from
    // the pop before.
    EXPECT_FALSE(VelmoEngine_Event_PopEvent(event, nullptr));
    EXPECT_EQ(VelmoEngine_Event_get_rawType(event, nullptr), VelmoEngine_EventType_MouseDown);
    // The setters write the record the getters read.
    VelmoEngine_Event_set_keyCode(event, VelmoEngine_KeyCode_Backspace, nullptr);
    VelmoEngine_Event_set_character(event, 0xD800, nullptr);  // a lone surrogate is a character like any other
    VelmoEngine_Event_set_type(event, VelmoEngine_EventType_KeyUp, nullptr);
    EXPECT_EQ(VelmoEngine_Event_get_keyCode(event, nullptr), VelmoEngine_KeyCode_Backspace);
    EXPECT_EQ(VelmoEngine_Event_get_character(event, nullptr), 0xD800);
    // The filtered getter is enough here, because a key event is not hidden outside a GUI pass.
    EXPECT_EQ(VelmoEngine_Event_get_type(event, nullptr), VelmoEngine_EventType_KeyUp);
}

TEST_F(GUIEventBindingsTest, CallsOnAMissingEventRaiseTheNullReference)
{
    // rfind with position 0 can match only at the start, so this tests for a prefix. A call that
    // raises nothing gives "" and fails the check.
    EXPECT_EQ(Raised([] { VelmoEngine_Event_PopEvent(nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_EQ(Raised([] { VelmoEngine_Event_get_keyCode(nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);
    // After its record was released an event raises rather than reading freed memory.
    VelmoEngine_Event* event = NewEvent();
    // Releases the record while the managed object stays, so the getter below meets an event
    // without one.
    VelmoEngine_Event_Cleanup(event, nullptr);
    EXPECT_EQ(Raised([event] { VelmoEngine_Event_get_type(event, nullptr); }).rfind("NullReferenceException", 0), 0u);
    VelmoEngine_Event_Cleanup(event, nullptr);  // twice is harmless
}

TEST_F(GUIEventBindingsTest, TheCopyBufferKeepsAnyTextAndNoneAsEmpty)
{
    // The emoji is four bytes in UTF-8 and a surrogate pair in the managed string, so both
    // conversions are exercised.
    for (const char* text : {"hello", "Grüße \xF0\x9F\x98\x80", ""})
    {
        VelmoEngine_GUIUtility_set_systemCopyBuffer(corvan::vm::NewStringFromUtf8(text), nullptr);
        EXPECT_EQ(Utf8(VelmoEngine_GUIUtility_get_systemCopyBuffer(nullptr)), text);
    }
    // A text is stored first, so the empty result shows that null replaced it and was not just
    // ignored.
    VelmoEngine_GUIUtility_set_systemCopyBuffer(corvan::vm::NewStringFromUtf8("kept"), nullptr);
    VelmoEngine_GUIUtility_set_systemCopyBuffer(nullptr, nullptr);
    EXPECT_EQ(Utf8(VelmoEngine_GUIUtility_get_systemCopyBuffer(nullptr)), "");
}

// Copied text from outside may hold unpaired surrogates and NULs: every unit pastes back.
TEST_F(GUIEventBindingsTest, TheCopyBufferKeepsEveryUnitOfATextThatIsNotValidUnicode)
{
    // A high surrogate without its partner, a NUL in the middle and a low surrogate at the end.
    // The text is built from UTF-16 because valid UTF-8 cannot carry a lone surrogate.
    const char16_t units[] = {u'a', 0xD800, 0, u'b', 0xDC00};
    VelmoEngine_GUIUtility_set_systemCopyBuffer(corvan::vm::NewStringFromUtf16(units, 5), nullptr);
    ManagedStringHeader* pasted = VelmoEngine_GUIUtility_get_systemCopyBuffer(nullptr);
    // Has to stop the test on failure, as the next line reads five units from the string. Passing
    // the length also keeps the comparison from ending at the NUL.
    ASSERT_EQ(pasted->length, 5);
    EXPECT_EQ(std::u16string(pasted->chars, 5), std::u16string(units, 5));
}
} // namespace
