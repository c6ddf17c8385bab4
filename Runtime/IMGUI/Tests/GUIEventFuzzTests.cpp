// Random event sequences into an OnGUI with two windows and buttons (in the OnGUI and in each window function): after
// every event the clip stack holds at most its root and no clip error was logged, and a release anywhere leaves no hot control behind.
#include <gtest/gtest.h>
#include "Runtime/IMGUI/Tests/GuiStatesFixture.h"
#include <random>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"

namespace
{
GUIStyle& ButtonStyle()
{
    static GUIStyle s_Style;
    return s_Style;
}

void WindowFunction(GuiWindow& window, GuiDisplayState& state)
{
    static const GuiContent s_Content;
    DoButton(state, GuiRect{10, 10, 40, 20}, s_Content, ButtonStyle());
    if (window.id == 2)
        DoToggle(state, GuiRect{10, 40, 40, 20}, GetControlID(state, 7, 0), false, s_Content, ButtonStyle());
}

class GUIEventFuzzTest : public GuiStatesFixture
{
protected:
    void SetUp() override
    {
        GuiStatesFixture::SetUp();
        GetGuiManagedCalls().callWindowDelegate = &WindowFunction;
    }
    void OnGUI()
    {
        static const GuiContent s_Content;
        ResetClipStack(state->clipStack, state->CurrentEvent());
        state->BeginOnGUI(ids);
        for (int i = 0; i < 3; ++i)
            DoButton(*state, GuiRect{float(300 + 50 * i), 300, 40, 20}, s_Content, ButtonStyle());
        for (int32_t id : {1, 2})
        {
            GuiWindowDeclaration d;
            d.id = id;
            d.rect = GuiRect{float(40 * id), float(40 * id), 120, 120};
            d.function = reinterpret_cast<void*>(&WindowFunction);
            DoWindow(*state, d);
        }
        state->EndOnGUI();
        CheckClipBalance(state->clipStack, state->CurrentEvent());
    }
    // One event as the dispatcher gives it: the layout pass, then the event with the windows around the OnGUI.
    void Dispatch(const GuiEventData& event)
    {
        GuiEventData& current = state->CurrentEvent();
        current = event;
        current.type = kGuiLayout;
        BeginWindowPass(*state, true, !HasModalWindow(*state));
        OnGUI();
        ResetClipStack(state->clipStack, current);
        RunWindowLayoutPass(*state);
        CheckClipBalance(state->clipStack, current);
        current = event;
        if (event.type == kGuiRepaint)
        {
            OnGUI();
            ResetClipStack(state->clipStack, current);
            RepaintWindows(*state);
            CheckClipBalance(state->clipStack, current);
        }
        else
        {
            BeginWindowPass(*state, true, !HasModalWindow(*state));
            OnGUI();
            EndWindowPass(*state, !HasModalWindow(*state));
        }
        ReleaseWindowHandles(state->windowList);
    }

    GuiControlIdList ids;
};

TEST_F(GUIEventFuzzTest, RandomEventsKeepTheClipStackBalancedAndLeaveNoHotControlAfterARelease)
{
    LogCapture log;
    std::mt19937 random(1234);
    const int64_t kTypes[] = {kGuiMouseDown, kGuiMouseUp, kGuiMouseMove, kGuiMouseDrag, kGuiKeyDown, kGuiKeyUp, kGuiScrollWheel, kGuiRepaint};
    for (int i = 0; i < 2000; ++i)
    {
        GuiEventData event;
        event.type = kTypes[random() % 8];
        event.mousePosition[0] = float(random() % 500);
        event.mousePosition[1] = float(random() % 400);
        event.character = random() % 4 == 0 ? 32 : uint16_t(random() % 128);
        Dispatch(event);
        // A used or ignored event keeps its root clip until the next pass resets the stack; nothing more is left.
        ASSERT_LE(state->clipStack.entries.size(), 1u) << "event " << i;
        ASSERT_EQ(state->onGUINesting, 0) << "event " << i;
    }
    GuiEventData release;
    release.type = kGuiMouseUp;
    release.mousePosition[0] = 450;
    release.mousePosition[1] = 390;
    Dispatch(release);
    EXPECT_EQ(state->shared->hotControl, 0) << "the control that held the mouse let go";
    for (const CapturedLogEntry& entry : log.Take())
        EXPECT_EQ(entry.message.find("GUIClip"), std::string::npos) << entry.message;
}
} // namespace
