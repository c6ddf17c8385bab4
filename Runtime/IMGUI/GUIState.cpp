/*
 * Owns the shared state and one state per display, and gives controls their ids and the Tab order.
 * BeginOnGUI attaches a control-id list, GetControlID walks it and notes the neighbours of the
 * keyboard control, and EndOnGUI detaches it. CycleKeyboardControl later reads those notes over
 * several lists. A small stack of display indices selects the current state, and the getters give
 * null until CreateGuiStates has run.
 */
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
GuiSharedState* g_Shared = nullptr;
GuiDisplayState* g_Displays[kGuiDisplayCount] = {};
int32_t g_DisplayStack[kGuiDisplayStackCapacity];
int32_t g_DisplayStackTop = -1;
}  // namespace

int32_t GuiSharedState::TakeControlID()
{
    const int32_t id = static_cast<int32_t>(nextControlID);
    // After 0xfffffffe is handed out as -2, the counter reaches 0xffffffff and is set to 1.
    ++nextControlID;
    // Past the top the unsigned counter would hand out -1 and then 0: both mean something else.
    if (nextControlID == 0xffffffffu || nextControlID == 0)
        nextControlID = 1;
    return id;
}

GuiDisplayState::GuiDisplayState(int32_t index, GuiSharedState& sharedState)
    : shared(&sharedState), displayIndex(index), m_OwnedEvent(std::make_unique<GuiEventData>()), m_Event(nullptr)
{
    m_OwnedEvent->displayIndex = index;
    m_Event = m_OwnedEvent.get();
    clipStack.displayIndex = index;
}

GuiDisplayState::~GuiDisplayState() { DestroyWindowList(windowList); }

void GuiDisplayState::SetNativeEvent(GuiEventData& event)
{
    // The owned record is current already; going on would free it while m_Event still points at
    // it.
    if (&event == m_OwnedEvent.get())
        return;
    m_Event = &event;
    m_OwnedEvent.reset();
}

void GuiDisplayState::ReleaseNativeEvent(const GuiEventData& event)
{
    // Only a borrowed record that is current needs replacing.
    if (&event != m_Event || m_OwnedEvent != nullptr)
        return;
    // The copy is taken while the caller's record is still alive.
    m_OwnedEvent = std::make_unique<GuiEventData>(event);
    m_Event = m_OwnedEvent.get();
}

GuiEventFilterState GuiDisplayState::FilterState() const
{
    GuiEventFilterState filter;
    filter.enabled = enabled != 0;
    filter.unfilteredEvents = clipStack.mouseInsideClip != 0;
    filter.hotControl = shared->hotControl;
    filter.keyboardControl = keyboardControl;
    return filter;
}

void GuiDisplayState::BeginOnGUI(GuiControlIdList& ids)
{
    // Only the address is kept, so the list must outlive the call up to EndOnGUI.
    currentControlIds = &ids;
    color = backgroundColor = contentColor = ColorRGBAf(1, 1, 1, 1);
    enabled = 1;
    changed = 0;
    depth = 1;
    ids.BeginPass();
    ++onGUINesting;
}

void GuiDisplayState::EndOnGUI()
{
    mouseTooltip.free_storage();
    keyboardTooltip.free_storage();
    extraText.free_storage();
    currentControlIds = nullptr;
    --onGUINesting;
}

int32_t GetFilteredEventType(const GuiDisplayState& state, const GuiEventData& event)
{
    return GetEventTypeForState(state.FilterState(), event);
}

int32_t GetEventTypeForControl(const GuiDisplayState& state, const GuiEventData& event, int32_t controlID)
{
    return GetEventTypeForControl(state.FilterState(), event, controlID);
}

int32_t GetControlID(GuiDisplayState& state, int32_t hint, int32_t focusType, const GuiRect* rect)
{
    GuiControlIdList* list = state.currentControlIds;
    // Outside an OnGUI call nothing remembers the id, so each call takes a new one.
    if (list == nullptr)
        return state.shared->TakeControlID();
    const GuiEventData& event = state.CurrentEvent();
    if (event.type == kGuiUsed)
        return -1;
    // Types 0 and 2 are not focusable; 1, 3 and above are.
    const bool focusable = (focusType & 1) != 0 || focusType > 2;

    int32_t id = 0;
    GuiControlIdEntry* matched = nullptr;
    // The search starts at the cursor and never goes back. With hints A, B, C, asking for C first
    // moves the cursor to 3, so a later B gets a new entry.
    for (size_t i = static_cast<size_t>(list->cursor); i < list->entries.size(); ++i)
        if (list->entries[i].hint == hint)
        {
            list->cursor = static_cast<int32_t>(i + 1);
            matched = &list->entries[i];
            id = matched->id;
            break;
        }
    // 0 is never handed out, so it marks that no entry matched.
    if (id == 0)
    {
        id = state.shared->TakeControlID();
        list->entries.push_back(GuiControlIdEntry{hint, id, focusable, GuiRect{-1, -1, -1, -1}});
        list->cursor = static_cast<int32_t>(list->entries.size());
        // Taken after push_back, which may move the entries.
        matched = &list->entries.back();
    }

    if (event.type == kGuiKeyDown && state.enabled == 1 && focusable)
    {
        // State 1 looks for the keyboard control, 2 waits for the next focusable one, 3 is done.
        // For ids 5, 6, 7 with 6 holding the keyboard, before is 5, after is 7, first is 5 and
        // last is 7.
        if (list->tabState == 1)
        {
            if (list->firstFocusable == -1)
                list->firstFocusable = id;
            if (id == state.keyboardControl)
            {
                list->tabState = 2;
                list->containsKeyboardControl = true;
            }
            else
                list->beforeKeyboardControl = id;
        }
        else if (list->tabState == 2)
        {
            list->afterKeyboardControl = id;
            list->tabState = 3;
        }
        list->lastFocusable = id;
    }
    if (rect != nullptr && event.type != kGuiLayout && event.type != kGuiUsed && focusable)
        matched->rect = *rect;
    return id;
}

int32_t CycleKeyboardControl(GuiControlIdList* const* lists, size_t count, bool forward)
{
    if (count == 0)
        return 0;
    // The value count means that no list holds the keyboard control.
    size_t r = count;
    for (size_t i = 0; i < count; ++i)
        if (lists[i]->containsKeyboardControl)
        {
            r = i;
            break;
        }
    if (forward)
    {
        if (r < count && lists[r]->afterKeyboardControl != -1)
            return lists[r]->afterKeyboardControl;
        // The search starts at the following list and reaches the holder last, so Tab wraps within
        // a single list.
        const size_t start = r < count ? (r + 1) % count : 0;
        for (size_t n = 0; n < count; ++n)
        {
            const GuiControlIdList* list = lists[(start + n) % count];
            if (list->firstFocusable != -1)
                return list->firstFocusable;
        }
        return 0;
    }
    if (r < count && lists[r]->beforeKeyboardControl != -1)
        return lists[r]->beforeKeyboardControl;
    const size_t start = r < count ? (r + count - 1) % count : count - 1;
    for (size_t n = 0; n < count; ++n)
    {
        // Adding count first keeps the unsigned index from going below zero: with 3 lists and
        // start 0 the order is 0, 2, 1.
        const GuiControlIdList* list = lists[(start + count - n) % count];
        if (list->lastFocusable != -1)
            return list->lastFocusable;
    }
    return 0;
}

GuiSharedState* GetGuiSharedState() { return g_Shared; }

GuiDisplayState* GetGuiDisplayState(int32_t displayIndex)
{
    return displayIndex >= 0 && displayIndex < kGuiDisplayCount ? g_Displays[displayIndex] : nullptr;
}

void CreateGuiStates()
{
    if (g_Shared != nullptr)
        return;
    // Made first, because every display state keeps a pointer to it.
    g_Shared = new GuiSharedState();
    for (int32_t i = 0; i < kGuiDisplayCount; ++i)
        g_Displays[i] = new GuiDisplayState(i, *g_Shared);
    g_DisplayStackTop = -1;
}

void DestroyGuiStates()
{
    // The displays go before the shared state they point to, and the pointers are cleared so that
    // the getters answer null.
    for (GuiDisplayState*& display : g_Displays)
    {
        delete display;
        display = nullptr;
    }
    delete g_Shared;
    g_Shared = nullptr;
    g_DisplayStackTop = -1;
}

bool PushGuiDisplay(int32_t displayIndex)
{
    if (g_DisplayStackTop + 1 >= kGuiDisplayStackCapacity)
    {
        VELMO_LOG_ERROR("GUI dispatch nested too deeply: the display stack holds 128 entries");
        return false;
    }
    g_DisplayStack[++g_DisplayStackTop] = displayIndex;
    return true;
}

void PopGuiDisplay()
{
    // Popping an empty stack does nothing.
    if (g_DisplayStackTop >= 0)
        --g_DisplayStackTop;
}

int32_t GetCurrentGuiDisplayIndex() { return g_DisplayStackTop >= 0 ? g_DisplayStack[g_DisplayStackTop] : 0; }

GuiDisplayState* GetCurrentGuiDisplayState() { return GetGuiDisplayState(GetCurrentGuiDisplayIndex()); }
