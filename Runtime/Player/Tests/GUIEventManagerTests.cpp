// The GUI's event queue (arrival order, owned command names), how an event's type looks to the GUI
// state and to one control, and the naming of controls.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Player/GUIEventManager.h"

namespace
{
GuiEventData Event(int64_t type, int32_t display = 0)
{
    GuiEventData e;
    e.type = type;
    e.displayIndex = display;
    return e;
}

TEST(GUIEventManager, PopsInArrivalOrderAndAnEmptyQueueLeavesTheRecordAlone)
{
    GUIEventManager queue;
    GuiEventData out;
    // The 42 is a marker: a failed pop must leave it in place.
    out.button = 42;
    EXPECT_FALSE(queue.PopFront(out));
    EXPECT_EQ(out.button, 42);
    EXPECT_EQ(out.type, kGuiIgnore) << "a new record is ignored";

    GuiEventData named = Event(kGuiMouseDown, 1);
    named.SetCommandName("Copy");
    queue.Push(named);
    named.SetCommandName("Paste");  // the queue holds its own copy
    queue.Push(Event(kGuiMouseUp, 0));
    queue.Push(Event(kGuiMouseMove, 1));
    // Events 0 and 2 are both for display 1, so getting index 2 shows that the search returns the
    // latest match and not the first.
    ASSERT_EQ(queue.FindLastForDisplay(1), &queue.At(2));
    EXPECT_EQ(queue.FindLastForDisplay(5), nullptr);

    ASSERT_TRUE(queue.PopFront(out));
    EXPECT_EQ(out.type, kGuiMouseDown);
    ASSERT_NE(out.commandName, nullptr);
    EXPECT_STREQ(out.commandName, "Copy");
    queue.EraseAt(7);  // past the end: nothing
    // After the first pop the mouse-up is at index 0 and the mouse-move behind it; erasing index 0
    // makes the move the next event to pop.
    queue.EraseAt(0);
    ASSERT_TRUE(queue.PopFront(out));
    EXPECT_EQ(out.type, kGuiMouseMove);
    // The record still held "Copy" from the earlier pop, so a nameless event has to clear the old
    // name and not just leave it.
    EXPECT_EQ(out.commandName, nullptr) << "the popped record's name is the new record's";
    EXPECT_EQ(queue.Count(), 0u);
}

TEST(GUIEventManager, EventTypesSeenByTheStateAndByOneControl)
{
    // The first five fields set up the filter, the control asked about and its state, type is the
    // event put in, and the last two are the types expected for the state and for that control. A
    // hot or keyboard value of 0 means that no control holds that role.
    struct Case
    {
        bool enabled;
        bool unfiltered;
        int32_t hot;
        int32_t keyboard;
        int32_t control;
        int64_t type;
        int32_t forState;
        int32_t forControl;
    };
    // The two answers can differ both ways. With control 9 hot, a press is hidden from the state
    // yet reaches control 9, while a drag stays visible to the state but is ignored for control 5.
    // A key press reaches control 5 only when it is the keyboard control, and repaint passes
    // whoever is hot. With unfiltered events, control 5 gets the mouse-up despite the hot control.
    const Case cases[] = {
        // GUI switched off: only repaint, layout and used pass.
        {false, false, 0, 0, 5, kGuiMouseDown, kGuiIgnore, kGuiIgnore},
        {false, false, 0, 0, 5, kGuiRepaint, kGuiRepaint, kGuiRepaint},
        {false, false, 0, 0, 5, kGuiLayout, kGuiLayout, kGuiLayout},
        {false, false, 0, 0, 5, kGuiUsed, kGuiUsed, kGuiUsed},
        {false, false, 9, 0, 9, kGuiMouseDrag, kGuiIgnore, kGuiIgnore},
        // Filtered: button presses and the context-click kinds are hidden from the state.
        {true, false, 0, 0, 5, kGuiMouseDown, kGuiIgnore, kGuiIgnore},
        {true, false, 0, 0, 5, 16, kGuiIgnore, kGuiIgnore},
        {true, false, 0, 0, 5, kGuiMouseMove, kGuiMouseMove, kGuiMouseMove},
        {true, true, 0, 0, 5, kGuiMouseDown, kGuiMouseDown, kGuiMouseDown},
        // A hot control takes the pointer; the keyboard control also takes keys.
        {true, false, 9, 0, 9, kGuiMouseDown, kGuiIgnore, kGuiMouseDown},
        {true, false, 9, 0, 5, kGuiMouseDown, kGuiIgnore, kGuiIgnore},
        {true, false, 9, 0, 5, kGuiMouseDrag, kGuiMouseDrag, kGuiIgnore},
        {true, false, 9, 5, 5, kGuiKeyDown, kGuiKeyDown, kGuiKeyDown},
        {true, false, 9, 4, 5, kGuiKeyDown, kGuiKeyDown, kGuiIgnore},
        {true, false, 9, 0, 5, kGuiRepaint, kGuiRepaint, kGuiRepaint},
        {true, false, 9, 0, 5, 22, 22, 22},
        {true, true, 9, 0, 5, kGuiMouseUp, kGuiMouseUp, kGuiMouseUp},
    };
    for (const Case& c : cases)
    {
        // A new state for each row keeps one case from affecting the next.
        GuiEventFilterState state;
        state.enabled = c.enabled;
        state.unfilteredEvents = c.unfiltered;
        state.hotControl = c.hot;
        state.keyboardControl = c.keyboard;
        const GuiEventData e = Event(c.type);
        EXPECT_EQ(GetEventTypeForState(state, e), c.forState) << "type " << c.type << " hot " << c.hot << " enabled " << c.enabled;
        EXPECT_EQ(GetEventTypeForControl(state, e, c.control), c.forControl)
            << "type " << c.type << " hot " << c.hot << " control " << c.control << " enabled " << c.enabled;
    }
}

TEST(GUIEventManager, NamingAControlAgainMovesItsIdToTheNewName)
{
    GuiEventFilterState state;
    EXPECT_EQ(FindNamedControl(state, "ok"), nullptr);
    SetControlName(state, "ok", 7);
    SetControlName(state, "cancel", 8, 3);
    ASSERT_NE(FindNamedControl(state, "ok"), nullptr);
    // Leaving out the last argument of SetControlName stores -1 as extra.
    EXPECT_EQ(FindNamedControl(state, "ok")->extra, -1);
    EXPECT_EQ(FindNamedControl(state, "cancel")->extra, 3);

    SetControlName(state, "accept", 7);
    EXPECT_EQ(FindNamedControl(state, "ok"), nullptr) << "the id keeps one name";
    EXPECT_EQ(FindNamedControl(state, "accept")->controlID, 7);
    SetControlName(state, "cancel", 9);
    EXPECT_EQ(FindNamedControl(state, "cancel")->controlID, 9) << "a name takes the newest id";
    // An ID has one name and a name has one ID. Naming 7 "accept" removed "ok", and giving
    // "cancel" the ID 9 replaced its 8, so two entries remain after four calls.
    EXPECT_EQ(state.namedControls->size(), 2u);
}
}
