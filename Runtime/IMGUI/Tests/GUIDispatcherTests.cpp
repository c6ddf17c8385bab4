/*
 * Runs behaviours through the GUI dispatcher and checks which OnGUI bodies ran, in what order, and
 * what state they left. A test makes behaviours that join the module's listeners, then dispatches
 * an event or a repaint. That reaches DoGUI, which hands a body to CallOnGUI, and the body appends
 * its name and the event type to a shared log before running the test's callable. The log outlives
 * a dispatch, so tests clear it before a second comparison. Its numbers are event types: 0 is
 * mouse down, 7 repaint and 8 layout.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/IMGUIInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/IMGUI/GUIOnGUICall.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/InputManager.h"

namespace
{
std::vector<std::string> s_Calls;

// A behaviour whose OnGUI is a C++ callable, run through the module like a script's.
class GuiTestBehaviour : public Behaviour
{
public:
    GuiTestBehaviour(MemoryLabel label, ObjectCreationMode mode, const TypeRecord* = nullptr) : Behaviour(label, mode)
    {
        // The node carries the behaviour's address, which leads from a listener entry back to the
        // object whose OnGUI is to run.
        m_Node.owner = this;
    }
    // The node is a member and dies with the behaviour, so it has to leave the listener list
    // first. The test that deletes a behaviour in the middle of a dispatch depends on this.
    ~GuiTestBehaviour() override { m_Node.Unlink(); }
    const TypeRecord* GetTypeRecord() const override { return FindTypeByName("Behaviour"); }
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}

    // Wraps the callable in a body object and returns what CallOnGUI reports. The behaviour's own
    // id list goes along, so its control ids can be matched from one event to the next.
    bool DoGUI(int32_t layoutType, int32_t skinMode, int32_t displayIndex) override
    {
        struct Body : GuiOnGUIBody
        {
            GuiTestBehaviour& self;
            explicit Body(GuiTestBehaviour& b) : self(b) {}
            bool Invoke() override
            {
                GuiDisplayState& state = *GetCurrentGuiDisplayState();
                // Logged before the callable runs, so the entry shows the type as delivered. A
                // mouse down that the callable turns into kGuiUsed is still logged as 0.
                s_Calls.push_back(self.name + " " + std::to_string(state.CurrentEvent().type));
                // Calling an empty std::function would throw, so a behaviour without a callable
                // just logs and counts as finished normally.
                if (self.onGUI)
                    return self.onGUI(state);
                return true;
            }
            bool EndGUIFromException() override { return false; }
        } body(*this);
        // The body is a local passed by reference, so it is valid only until this call returns.
        return GetIMGUIInterface()->CallOnGUI(displayIndex, m_Ids, layoutType, skinMode, body, GetInstanceID());
    }
    int32_t GetGUITargetDisplays() const override { return displays; }
    bool GetUsesGUILayout() const override { return useLayout; }
    GuiControlIdList* GetGUIControlIdList() override { return &m_Ids; }

    void Listen() { GetIMGUIInterface()->AddGUIListener(m_Node); }

    std::string name;
    // With 1 the behaviour runs on display 0; with 2 it is passed over there.
    int32_t displays = 1;
    bool useLayout = true;
    // False: the body raised.
    std::function<bool(GuiDisplayState&)> onGUI;

private:
    BehaviourListNode m_Node;
    GuiControlIdList m_Ids;
};

class GUIDispatcherTest : public GameObjectFixture
{
protected:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        s_Calls.clear();
        StartIMGUIModule();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the module ends while the base fixture's objects still exist.
        EndIMGUIModule();
        // ProcessInputEvents leaves unused events queued, and the queue is global, so without this
        // they would reach the next test.
        GetGUIEventManager().Clear();
        GameObjectFixture::TearDown();
    }

    GuiTestBehaviour* Make(const char* name, bool layout = true)
    {
        GuiTestBehaviour* b = MakeComponent<GuiTestBehaviour>("Behaviour");
        b->name = name;
        b->useLayout = layout;
        // Joins last, once the name and the layout flag are set.
        b->Listen();
        return b;
    }

    static GuiEventData Event(int64_t type, float x = 0, float y = 0)
    {
        GuiEventData e;
        e.type = type;
        e.mousePosition[0] = x;
        e.mousePosition[1] = y;
        return e;
    }
    static GuiDispatcher& Dispatcher() { return *GetGuiDispatcher(); }
    static GuiDisplayState& Display0() { return *GetGuiDisplayState(0); }
};
}  // namespace

TEST_F(GUIDispatcherTest, WithoutListenersAnInputEventChangesNothing)
{
    GuiEventData down = Event(kGuiMouseDown, 5, 5);
    Dispatcher().DispatchEvent(down, true);
    // The event comes back with its type unchanged, so the caller can still treat it as unused.
    EXPECT_EQ(down.type, kGuiMouseDown);
    EXPECT_EQ(Display0().mouseUsed, 0);
    EXPECT_EQ(GetCurrentGuiDisplayIndex(), 0);
}

// The depths are set while the bodies run, so the layout pass supplies the order for the event
// pass that follows it. Back stores 5 and front -1, so the mouse down visits front first, although
// back joined earlier.
TEST_F(GUIDispatcherTest, LayoutBehavioursGetALayoutPassThenTheEventByDepthAndPlainOnesGetItAtOnce)
{
    GuiTestBehaviour* back = Make("back");
    back->onGUI = [](GuiDisplayState& s) {
        s.depth = 5;
        return true;
    };
    GuiTestBehaviour* front = Make("front");
    front->onGUI = [](GuiDisplayState& s) {
        s.depth = -1;
        return true;
    };
    Make("plain", false);
    // Set after the behaviour has joined and still respected: this name appears in neither
    // expected list.
    Make("other display")->displays = 2;

    GuiEventData down = Event(kGuiMouseDown);
    Dispatcher().DispatchEvent(down, true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"plain 0", "back 8", "front 8", "front 0", "back 0"}));

    s_Calls.clear();
    Dispatcher().RepaintDisplay(0);
    // Repaint walks from the highest depth down: the front behaviour is drawn last.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"plain 7", "back 8", "front 8", "back 7", "front 7"}));
}

TEST_F(GUIDispatcherTest, AnUnusedMouseDownClearsTheKeyboardControlAndAUsedOneStopsTheWalk)
{
    GuiTestBehaviour* first = Make("first");
    Make("second");
    Display0().keyboardControl = 0;
    GuiEventData key = Event(kGuiKeyDown);
    // Give display 0 a parked keyboard control through a dispatch that sets it.
    first->onGUI = [](GuiDisplayState& s) {
        // Limited to the key down, so the later mouse down passes cannot put 42 back.
        if (s.CurrentEvent().type == kGuiKeyDown)
            s.keyboardControl = 42;
        return true;
    };
    Dispatcher().DispatchEvent(key, true);
    // Without a callable nobody uses the next mouse down, which is the condition for clearing the
    // parked 42.
    first->onGUI = nullptr;

    GuiEventData down = Event(kGuiMouseDown);
    Dispatcher().DispatchEvent(down, true);
    // Parked between events: the state shows it only during a dispatch.
    int32_t seen = -1;
    // Runs for the layout pass and again for the mouse down, so the value left in seen is the one
    // from the mouse down. The initial -1 differs from both 0 and 42, so a callable that never ran
    // would fail the check.
    first->onGUI = [&](GuiDisplayState& s) {
        seen = s.keyboardControl;
        if (s.CurrentEvent().type == kGuiMouseDown)
            s.CurrentEvent().type = kGuiUsed;
        return true;
    };
    s_Calls.clear();
    GuiEventData next = Event(kGuiMouseDown);
    Dispatcher().DispatchEvent(next, true);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(next.type, kGuiUsed);
    // Both behaviours get their layout pass before the event is offered. First then uses it, so
    // there is no "second 0".
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"first 8", "second 8", "first 0"}));
    EXPECT_EQ(Display0().mouseUsed, 1);
}

TEST_F(GUIDispatcherTest, AThrowingOnGUILeavesNestingAndTheClipStackAsBefore)
{
    GuiTestBehaviour* thrower = Make("thrower");
    // Pushes a clip that it never pops and then reports a raise, so the nesting count, the clip
    // stack and the current id list all have to be restored by the caller.
    thrower->onGUI = [](GuiDisplayState& s) {
        Vector2f scroll(0, 0);
        PushClip(s.clipStack, s.CurrentEvent(), GuiRect{0, 0, 10, 10}, scroll, Vector2f(0, 0), false);
        return false;
    };
    // Has to exist before the dispatch to record what is logged during it.
    LogRecorder log;
    GuiEventData down = Event(kGuiMouseDown);
    Dispatcher().DispatchEvent(down, true);
    EXPECT_EQ(Display0().onGUINesting, 0);
    EXPECT_TRUE(Display0().clipStack.entries.empty());
    EXPECT_EQ(Display0().currentControlIds, nullptr);
    EXPECT_EQ(log.CountStartingWith("GUI Error"), 0);
}

// Changes the listeners from inside the layout walk. In the first dispatch victim is gone before
// its turn and late has missed the start, so only killer is logged. In the second, late takes part
// in both passes.
TEST_F(GUIDispatcherTest, ADestroyedBehaviourIsSkippedAndListenersThatJoinWaitForTheNextEvent)
{
    GuiTestBehaviour* killer = Make("killer");
    GuiTestBehaviour* victim = Make("victim");
    GuiTestBehaviour* late = nullptr;
    killer->onGUI = [&](GuiDisplayState& s) {
        // The null check makes this happen once; otherwise the second dispatch's layout pass would
        // create another listener.
        if (s.CurrentEvent().type == kGuiLayout && late == nullptr)
        {
            late = Make("late");
            DeleteObjectNow(victim);
            victim = nullptr;
        }
        return true;
    };
    GuiEventData down = Event(kGuiMouseDown);
    Dispatcher().DispatchEvent(down, true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"killer 8", "killer 0"}));
    s_Calls.clear();
    GuiEventData again = Event(kGuiMouseDown);
    Dispatcher().DispatchEvent(again, true);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"killer 8", "late 8", "killer 0", "late 0"}));
}

TEST_F(GUIDispatcherTest, ControlIdsStayStableAcrossTheEventsOfAFrameAndTabCyclesThroughFocusableOnes)
{
    std::vector<int32_t> ids;
    GuiTestBehaviour* a = Make("a");
    GuiTestBehaviour* b = Make("b");
    // Two ids a call, two behaviours and two passes give eight ids: a's and b's from the layout
    // pass, then a's and b's from the mouse down. Entries 0 and 1 must therefore equal entries 4
    // and 5.
    auto controls = [&](GuiDisplayState& s) {
        ids.push_back(GetControlID(s, 7, 1));  // keyboard focus: focusable
        ids.push_back(GetControlID(s, 8, 1));
        return true;
    };
    a->onGUI = controls;
    b->onGUI = controls;
    GuiEventData down = Event(kGuiMouseDown);
    Dispatcher().DispatchEvent(down, true);
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 2), std::vector<int32_t>(ids.begin() + 4, ids.begin() + 6));
    const int32_t a1 = ids[0], a2 = ids[1], b1 = ids[2], b2 = ids[3];

    struct Case
    {
        int32_t from;
        int32_t modifiers;
        int32_t to;
    };
    // Forward from the last control of a list moves to the next list's first; Shift-Tab on the very first
    // control wraps to the last list's last one.
    const Case cases[] = {{a1, 0, a2}, {a2, 0, b1}, {b2, 0, a1}, {b1, 1, a2}, {a1, 1, b2}, {0, 0, a1}};
    // Each case takes two dispatches: a Tab key down that starts from a chosen control, and a key
    // up that reads where the focus went. With from a2 and no modifiers, the key up must see b1.
    // The last case starts at 0, no control, and lands on a1.
    for (const Case& c : cases)
    {
        a->onGUI = [&, c](GuiDisplayState& s) {
            // The start is set in the layout pass only, so it is in place before the Tab key down
            // itself arrives.
            if (s.CurrentEvent().type == kGuiLayout)
                s.keyboardControl = c.from;
            return controls(s);
        };
        GuiEventData tab = Event(kGuiKeyDown);
        tab.character = '\t';
        tab.modifiers = c.modifiers;
        Dispatcher().DispatchEvent(tab, true);
        int32_t parked = -1;
        // The parked control shows in the state only during a dispatch, so a second event is
        // needed to read it. A key up does not move the focus.
        a->onGUI = [&](GuiDisplayState& s) {
            parked = s.keyboardControl;
            return controls(s);
        };
        GuiEventData look = Event(kGuiKeyUp);
        Dispatcher().DispatchEvent(look, true);
        EXPECT_EQ(parked, c.to) << "from " << c.from << " modifiers " << c.modifiers;
    }
}

TEST_F(GUIDispatcherTest, UsedInputEventsLeaveTheQueueAndTheOthersStay)
{
    GuiTestBehaviour* b = Make("b");
    b->onGUI = [](GuiDisplayState& s) {
        if (s.CurrentEvent().type == kGuiMouseDown)
            s.CurrentEvent().type = kGuiUsed;
        return true;
    };
    GUIEventManager& queue = GetGUIEventManager();
    queue.Push(Event(kGuiMouseDown));
    queue.Push(Event(kGuiKeyDown));
    queue.Push(Event(kGuiMouseMove));
    queue.Push(Event(kGuiMouseDown));
    Dispatcher().ProcessInputEvents();
    // Four events go in and both mouse downs are used, so the key down and the mouse move remain,
    // in their pushed order.
    ASSERT_EQ(queue.Count(), 2u);
    EXPECT_EQ(queue.At(0).type, kGuiKeyDown);
    EXPECT_EQ(queue.At(1).type, kGuiMouseMove);
    // Mouse moves are never dispatched.
    for (const std::string& call : s_Calls)
        EXPECT_EQ(call.find(" 2"), std::string::npos) << call;
}

TEST_F(GUIDispatcherTest, AnOnGUIThatPopsQueuedEventsLeavesEveryOtherEventItsOwnResultAndItsDispatch)
{
    // Event.PopEvent from an OnGUI of the input pass takes records off the queue's front, the one being dispatched
    // among them. The queue (types in order), what the OnGUI pops at its first call of a type, whether it uses
    // the events it is given, and the types left queued afterwards.
    struct Case
    {
        const char* what;
        std::vector<int64_t> queued;
        int64_t popAt;
        int pops;
        bool useMouseDowns;
        std::vector<int64_t> left;
        std::vector<std::string> dispatched;
    };
    // In the third row the key up is dispatched, not used, and stays at the front. The mouse
    // down's OnGUI then pops two records, the key up and the mouse down itself. The key down and
    // the mouse up are still dispatched and stay queued.
    const Case cases[] = {
        {"pops the event it is given", {kGuiMouseDown, kGuiKeyDown}, kGuiMouseDown, 1, false, {kGuiKeyDown}, {"b 0", "b 4"}},
        {"uses and pops the event it is given", {kGuiMouseDown, kGuiKeyDown}, kGuiMouseDown, 1, true, {kGuiKeyDown}, {"b 0", "b 4"}},
        {"pops two from the second event", {kGuiKeyUp, kGuiMouseDown, kGuiKeyDown, kGuiMouseUp}, kGuiMouseDown, 2, false,
         {kGuiKeyDown, kGuiMouseUp}, {"b 5", "b 0", "b 4", "b 1"}},
        {"pops every record", {kGuiMouseDown, kGuiKeyDown, kGuiMouseUp}, kGuiMouseDown, 3, false, {}, {"b 0"}},
    };
    GUIEventManager& queue = GetGUIEventManager();
    for (const Case& c : cases)
    {
        // Unused events of the previous case are still queued.
        queue.Clear();
        for (int64_t type : c.queued)
            queue.Push(Event(type));
        // Without a layout pass each dispatched event logs exactly one entry.
        GuiTestBehaviour* b = Make("b", false);
        bool popped = false;
        b->onGUI = [&](GuiDisplayState& s) {
            const int64_t type = s.CurrentEvent().type;
            if (type == c.popAt && !popped)
            {
                popped = true;
                GuiEventData out;
                for (int i = 0; i < c.pops; ++i)
                    queue.PopFront(out);
            }
            // Comes after the pops, when the record of this event may already have left the queue.
            // In the second row the used mark must not land on the key down that is now at the
            // front.
            if (c.useMouseDowns && type == kGuiMouseDown)
                s.CurrentEvent().type = kGuiUsed;
            return true;
        };
        s_Calls.clear();
        Dispatcher().ProcessInputEvents();
        std::vector<int64_t> left;
        for (size_t i = 0; i < queue.Count(); ++i)
            left.push_back(queue.At(i).type);
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(s_Calls, c.dispatched) << c.what;
        // Otherwise this behaviour would keep listening in the next case, with a callable that
        // refers to locals of this one.
        DeleteObjectNow(b);
    }
}

TEST_F(GUIDispatcherTest, EachRepaintClearsTheTextFieldFlagSoItStaysSetOnlyWhileAFieldHasFocus)
{
    InputManager* input =
        static_cast<InputManager*>(Object::Produce(InputManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    // The dispatcher gets no pointer to the input manager, so the test places it in the game
    // manager slot.
    SetGameManagerInSlot(kInputManagerSlot, input);
    // As a focused text field does in each of its events.
    bool focused = false;
    GuiTestBehaviour* field = Make("field", false);
    field->onGUI = [&](GuiDisplayState&) {
        if (focused)
            input->m_TextFieldInput = true;
        return true;
    };
    // Frame by frame: the field focused or not, through an input event and the display's repaint.
    for (bool frameFocused : {true, true, false, true, false, false})
    {
        focused = frameFocused;
        GuiEventData key = Event(kGuiKeyDown);
        Dispatcher().DispatchEvent(key, true);
        // The flag is cleared before the field draws, and a focused field sets it again during
        // that same repaint. In the third frame it is still true from the second, the unfocused
        // field does not set it, and the repaint leaves it false.
        Dispatcher().RepaintDisplay(0);
        EXPECT_EQ(input->m_TextFieldInput, frameFocused) << "after the repaint of a frame focused " << frameFocused;
    }
    // A repaint for a display out of range is still the frame's repaint.
    input->m_TextFieldInput = true;
    Dispatcher().RepaintDisplay(kGuiDisplayCount);
    EXPECT_FALSE(input->m_TextFieldInput);
    // The slot is emptied before the delete, so it never points to a destroyed object.
    SetGameManagerInSlot(kInputManagerSlot, nullptr);
    DeleteObjectNow(input);
}

TEST_F(GUIDispatcherTest, ASuspendedGUIRunsNoOnGUI)
{
    // Uses layout, so an active GUI would have logged two entries here.
    Make("b");
    GetGuiSharedState()->suspended = true;
    GuiEventData down = Event(kGuiMouseDown);
    Dispatcher().DispatchEvent(down, true);
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(GUIDispatcherTest, ControlIdsOutsideOnGUICountUpAndSkipZeroAndMinusOneWhenTheyWrap)
{
    GuiSharedState& shared = *GetGuiSharedState();
    const int32_t first = GetControlID(Display0(), 1, 0);
    EXPECT_EQ(GetControlID(Display0(), 1, 0), first + 1);
    // As a signed id this is -2. The following values, 0xffffffff (-1) and 0, are both skipped, so
    // the next id is 1.
    shared.nextControlID = 0xfffffffeu;
    EXPECT_EQ(GetControlID(Display0(), 1, 0), -2);
    EXPECT_EQ(GetControlID(Display0(), 1, 0), 1);
}

TEST_F(GUIDispatcherTest, FiltersReadTheClipAndTheEnabledFlag)
{
    GuiDisplayState& s = Display0();
    GuiEventData click = Event(kGuiMouseDown, 500, 500);
    s.SetNativeEvent(click);
    ResetClipStack(s.clipStack, click);
    Vector2f scroll(0, 0);
    // The click at 500, 500 lies outside this 100 by 100 clip, so the filter turns it into an
    // ignored event.
    PushClip(s.clipStack, click, GuiRect{0, 0, 100, 100}, scroll, Vector2f(0, 0), false);
    EXPECT_EQ(GetFilteredEventType(s, click), kGuiIgnore);
    // A disabled GUI still has to be laid out and drawn, so these two types pass the filter
    // unchanged.
    s.enabled = 0;
    GuiEventData repaint = Event(kGuiRepaint);
    EXPECT_EQ(GetFilteredEventType(s, repaint), kGuiRepaint);
    GuiEventData layout = Event(kGuiLayout);
    EXPECT_EQ(GetFilteredEventType(s, layout), kGuiLayout);
    // Enabled again so that the results below depend on the hot control alone.
    s.enabled = 1;
    // The hot control receives the mouse event even outside the clip, as a drag that leaves its
    // control needs; control 8 still gets an ignored one.
    s.shared->hotControl = 9;
    EXPECT_EQ(GetEventTypeForControl(s, click, 9), kGuiMouseDown);
    EXPECT_EQ(GetEventTypeForControl(s, click, 8), kGuiIgnore);
    s.shared->hotControl = 0;
}
