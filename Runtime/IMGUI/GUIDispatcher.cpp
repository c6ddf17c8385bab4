/*
 * Carries GUI events from the input queue, and a repaint made from the last input event, through
 * one path: DispatchEvent selects the display and a scratch set, and Dispatch does the passes.
 * Keyboard control, focus flag and window list of a display are parked in the dispatcher between
 * events, moved into the live state at the start and parked again at the end. Layout behaviours
 * first get a layout event that yields their depths; input then visits them from the lowest depth
 * up, a repaint from the highest down. A handler stops an input event by turning its type into
 * kGuiUsed.
 */
#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include <algorithm>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Player/InputManager.h"

namespace
{
GuiDispatcher* g_Dispatcher = nullptr;

// A behaviour destroyed by an earlier call of the same dispatch is skipped.
bool StillRegistered(const Behaviour* behaviour, int32_t instanceID)
{
    // The pointer may be stale, so it is only compared and never followed. Comparing it also
    // rejects an id that now belongs to another object.
    const InstanceIdMap* map = GetInstanceIdMap();
    return map != nullptr && map->Find(instanceID) == behaviour;
}

bool IsTab(const GuiEventData& event)
{
    return event.type == kGuiKeyDown && (event.character == 9 || event.character == 25);
}
}  // namespace

GuiDispatcher* GetGuiDispatcher() { return g_Dispatcher; }
void SetGuiDispatcher(GuiDispatcher* dispatcher) { g_Dispatcher = dispatcher; }

GuiDispatcher::GuiDispatcher() = default;

GuiDispatcher::~GuiDispatcher()
{
    // Unlinks the nodes so that no listener stays chained to a list head that is gone. The window
    // lists are found in the parked slots, where each dispatch leaves them.
    while (!m_Listeners.IsEmpty())
        m_Listeners.head.next->Unlink();
    for (ParkedState& parked : m_Parked)
        DestroyWindowList(parked.windowList);
}

void GuiDispatcher::AddListener(BehaviourListNode& node)
{
    if (&node == &m_Listeners.head)
        return;
    node.Unlink();
    m_Listeners.PushBack(node);
}

float GuiDispatcher::GetLastInputTime(int32_t displayIndex) const
{
    return displayIndex >= 0 && displayIndex < kGuiDisplayCount ? m_LastInputTime[displayIndex] : 0.0f;
}

float GuiDispatcher::GetCaretFlashOffset(int32_t displayIndex) const
{
    return m_Calls.realTime != nullptr ? static_cast<float>(m_Calls.realTime()) - GetLastInputTime(displayIndex) : 0.0f;
}

bool GuiDispatcher::CallGUI(Behaviour& behaviour, int32_t layoutType, int32_t displayIndex)
{
    // The result tells whether the event was used. Only the walk over plain behaviours reads it;
    // the later passes look at the event's type.
    return behaviour.DoGUI(layoutType, 0, displayIndex);
}

void GuiDispatcher::Park(GuiDisplayState& s, int32_t d)
{
    m_Parked[d].keyboardControl = s.keyboardControl;
    m_Parked[d].focusAllowed = s.focusAllowed;
    m_Parked[d].windowList = s.windowList;
    // The list moves rather than being shared: either the live state or the parked slot points to
    // it.
    s.windowList = nullptr;
    ReleaseWindowHandles(m_Parked[d].windowList);
}

void GuiDispatcher::DispatchEvent(GuiEventData& callerEvent, bool processInput)
{
    const int32_t d = callerEvent.displayIndex;
    GuiDisplayState* state = GetGuiDisplayState(d);
    if (state == nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "GUI event for display %d ignored: displays are 0 to 7",
                               static_cast<int>(d));
        return;
    }
    if (!PushGuiDisplay(d))
        return;
    // True the first time this nesting depth is reached. The sets are held by pointer, so growing
    // the vector in a nested dispatch does not move the set an outer dispatch still refers to.
    if (m_Nesting == m_Scratch.size())
        m_Scratch.push_back(std::make_unique<Scratch>());
    Scratch& scratch = *m_Scratch[m_Nesting++];
    Dispatch(*state, d, callerEvent, processInput, scratch);
    --m_Nesting;
    PopGuiDisplay();
}

void GuiDispatcher::Dispatch(GuiDisplayState& s, int32_t d, GuiEventData& callerEvent, bool processInput,
                             Scratch& scratch)
{
    // The managed master event's record becomes the display's current record (a test's own call first).
    void (*makeMasterEventCurrent)(int32_t) = m_Calls.makeMasterEventCurrent != nullptr
                                                  ? m_Calls.makeMasterEventCurrent
                                                  : GetGuiManagedCalls().makeMasterEventCurrent;
    if (makeMasterEventCurrent != nullptr)
        makeMasterEventCurrent(d);
    // Fetched after the call above, which may change which record is current. The caller may pass
    // that very record, and then there is nothing to copy.
    GuiEventData& event = s.CurrentEvent();
    if (&event != &callerEvent)
        event = callerEvent;

    s.keyboardControl = m_Parked[d].keyboardControl;
    s.windowList = m_Parked[d].windowList;
    s.focusAllowed = m_Parked[d].focusAllowed;
    m_Parked[d].windowList = nullptr;
    s.clipStack.pixelsPerPoint = 1.0f;

    if (m_Listeners.IsEmpty())
    {
        Park(s, d);
        m_PreviousMouseUsed = false;
        return;
    }
    if (const ScreenManager* screen = GetScreenManagerPointer(); screen != nullptr && screen->GetCursorLockState() == 1)
    {
        // Far outside any ordinary control, so hover and press tests fail while the cursor is
        // locked.
        event.mousePosition[0] = -10000.0f;
        event.mousePosition[1] = -10000.0f;
    }
    // Kept because the layout pass and the handlers overwrite event.type, while the checks below
    // need the type that came in.
    const int64_t t = event.type;
    const int32_t tabDirection = IsTab(event) ? ((event.modifiers & 1) != 0 ? -1 : 1) : 0;

    // Each node goes back to the listener list as it is visited: listeners that join during the walk wait for the
    // next event, listeners that leave are simply no longer in the part still to walk.
    dynamic_array<LayoutEntry>& layoutBehaviours = scratch.layoutBehaviours;
    layoutBehaviours.clear_elements();
    bool used = false;
    BehaviourList toVisit;
    toVisit.SpliceBack(m_Listeners);
    while (!toVisit.IsEmpty())
    {
        BehaviourListNode* node = toVisit.head.next;
        node->Unlink();
        m_Listeners.PushBack(*node);
        Behaviour* behaviour = node->owner;
        // One bit per display: display 2 tests the value 4.
        if (behaviour == nullptr || (behaviour->GetGUITargetDisplays() & (1 << d)) == 0)
            continue;
        if (behaviour->GetUsesGUILayout())
            layoutBehaviours.push_back(LayoutEntry{behaviour, behaviour->GetInstanceID()});
        else if (!used)
            used = CallGUI(*behaviour, 0, d);
    }

    // Read once before the layout pass, so the passes below all go by the same answer.
    const bool hasModal = HasModalWindow(s);
    dynamic_array<GuiDepthNode>& depthList = scratch.depthList;
    depthList.clear_elements();
    if (!layoutBehaviours.empty())
    {
        // A plain behaviour's use of the event survives the layout pass, so no layout behaviour handles it again.
        const int64_t typeBeforeLayout = used ? static_cast<int64_t>(kGuiUsed) : t;
        event.type = kGuiLayout;
        BeginWindowPass(s, true, !hasModal);
        for (const LayoutEntry& entry : layoutBehaviours)
        {
            if (!StillRegistered(entry.behaviour, entry.instanceID))
                continue;
            CallGUI(*entry.behaviour, 1, d);
            // The depth is read right after the call because the behaviour's GUI code can set it.
            // The instance id goes along so that later passes can test whether the behaviour still
            // exists.
            depthList.push_back(GuiDepthNode{s.depth, entry.behaviour, entry.instanceID});
        }
        ResetClipStack(s.clipStack, event);
        RunWindowLayoutPass(s);
        CheckClipBalance(s.clipStack, event);
        // Equal depths keep the listener order. Depths 1, 0, 0 become 0, 0, 1: input tries both
        // zeros first, while the repaint draws the 1 first and the earlier zero last, on top.
        std::stable_sort(depthList.begin(), depthList.end(),
                         [](const GuiDepthNode& a, const GuiDepthNode& b) { return a.depth < b.depth; });
        event.type = typeBeforeLayout;
    }

    if (processInput)
    {
        // Starts from the previous dispatch, so a used press stays noted over later input events
        // until a repaint, or a dispatch without listeners, clears it.
        s.mouseUsed = m_PreviousMouseUsed ? 1 : 0;
        if (event.type != kGuiUsed)
        {
            bool windowsDone = false;
            for (size_t i = 0; i < depthList.size(); ++i)
            {
                const GuiDepthNode& node = depthList[i];
                // The window pass wraps the call of a single node: the first of depth 1 or more,
                // else the last one, or the very first when a modal window is open. With depths
                // -1, 0, 1, 2 that is the third node; with 0, 0, 0 it is also the third.
                const bool beginWindows =
                    !windowsDone && (hasModal || i + 1 == depthList.size() || node.depth >= 1);
                if (beginWindows)
                {
                    BeginWindowPass(s, true, !hasModal);
                    windowsDone = true;
                }
                // Only the call is skipped for a destroyed behaviour; a window pass begun for its
                // node still runs and is ended.
                if (StillRegistered(node.behaviour, node.instanceID))
                    CallGUI(*node.behaviour, 1, d);
                if (beginWindows)
                    EndWindowPass(s, !hasModal);
                if (event.type == kGuiUsed)
                    break;
            }
        }
        const bool eventUsed = event.type == kGuiUsed;
        // A mouse press that nobody used takes the keyboard focus away.
        if (t == kGuiMouseDown && !eventUsed)
            s.keyboardControl = 0;
        if (t == kGuiMouseDown || t == kGuiMouseUp)
            s.mouseUsed = (s.mouseUsed != 0 || eventUsed) ? 1 : 0;
    }
    else
    {
        s.mouseUsed = 0;
        m_PreviousMouseUsed = false;
        BeginWindowPass(s, true, !hasModal);
        // Behaviours of depth 1 or more are drawn below the windows, those of depth 0 or less above them.
        bool windowsDrawn = false;
        auto drawWindows = [&]() {
            ResetClipStack(s.clipStack, event);
            RepaintWindows(s);
            CheckClipBalance(s.clipStack, event);
            windowsDrawn = true;
        };
        // Back to front. Sorted depths 0, 0, 2 draw the 2, then the windows, then the second 0 and
        // the first 0.
        for (size_t i = depthList.size(); i-- > 0;)
        {
            const GuiDepthNode& node = depthList[i];
            if (!windowsDrawn && node.depth < 1)
                drawWindows();
            if (StillRegistered(node.behaviour, node.instanceID))
                CallGUI(*node.behaviour, 1, d);
        }
        // Reached when every depth is 1 or more, or when there are no layout behaviours.
        if (!windowsDrawn)
            drawWindows();
        // Drawn last, so a modal window covers the behaviours and the other windows.
        if (hasModal)
        {
            ResetClipStack(s.clipStack, event);
            DrawModalWindow(s);
            CheckClipBalance(s.clipStack, event);
        }
    }

    if (tabDirection != 0 && event.type != kGuiUsed && !depthList.empty())
    {
        dynamic_array<GuiControlIdList*>& lists = scratch.tabLists;
        lists.clear_elements();
        // A focused window keeps Tab within its own controls. Otherwise the lists are joined in
        // depth order, so focus runs from the lowest depth to the highest.
        if (GuiControlIdList* window = FocusedWindowControlIds(s))
            lists.push_back(window);
        else
            for (const GuiDepthNode& node : depthList)
                if (StillRegistered(node.behaviour, node.instanceID))
                    if (GuiControlIdList* ids = node.behaviour->GetGUIControlIdList())
                        lists.push_back(ids);
        s.keyboardControl = CycleKeyboardControl(lists.data(), lists.size(), tabDirection > 0);
    }

    // Has to follow the Tab step, or the newly chosen keyboard control would not be there for the
    // next event.
    Park(s, d);
    m_PreviousMouseUsed = s.mouseUsed != 0;
    void (*setMouseMoved)() = m_Calls.setMouseMoved != nullptr ? m_Calls.setMouseMoved : GetGuiManagedCalls().setMouseMoved;
    if (m_PreviousMouseUsed && setMouseMoved != nullptr)
        setMouseMoved();
    // Only the type goes back, which is how ProcessInputEvents learns that the event was used.
    callerEvent.type = event.type;
}

void GuiDispatcher::ProcessInputEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    // Saved before any handler can pop records. Mouse moves count here although they are not
    // dispatched below, so the next repaint has the newest mouse position. A display without new
    // events keeps its older record.
    for (int32_t d = 0; d < kGuiDisplayCount; ++d)
        if (const GuiEventData* last = queue.FindLastForDisplay(d))
            m_LastInputEvent[d] = *last;
    for (size_t i = 0; i < queue.Count();)
    {
        GuiEventData& event = queue.At(i);
        // An OnGUI may pop records off the queue's front (Event.PopEvent) or push new ones: the record is found
        // again by its serial, and the pass goes on with the first record queued after it.
        const uint64_t serial = queue.SerialAt(i);
        if (event.type != kGuiMouseMove)
        {
            if ((event.type == kGuiMouseDown || event.type == kGuiMouseUp || event.type == kGuiKeyDown) &&
                event.displayIndex >= 0 && event.displayIndex < kGuiDisplayCount && m_Calls.realTime != nullptr)
                m_LastInputTime[event.displayIndex] = static_cast<float>(m_Calls.realTime());
            // Dispatch works on a copy: a nested push into the queue may move its records.
            GuiEventData copy = event;
            DispatchEvent(copy, true);
            const size_t at = queue.IndexOfSerial(serial);
            // Fails when a handler popped the record during the dispatch; there is then nothing to
            // mark.
            if (at < queue.Count())
                queue.At(at).type = copy.type;
        }
        i = queue.FirstAfterSerial(serial);
    }
    // Runs backwards so that an erase does not shift records still to be checked. Events nobody
    // used stay in the queue.
    for (size_t i = queue.Count(); i-- > 0;)
        if (queue.At(i).type == kGuiUsed)
            queue.EraseAt(i);
}

void GuiDispatcher::RepaintDisplay(int32_t displayIndex)
{
    // A focused text field sets the flag again in each of its events, this repaint's included; cleared first, it
    // drops once no field has focus, so the player's input reset (keys typed into a field do not reach the game)
    // fires each time a field takes focus, not only the first time.
    if (InputManager* input = InputManagerInstance())
        input->m_TextFieldInput = false;
    if (displayIndex < 0 || displayIndex >= kGuiDisplayCount)
        return;
    // The copy gives the repaint the last known mouse position and modifiers. Type and display are
    // set anew, since a display without input so far holds a default record.
    GuiEventData repaint = m_LastInputEvent[displayIndex];
    repaint.type = kGuiRepaint;
    repaint.displayIndex = displayIndex;
    DispatchEvent(repaint, false);
}
