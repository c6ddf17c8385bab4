// GUI windows declared each layout pass, with window functions as C++ callables: focus and order on a press,
// modal windows, windows that stop being declared, rects moved by the layout side and the repaint's drawing order.
#include <gtest/gtest.h>
#include "Runtime/IMGUI/Tests/GuiStatesFixture.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include <string>
#include <vector>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"

namespace
{
// Ids in the order the window functions ran, appended by the delegate that SetUp installs. The
// tests clear it after a layout, so that it then holds only the calls of the event under test.
std::vector<int32_t> s_Called;
// What a window function does besides being recorded (declaring another window, using the event).
void (*s_WindowBody)(GuiWindow&, GuiDisplayState&) = nullptr;

class GUIWindowsTest : public GuiStatesFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the base replaces the managed calls with empty ones, which would wipe
        // a delegate installed earlier.
        GuiStatesFixture::SetUp();
        GetGuiManagedCalls().callWindowDelegate = [](GuiWindow& window, GuiDisplayState& s) {
            s_Called.push_back(window.id);
            if (s_WindowBody != nullptr)
                s_WindowBody(window, s);
        };
        // Both variables outlive a single test, so a former case's calls and window body would
        // otherwise carry over into this one.
        s_Called.clear();
        s_WindowBody = nullptr;
    }
    void SetEvent(int64_t type, float x = 0, float y = 0)
    {
        SetTestEvent(*state, type, x, y);
    }
    GuiRect Declare(int32_t id, GuiRect rect, bool modal = false)
    {
        GuiWindowDeclaration d;
        d.id = id;
        d.rect = rect;
        // A distinct non-null value for each id, 0x101 for window 1. The recording delegate
        // identifies the window by its id and never calls through this.
        d.function = reinterpret_cast<void*>(uintptr_t(0x100 + id));
        d.mode = modal ? 257 : 0;
        return DoWindow(*state, d);
    }
    // The layout pass of an event, in which OnGUI declares the given windows; the handles are released at the end of
    // the event (`release` false: the event goes on to its own pass).
    void Layout(std::initializer_list<std::pair<int32_t, GuiRect>> windows, int32_t modalID = 0, bool release = true)
    {
        SetEvent(kGuiLayout);
        // The modal query runs before this pass declares anything, so it answers from the list as
        // the preceding pass left it.
        BeginWindowPass(*state, true, !HasModalWindow(*state));
        for (const auto& [id, rect] : windows)
            Declare(id, rect, id == modalID);
        // Comes after the declarations, because this call runs the functions of the windows
        // declared above and drops those that were not declared again.
        RunWindowLayoutPass(*state);
        if (release)
            ReleaseWindowHandles(state->windowList);
    }
    // The windows' ids, front first.
    std::vector<int32_t> Order() const
    {
        std::vector<int32_t> ids;
        for (const GuiWindow* window : state->windowList->windows)
            ids.push_back(window->id);
        return ids;
    }
    // Plays a whole mouse press: a layout that declares windows 1 and 2 again and keeps their
    // handles, then the press itself, then the release. The record is cleared in between, so
    // s_Called ends up with the calls of the press alone.
    void Press(float x, float y)
    {
        Layout({{1, front}, {2, back}}, modalID, false);
        s_Called.clear();
        SetEvent(kGuiMouseDown, x, y);
        BeginWindowPass(*state, true, !HasModalWindow(*state));
        ReleaseWindowHandles(state->windowList);
    }

    // The two windows overlap in (50..100, 50..100).
    const GuiRect front{0, 0, 100, 100};
    // Spans 50..150 on both axes: (140, 140) hits this window alone, (75, 75) lies in both and
    // (500, 500) in neither.
    const GuiRect back{50, 50, 100, 100};
    // The id that Press declares as modal; 0 matches neither of its windows, so both stay
    // ordinary.
    int32_t modalID = 0;
};

TEST_F(GUIWindowsTest, APressOnABackWindowFocusesAndRaisesItAndOneOnNothingClearsFocus)
{
    Layout({{1, front}, {2, back}});
    EXPECT_EQ(s_Called, (std::vector<int32_t>{1, 2})) << "the layout pass calls every window";
    s_Called.clear();
    Press(140, 140);
    EXPECT_EQ(s_Called, (std::vector<int32_t>{2})) << "only the window under the press gets it";
    EXPECT_EQ(state->windowList->focusedWindowID, 2);
    EXPECT_EQ(Order(), (std::vector<int32_t>{2, 1}));
    // The first press raised window 2, so the shared area now belongs to it and focus does not go
    // back to window 1.
    Press(75, 75);
    EXPECT_EQ(state->windowList->focusedWindowID, 2) << "the overlap belongs to the front window";
    Press(500, 500);
    EXPECT_EQ(state->windowList->focusedWindowID, -1);

    // The repaint draws back to front.
    Layout({{1, front}, {2, back}}, 0, false);
    s_Called.clear();
    // The list is {2, 1} from the front, so drawing back to front calls 1 and then 2. The pointer
    // lies outside both windows, which shows that a repaint does not pick windows by position.
    SetEvent(kGuiRepaint, 500, 500);
    RepaintWindows(*state);
    EXPECT_EQ(s_Called, (std::vector<int32_t>{1, 2}));
}

TEST_F(GUIWindowsTest, AModalWindowTurnsPressesOutsideItIntoIgnoreAndASecondOneIsRefused)
{
    modalID = 3;
    Layout({{1, front}, {3, GuiRect{200, 200, 50, 50}}}, 3, false);
    ASSERT_TRUE(HasModalWindow(*state));
    s_Called.clear();
    // (10, 10) is inside window 1 but outside the modal window, which covers 200..250 on both
    // axes.
    SetEvent(kGuiMouseDown, 10, 10);
    BeginWindowPass(*state, true, false);
    EXPECT_EQ(state->CurrentEvent().type, kGuiIgnore);
    EXPECT_EQ(s_Called, (std::vector<int32_t>{3})) << "the modal window takes the press";

    LogCapture log;
    SetEvent(kGuiLayout);
    // Window 3 is still in the list as modal, so this declaration logs one message and adds no
    // window at all.
    Declare(4, front, true);
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "You cannot show two modal windows at once");
    EXPECT_EQ(FindWindow(*state, 4), nullptr);
}

TEST_F(GUIWindowsTest, AWindowNoLongerDeclaredVanishesAtTheNextLayoutAndComesBackInFront)
{
    Layout({{1, front}, {2, back}});
    Press(140, 140);
    Layout({{1, front}});
    EXPECT_EQ(Order(), (std::vector<int32_t>{1}));
    EXPECT_EQ(state->windowList->focusedWindowID, -1) << "the focused window went";
    // Window 2 is declared after window 1 and still ends up in front, as its former entry went
    // with the layout that left it out.
    Layout({{1, front}, {2, back}});
    EXPECT_EQ(Order(), (std::vector<int32_t>{2, 1})) << "a new window comes to the front";
}

TEST_F(GUIWindowsTest, RectsMovedByTheLayoutSideWinOverTheDeclaration)
{
    Layout({{1, front}});
    const GuiRect none = GetWindowRect(*state, 9);
    EXPECT_EQ(none.x + none.y + none.width + none.height, 0.0f);
    MoveWindow(*state, 1, front);
    EXPECT_FALSE(FindWindow(*state, 1)->moved) << "an unchanged rect sets no flag";
    MoveWindow(*state, 1, GuiRect{5, 6, 7, 8});
    // The moved flag is used up by one declaration: the first returns x = 5 from the moved rect,
    // the second returns x = 0 from the rect it declares.
    SetEvent(kGuiLayout);
    EXPECT_EQ(Declare(1, front).x, 5.0f) << "the moved rect is kept";
    EXPECT_EQ(Declare(1, front).x, 0.0f) << "once";
    MoveWindow(*state, 9, front);  // nothing for an unknown id
}

TEST_F(GUIWindowsTest, DeclaringAWindowInsideAWindowFunctionIsRefused)
{
    Layout({{1, front}});
    // Static so that the lambda, which captures nothing, can write to it. It starts with width 1,
    // so the 0 expected below can only come from the refused DoWindow.
    static GuiRect s_Inner{1, 1, 1, 1};
    s_WindowBody = [](GuiWindow&, GuiDisplayState& s) {
        GuiWindowDeclaration d;
        d.id = 7;
        d.rect = GuiRect{1, 2, 3, 4};
        s_Inner = DoWindow(s, d);
    };
    LogCapture log;
    // The first layout ran without a body and merely created window 1; this one calls its function
    // with the body set, so DoWindow runs inside a window call.
    Layout({{1, front}});
    EXPECT_EQ(s_Inner.width, 0.0f);
    EXPECT_EQ(FindWindow(*state, 7), nullptr);
    ASSERT_FALSE(log.Take().empty());
    EXPECT_EQ(state->onGUINesting, 0) << "the window call's nesting is balanced";
}
} // namespace
