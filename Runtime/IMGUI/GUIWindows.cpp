/*
 * Keeps the windows declared in the display's window list and runs their functions for GUI events.
 * DoWindow finds or creates a window by id and records its rect, content, handles, colours and
 * matrix. BeginWindowPass then passes an input event to at most one window, while EndWindowPass
 * runs the windows for layout and repaint. Windows not declared again between the two layout
 * passes are destroyed by the second. The list runs from front to back, so hit tests walk it
 * forwards and repaint walks it backwards.
 */
#include "Runtime/IMGUI/GUIWindows.h"
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"

namespace
{
// The old handle goes back before a new one is taken, even when the object is the same, so
// repeated declarations don't pile up handles. A null object leaves handle 0, which a later call
// won't release.
void Hold(GuiWindowObject& held, void* object)
{
    const GuiManagedCalls& calls = GetGuiManagedCalls();
    if (held.handle != 0 && calls.releaseHandle != nullptr)
        calls.releaseHandle(held.handle);
    held.object = object;
    held.handle = object == nullptr ? 0 : (calls.acquireHandle != nullptr ? calls.acquireHandle(object) : 1);
}

void Release(GuiWindowObject& held) { Hold(held, nullptr); }

void CopyUnits(const dynamic_array<uint16_t>& from, dynamic_array<uint16_t>& to)
{
    to.resize_uninitialized(from.size());
    std::copy(from.begin(), from.end(), to.begin());
}

// The window keeps its rect, order and control ids. With no function, BeginWindowPass passes it no
// event until DoWindow declares it again.
void ReleaseHandles(GuiWindow& window)
{
    Release(window.function);
    Release(window.skin);
    Release(window.style);
    window.nativeStyle = nullptr;
}

void Destroy(GuiWindow* window)
{
    if (window == nullptr)
        return;
    ReleaseHandles(*window);
    delete window;
}

void SortWindows(GuiWindowList& list)
{
    if (!list.needsSort)
        return;
    // The sort is stable, so windows of equal order keep their relative places. Renumbering from 0
    // afterwards leaves -1 free as the order that goes in front of the rest.
    std::stable_sort(list.windows.begin(), list.windows.end(), [](const GuiWindow* a, const GuiWindow* b) { return a->order < b->order; });
    for (size_t i = 0; i < list.windows.size(); ++i)
        list.windows[i]->order = static_cast<int32_t>(i);
    list.needsSort = false;
}

bool MouseIn(const GuiRect& rect, const GuiEventData& event)
{
    return GuiRectContains(rect, event.mousePosition[0], event.mousePosition[1]);
}

// The window a point lies in, each window tested under its own GUI matrix.
GuiWindow* WindowUnderPointer(GuiDisplayState& state)
{
    GuiWindowList& list = *state.windowList;
    GuiEventData& event = state.CurrentEvent();
    // The modal window wins wherever it covers the pointer; elsewhere the ordinary windows are
    // still searched.
    if (list.modalWindow != nullptr && MouseIn(list.modalWindow->rect, event))
        return list.modalWindow;
    if (state.clipStack.entries.empty())
    {
        for (GuiWindow* window : list.windows)
            if (MouseIn(window->rect, event))
                return window;
        return nullptr;
    }
    const Matrix4x4f saved = state.clipStack.matrix;
    GuiWindow* found = nullptr;
    for (GuiWindow* window : list.windows)
    {
        SetGUIMatrix(state.clipStack, event, window->matrix);
        if (MouseIn(window->rect, event))
        {
            // The loop breaks instead of returning so that the saved matrix is put back whether or
            // not a window was found.
            found = window;
            break;
        }
    }
    SetGUIMatrix(state.clipStack, event, saved);
    return found;
}

// Picks the one window that gets the event before the rest of the GUI. Repaint and layout return
// null, because EndWindowPass runs windows for those; here they just prepare the hover and used
// flags.
GuiWindow* FindWindowForEvent(GuiDisplayState& state, bool ignoreModal)
{
    GuiWindowList& list = *state.windowList;
    GuiWindow* modal = ignoreModal ? nullptr : list.modalWindow;
    const int64_t type = state.CurrentEvent().type;
    switch (type)
    {
        case kGuiMouseDown:
        {
            // Focus is dropped before the search, so a press outside the windows leaves none
            // focused.
            list.focusedWindowID = -1;
            GuiWindow* target = modal != nullptr ? modal : WindowUnderPointer(state);
            if (target == nullptr)
                return nullptr;
            // Brings the pressed window to the front at once: with orders 0, 1, 2 and a press on
            // the last, they become 0, 1, -1, and the sort puts it first and renumbers to 0, 1, 2.
            target->order = -1;
            list.focusedWindowID = target->id;
            list.needsSort = true;
            SortWindows(list);
            return target;
        }
        case kGuiMouseUp:
        case kGuiMouseMove:
        case kGuiMouseDrag:
            if (modal != nullptr)
                return modal;
            // While a control is hot, the focused window keeps getting the mouse even when the
            // pointer has left its rect.
            return state.shared->hotControl == 0 ? WindowUnderPointer(state) : FindFocusedWindow(state);
        case kGuiScrollWheel:
        case 9:
        case 10:
        case 15:
            return modal != nullptr ? modal : WindowUnderPointer(state);
        case kGuiRepaint:
            // Controls outside the windows may show hover only where no window covers the pointer,
            // and not at all under a modal window unless it is ignored.
            state.shared->hoverAllowed = list.modalWindow != nullptr && !ignoreModal ? false : WindowUnderPointer(state) == nullptr;
            return nullptr;
        case kGuiLayout:
            // Clears the marks that DoWindow sets again; EndWindowPass destroys the windows still
            // unmarked in the same layout event.
            for (GuiWindow* window : list.windows)
                window->used = false;
            if (modal != nullptr)
                modal->used = false;
            return nullptr;
        default:
            return modal != nullptr ? modal : FindFocusedWindow(state);
    }
}

// What a window pass saves of the display and puts back.
struct SavedGuiState
{
    // Restoring in the destructor lets CallWindow overwrite these values freely, for one window or
    // many in a row.
    explicit SavedGuiState(GuiDisplayState& s)
        : state(s), matrix(s.clipStack.matrix), color(s.color), backgroundColor(s.backgroundColor), contentColor(s.contentColor),
          enabled(s.enabled)
    {
    }
    ~SavedGuiState()
    {
        if (!state.clipStack.entries.empty())
            SetGUIMatrix(state.clipStack, state.CurrentEvent(), matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }
    GuiDisplayState& state;
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled;
};

// Runs one window under the colours and matrix recorded at its declaration. It doesn't put those
// back itself, so callers hold a SavedGuiState around it.
void CallWindow(GuiWindow& window, GuiDisplayState& state)
{
    GuiWindowList& list = *state.windowList;
    GuiEventData& event = state.CurrentEvent();
    state.color = window.color;
    state.backgroundColor = window.backgroundColor;
    state.contentColor = window.contentColor;
    state.enabled = window.enabled;
    if (!state.clipStack.entries.empty())
        SetGUIMatrix(state.clipStack, event, window.matrix);
    // While this is set, DoWindow refuses declarations, which keeps window functions from nesting
    // windows.
    list.currentWindow = &window;
    const bool repaint = event.type == kGuiRepaint;
    if (repaint && MouseIn(window.rect, event))
        state.mouseUsed = 1;
    // Focus is passed as the style's on state, so a focused window can have its own background.
    // This comes before the clip is pushed, since window.rect is in the outer coordinates.
    if (window.nativeStyle != nullptr && repaint)
        DrawStyle(*window.nativeStyle, state, window.rect, window.title, MouseIn(window.rect, event), false,
                  window.id == list.focusedWindowID, false);
    Vector2f scroll(0, 0);
    // Tested once before the push, so the pop below matches it.
    const bool clipped = !state.clipStack.entries.empty();
    if (clipped)
        PushClip(state.clipStack, event, window.rect, scroll, Vector2f(0, 0), false);

    // Control ids and the focus permission are per window, so the outer ones are kept here and put
    // back after the function has run.
    GuiControlIdList* previousIds = state.currentControlIds;
    const int32_t previousFocusAllowed = state.focusAllowed;
    state.BeginOnGUI(window.controlIds);
    state.depth = 1;
    state.focusAllowed = window.id == list.focusedWindowID ? 1 : 0;
    if (const GuiManagedCalls& calls = GetGuiManagedCalls(); calls.callWindowDelegate != nullptr)
        calls.callWindowDelegate(window, state);
    state.EndOnGUI();
    state.currentControlIds = previousIds;
    if (clipped)
        PopClip(state.clipStack, state.CurrentEvent());
    list.currentWindow = nullptr;
    state.focusAllowed = previousFocusAllowed;
}

GuiWindow* FindInList(const GuiWindowList& list, int32_t id)
{
    for (GuiWindow* window : list.windows)
        if (window->id == id)
            return window;
    return nullptr;
}
} // namespace

GuiWindowList::GuiWindowList() = default;

// The modal window is never also in the list, because DoWindow takes it out on promotion, so no
// window is deleted twice.
GuiWindowList::~GuiWindowList()
{
    for (GuiWindow* window : windows)
        Destroy(window);
    Destroy(modalWindow);
}

GuiWindow* FindWindow(const GuiDisplayState& state, int32_t id)
{
    if (state.windowList == nullptr)
        return nullptr;
    if (GuiWindow* window = FindInList(*state.windowList, id))
        return window;
    GuiWindow* modal = state.windowList->modalWindow;
    return modal != nullptr && modal->id == id ? modal : nullptr;
}

// Returns the rect the caller should use from now on, which differs from the declared one after a
// MoveWindow.
GuiRect DoWindow(GuiDisplayState& state, const GuiWindowDeclaration& d)
{
    if (state.windowList == nullptr)
        state.windowList = new GuiWindowList();
    GuiWindowList& list = *state.windowList;
    if (list.currentWindow != nullptr)
    {
        VELMO_LOG_ERROR("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
        return GuiRect{0, 0, 0, 0};
    }
    // A mode from 256 up asks for a modal window, and a non-zero low byte sets forceRect: 257 does
    // both, 1 only the latter.
    const bool modal = d.mode >= 256;
    GuiWindow* window = FindWindow(state, d.id);
    if (window == nullptr)
    {
        if (modal && list.modalWindow != nullptr)
        {
            VELMO_LOG_ERROR("You cannot show two modal windows at once");
            return d.rect;
        }
        window = new GuiWindow();
        window->id = d.id;
        window->ownerInstanceID = d.ownerInstanceID;
        if (modal)
            list.modalWindow = window;
        else
        {
            list.windows.push_back(window);
            list.needsSort = true;
        }
    }
    else if (modal && window != list.modalWindow)
    {
        // An ordinary window becomes modal by leaving the list for the modal slot. If the slot is
        // taken, it stays ordinary and is still updated below.
        if (list.modalWindow == nullptr)
        {
            list.windows.erase(std::find(list.windows.begin(), list.windows.end(), window));
            list.modalWindow = window;
            list.needsSort = true;
        }
        else
            VELMO_LOG_ERROR("Attempting to show modal windows at once; the newer windows will not be modal");
    }
    // A move wins over one declaration: a window moved from x 10 to 30 and declared at 10 returns
    // 30. If the caller passes 10 again, the window goes back to 10.
    if (window->moved)
        window->moved = false;
    else
        window->rect = d.rect;
    window->title.Clear();
    if (d.title != nullptr)
    {
        CopyUnits(d.title->text, window->title.text);
        CopyUnits(d.title->tooltip, window->title.tooltip);
        window->title.image = d.title->image;
    }
    Hold(window->style, d.style);
    Hold(window->function, d.function);
    Hold(window->skin, d.skin);
    window->nativeStyle = d.nativeStyle;
    window->used = true;
    // The window's function runs later than this call, when the display may hold other values, so
    // the current ones are recorded.
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->enabled = state.enabled;
    window->matrix = state.clipStack.matrix;
    window->forceRect = (d.mode & 0xff) != 0;
    return window->rect;
}

GuiRect GetWindowRect(const GuiDisplayState& state, int32_t id)
{
    const GuiWindow* window = FindWindow(state, id);
    return window != nullptr ? window->rect : GuiRect{0, 0, 0, 0};
}

void MoveWindow(GuiDisplayState& state, int32_t id, const GuiRect& rect)
{
    GuiWindow* window = FindWindow(state, id);
    if (window == nullptr)
        return;
    const GuiRect& r = window->rect;
    // An unchanged rect doesn't count as a move; otherwise the next declared rect would be passed
    // over.
    if (r.x == rect.x && r.y == rect.y && r.width == rect.width && r.height == rect.height)
        return;
    window->rect = rect;
    window->moved = true;
}

bool HasModalWindow(const GuiDisplayState& state) { return state.windowList != nullptr && state.windowList->modalWindow != nullptr; }

GuiWindow* FindFocusedWindow(const GuiDisplayState& state)
{
    return state.windowList != nullptr && state.windowList->focusedWindowID != -1 ? FindWindow(state, state.windowList->focusedWindowID)
                                                                                   : nullptr;
}

// Comes before the rest of the GUI handles the event, so that a window can take it first.
void BeginWindowPass(GuiDisplayState& state, bool withClip, bool ignoreModal)
{
    if (state.windowList == nullptr)
        return;
    GuiWindowList& list = *state.windowList;
    GuiEventData& event = state.CurrentEvent();
    {
        SavedGuiState saved(state);
        if (withClip)
            ResetClipStack(state.clipStack, event);
        // Windows declared since the last sort must be in place before the front-to-back search.
        SortWindows(list);
        if (GuiWindow* window = FindWindowForEvent(state, ignoreModal); window != nullptr && window->function.object != nullptr)
            CallWindow(*window, state);
        // Turns pointer events into ignored ones after the modal window has had its chance, so
        // controls behind it don't react. Releases, moves and drags pass while a control is hot,
        // so that control can finish its drag.
        if (list.modalWindow != nullptr && !ignoreModal)
        {
            const int64_t t = event.type;
            const bool noHot = state.shared->hotControl == 0;
            if (t == kGuiMouseDown || t == kGuiScrollWheel || (noHot && (t == kGuiMouseUp || t == kGuiMouseMove || t == kGuiMouseDrag)))
                event.type = kGuiIgnore;
        }
    }
    if (withClip)
        CheckClipBalance(state.clipStack, event);
}

void EndWindowPass(GuiDisplayState& state, bool ignoreModal)
{
    if (state.windowList == nullptr)
        return;
    GuiWindowList& list = *state.windowList;
    SavedGuiState saved(state);
    const int64_t type = state.CurrentEvent().type;
    GuiWindow* modal = ignoreModal ? nullptr : list.modalWindow;
    if (type == kGuiRepaint)
    {
        // Found once before painting, so at most one window shows hover. The modal window isn't
        // painted in this branch; DrawModalWindow does that.
        GuiWindow* highlight = list.modalWindow != nullptr ? list.modalWindow : WindowUnderPointer(state);
        for (size_t i = list.windows.size(); i-- > 0;)
        {
            GuiWindow* window = list.windows[i];
            state.shared->hoverAllowed = window == highlight && list.modalWindow == nullptr;
            CallWindow(*window, state);
        }
        state.shared->hoverAllowed = ignoreModal || list.modalWindow == nullptr;
    }
    else if (type == kGuiLayout)
    {
        // Walking backwards keeps the erase simple: only entries already visited shift down.
        for (size_t i = list.windows.size(); i-- > 0;)
            if (!list.windows[i]->used)
            {
                Destroy(list.windows[i]);
                list.windows.erase(list.windows.begin() + i);
                list.needsSort = true;
            }
        if (FindInList(list, list.focusedWindowID) == nullptr && (list.modalWindow == nullptr || list.modalWindow->id != list.focusedWindowID))
            list.focusedWindowID = -1;
        if (modal != nullptr && !modal->used)
        {
            Destroy(modal);
            list.modalWindow = modal = nullptr;
        }
        // Closes the gaps left by destroyed windows before their functions run.
        SortWindows(list);
        if (modal != nullptr)
            CallWindow(*modal, state);
        for (size_t i = 0; i < list.windows.size(); ++i)
            CallWindow(*list.windows[i], state);
    }
}

// Both names run the same pass, and the current event's type decides between layout and repaint.
void RunWindowLayoutPass(GuiDisplayState& state) { EndWindowPass(state, !HasModalWindow(state)); }
void RepaintWindows(GuiDisplayState& state) { EndWindowPass(state, !HasModalWindow(state)); }

void DrawModalWindow(GuiDisplayState& state)
{
    if (state.windowList == nullptr)
        return;
    GuiWindowList& list = *state.windowList;
    if (state.CurrentEvent().type == kGuiRepaint)
    {
        state.shared->hoverAllowed = true;
        if (list.modalWindow != nullptr)
        {
            SavedGuiState saved(state);
            CallWindow(*list.modalWindow, state);
        }
    }
    // Handles last until the end of a non-layout event, so windows must be declared again for the
    // next one; a layout event keeps them.
    if (state.CurrentEvent().type != kGuiLayout)
        ReleaseWindowHandles(&list);
}

// The pointer leads into the window itself and is valid only until that window is destroyed.
GuiControlIdList* FocusedWindowControlIds(GuiDisplayState& state)
{
    GuiWindow* window = FindFocusedWindow(state);
    return window != nullptr ? &window->controlIds : nullptr;
}

void ReleaseWindowHandles(GuiWindowList* list)
{
    if (list == nullptr)
        return;
    for (GuiWindow* window : list->windows)
        ReleaseHandles(*window);
    if (list->modalWindow != nullptr)
        ReleaseHandles(*list->modalWindow);
}

// The list's destructor releases the handles and frees the windows; a null list is allowed.
void DestroyWindowList(GuiWindowList* list) { delete list; }
