/*
 * Turns the host's touch events into one stable list of touches per frame. Events reach
 * ProcessTouches, which updates the live slots in s_Table; UpdateTouchesForFrame then settles each
 * slot's phase, copies the slots to the snapshot, advances the frame counter, frees the ended ones
 * and feeds the simulated mouse. The getters for touches read the copy, so their answers do not
 * change between two updates. A touch keeps its slot, and thus its finger id, from its first event
 * until the frame that shows its end.
 */
#include "Runtime/PlayerPlatform/TouchInput.h"
#include <algorithm>
#include <atomic>
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostView.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"

namespace
{
struct TouchSlot
{
    TouchRecord record;
    uint64_t touch;  // the touch's identity; 0 marks a free slot
    // The frame of the latest event or update. A value below the current frame means that the
    // per-frame sums must start afresh.
    uint32_t lastFrame;
    double previousTimestamp;
    // An end that arrived in the frame in which the touch began, held for the next frame; 0 when
    // there is none.
    int32_t pendingPhase;
};

struct TouchTable
{
    // The motion sensors' thread reads the frame count to start each frame's acceleration events afresh;
    // only the main thread changes it.
    std::atomic<uint32_t> frameCounter{1};
    TouchSlot live[kMaxTouchSlots];
    // One past the highest slot in use, not the number of touches: there may be free slots below
    // it.
    uint32_t liveCount = 0;
    // The slots behind frame.records, index for index; it also holds the identity that
    // GetActiveTouchCount checks.
    TouchSlot snapshot[kMaxTouchSlots];
    TouchFrame frame;
    const HostView* mainView = nullptr;
    // Few views are ever registered; a short list keeps event handling free of allocation.
    const HostView* mappedViews[8] = {};
    const HostView* ignoredViews[8] = {};
    // What the device offers, asked once (again after a reset, as at a restart).
    bool capabilitiesKnown = false;
    int32_t systemVersion = 0;
    bool forceTouchAvailable = false;
    bool stylusSupported = false;

    TouchTable()
    {
        for (uint32_t i = 0; i < kMaxTouchSlots; ++i)
        {
            live[i] = TouchSlot{};
            live[i].record.fingerId = static_cast<int32_t>(i);
            live[i].record.phase = kTouchCancelled;
        }
    }
};
TouchTable s_Table;

bool Ends(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

bool InList(const HostView* const (&list)[8], const HostView* view)
{
    // Unused entries are null, so a null view would match one of them without this test.
    return view != nullptr && std::find(list, list + 8, view) != list + 8;
}

void RemoveFromList(const HostView* (&list)[8], const HostView* view)
{
    for (const HostView*& v : list)
        if (v == view)
            v = nullptr;
}

void AddToList(const HostView* (&list)[8], const HostView* view)
{
    for (const HostView*& v : list)
        if (v == nullptr)
        {
            v = view;
            return;
        }
    // Each list has eight places; a ninth view is reported and not registered.
    ReportLogMessage("Too many touch views registered", 0, __FILE__, __LINE__, kLogModeError);
}

// Scales a point in the view to screen pixels and turns y over, since views count down from the
// top and the screen up from the bottom. On a 750 x 1334 screen, (150, 250) in a 375 x 667 view
// gives (300, 834). A view without width or height gives 0 on that axis instead of a division by
// zero.
void ToScreen(HostPoint p, const HostView* view, float out[2])
{
    unsigned width = 0, height = 0;
    GetScreenSize(&width, &height);
    const float viewWidth = view != nullptr ? static_cast<float>(view->bounds.width) : 1.0f;
    const float viewHeight = view != nullptr ? static_cast<float>(view->bounds.height) : 1.0f;
    out[0] = viewWidth > 0 ? static_cast<float>(width) * static_cast<float>(p.x) / viewWidth : 0.0f;
    out[1] = viewHeight > 0 ? static_cast<float>(height) * (1.0f - static_cast<float>(p.y) / viewHeight) : 0.0f;
}

// Clears what is summed or reported per frame. The type, radius and previousTimestamp stay, so
// deltaTime is measured from the touch's last event even if that was some frames ago.
void ResetSlotForEvent(TouchSlot& slot, int32_t phase)
{
    TouchRecord& r = slot.record;
    r.deltaPosition[0] = r.deltaPosition[1] = 0;
    r.deltaTime = 0;
    r.tapCount = 0;
    r.phase = phase;
    slot.pendingPhase = 0;
    r.pressure = 1.0f;
    r.maximumPossiblePressure = 1.0f;
    r.altitudeAngle = 0;
    r.azimuthAngle = 0;
}

void EnsureCapabilities()
{
    if (s_Table.capabilitiesKnown)
        return;
    s_Table.capabilitiesKnown = true;
    s_Table.systemVersion = OperatingSystemVersionNumberFor(HostDevice().systemVersion.c_str());
    const HostScreen* screen = HostScreen::Main();
    // Versions are compared as numbers: 90000 is 9.0 and 90100 is 9.1.
    s_Table.forceTouchAvailable = s_Table.systemVersion >= 90000 && screen != nullptr && screen->forceTouchCapability == 2;
    s_Table.stylusSupported = s_Table.systemVersion >= 90100 && CallDeviceSupportsStylus();
}

// Finds the slot of a live touch or takes the lowest free one; null when all are in use. A slot
// whose end is pending, or was recorded by an event in this frame, does not match, so a further
// touch with the same identity gets a slot of its own and the end is not overwritten.
TouchSlot* FindSlot(uint64_t identity, uint32_t frame)
{
    for (uint32_t i = 0; i < s_Table.liveCount; ++i)
    {
        TouchSlot& slot = s_Table.live[i];
        if (slot.touch == identity && !Ends(slot.pendingPhase) && (slot.lastFrame < frame || !Ends(slot.record.phase)))
            return &slot;
    }
    for (uint32_t i = 0; i < kMaxTouchSlots; ++i)
    {
        TouchSlot& slot = s_Table.live[i];
        if (slot.touch == 0)
        {
            slot.touch = identity;
            s_Table.liveCount = std::max(s_Table.liveCount, i + 1);
            return &slot;
        }
    }
    return nullptr;
}
}

// The four callbacks can share one path because each touch carries its own phase.
void ForwardTouchesBegan(const HostTouch* touches, int count, const HostTouchSet& event) { ProcessTouches(touches, count, event); }
void ForwardTouchesMoved(const HostTouch* touches, int count, const HostTouchSet& event) { ProcessTouches(touches, count, event); }
void ForwardTouchesEnded(const HostTouch* touches, int count, const HostTouchSet& event) { ProcessTouches(touches, count, event); }
void ForwardTouchesCancelled(const HostTouch* touches, int count, const HostTouchSet& event) { ProcessTouches(touches, count, event); }

// touches holds the touches to apply, event all those in contact. The first updates the slots, the
// second shows which live touches have vanished.
void ProcessTouches(const HostTouch* touches, int count, const HostTouchSet& event)
{
    EnsureCapabilities();
    const uint32_t frame = s_Table.frameCounter.load(std::memory_order_relaxed);
    for (int t = 0; t < count; ++t)
    {
        const HostTouch& touch = touches[t];
        if (touch.identity == 0 || InList(s_Table.ignoredViews, touch.view))
            continue;
        TouchSlot* slot = FindSlot(touch.identity, frame);
        if (slot == nullptr)
        {
            ReportLogMessage("Out of free touches!", 0, __FILE__, __LINE__, kLogModeError);
            continue;
        }
        TouchRecord& r = slot->record;
        const int32_t phase = touch.phase;
        if (phase == kTouchBegan)
        {
            // Set before deltaTime is added up below, so a touch begins with a deltaTime of 0 and
            // not with the age of the slot's former user.
            slot->previousTimestamp = touch.timestamp;
            ResetSlotForEvent(*slot, phase);
        }
        else if (slot->lastFrame < frame)
            ResetSlotForEvent(*slot, phase);
        else if (phase == kTouchMoved && r.phase == kTouchStationary)
            r.phase = kTouchMoved;
        else if (Ends(phase))
        {
            // Overwriting Began here would hide a quick tap's start; the end waits and
            // UpdateTouchesForFrame shows it one frame later.
            if (r.phase == kTouchBegan)
                slot->pendingPhase = phase;
            else
                r.phase = phase;
        }

        // Touches in a mapped view are measured in the main view; others, or all of them without a
        // main view, in the view they belong to.
        const HostView* measuring = InList(s_Table.mappedViews, touch.view) && s_Table.mainView != nullptr ? s_Table.mainView : touch.view;
        // Older systems report neither the kind of touch nor its radius.
        if (s_Table.systemVersion >= 90000)
            r.type = touch.type;
        const HostPoint p = HostConvertPoint(touch.location, touch.view, measuring);
        const HostPoint q = HostConvertPoint(touch.previousLocation, touch.view, measuring);
        float previous[2];
        ToScreen(p, measuring, r.position);
        ToScreen(q, measuring, previous);
        r.rawPosition[0] = static_cast<float>(p.x);
        r.rawPosition[1] = static_cast<float>(p.y);
        // Added up because a frame can bring several events for one touch; the frame's first event
        // has set the sums to 0.
        r.deltaPosition[0] += r.position[0] - previous[0];
        r.deltaPosition[1] += r.position[1] - previous[1];
        if (s_Table.systemVersion >= 80000)
        {
            r.radius = static_cast<float>(touch.majorRadius);
            r.radiusVariance = static_cast<float>(touch.majorRadiusTolerance);
        }
        r.tapCount = touch.tapCount;
        // A timestamp that runs backwards adds 0 instead of shortening the sum.
        r.deltaTime += static_cast<float>(std::max(0.0, touch.timestamp - slot->previousTimestamp));
        slot->previousTimestamp = touch.timestamp;
        slot->lastFrame = frame;
        // Tests the recorded type, not the event's: before 9.0 no type is recorded, so pressure
        // keeps its default of 1.
        if (r.type == kTouchStylus || s_Table.forceTouchAvailable)
        {
            r.pressure = static_cast<float>(touch.force);
            r.maximumPossiblePressure = static_cast<float>(touch.maximumPossibleForce);
        }
        if (r.deltaTime < 0)
            r.deltaTime = 0;
        if (slot->previousTimestamp < 0)
            slot->previousTimestamp = 0;
    }
    // A touch the event no longer holds ended without telling us.
    for (uint32_t i = 0; i < s_Table.liveCount; ++i)
    {
        TouchSlot& slot = s_Table.live[i];
        // Slots with an end recorded or pending are passed over, so an Ended does not turn into
        // Cancelled.
        if (slot.touch != 0 && !Ends(slot.record.phase) && !Ends(slot.pendingPhase) && !event.Contains(slot.touch))
            slot.record.phase = kTouchCancelled;
    }
}

void SetTouchMainView(const HostView* view)
{
    s_Table.mainView = view;
}

// Mode 1 measures the view's touches in the main view, 0 ignores them, and other values just
// unregister it. Removing it from both lists first keeps a view on one list at most. The pointer
// is stored, so unregister a view before destroying it.
void RegisterTouchView(const HostView* view, int mode)
{
    RemoveFromList(s_Table.mappedViews, view);
    RemoveFromList(s_Table.ignoredViews, view);
    if (mode == 1)
        AddToList(s_Table.mappedViews, view);
    else if (mode == 0)
        AddToList(s_Table.ignoredViews, view);
}

void ClearTouchSlots()
{
    s_Table.liveCount = 0;
    s_Table.frame.count = 0;
    for (uint32_t i = 0; i < kMaxTouchSlots; ++i)
    {
        TouchSlot& slot = s_Table.live[i];
        slot = TouchSlot{};
        // Zeroing the slot wiped its finger id, which must equal its index.
        slot.record.fingerId = static_cast<int32_t>(i);
        slot.record.phase = kTouchCancelled;
    }
}

uint32_t GetTouchFrameCounter()
{
    return s_Table.frameCounter.load(std::memory_order_relaxed);
}

void ResetTouchState()
{
    // Cleared slots have lastFrame 0, so restarting at 1 still makes them look older than the
    // current frame. The registered views are kept.
    s_Table.frameCounter.store(1, std::memory_order_relaxed);
    s_Table.capabilitiesKnown = false;
    ClearTouchSlots();
    ClearAccelerationEvents();
}

void ShutdownTouchInput()
{
    ClearTouchSlots();
    ClearAccelerationEvents();
}

void UpdateTouchesForFrame()
{
    const uint32_t frame = s_Table.frameCounter.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < s_Table.liveCount; ++i)
    {
        TouchSlot& slot = s_Table.live[i];
        // Slots with an event in this frame already hold their phase, and a touch cancelled for
        // its absence must keep that end.
        if (slot.touch == 0 || slot.lastFrame >= frame || Ends(slot.record.phase))
            continue;
        if (Ends(slot.pendingPhase))
        {
            slot.record.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        }
        else
            slot.record.phase = kTouchStationary;
        slot.record.deltaPosition[0] = slot.record.deltaPosition[1] = 0;
        slot.lastFrame = frame;
    }
    uint32_t count = 0;
    for (uint32_t i = 0; i < s_Table.liveCount; ++i)
        if (s_Table.live[i].touch != 0)
        {
            // Packs the used slots together, so an index in the frame may differ from the finger
            // id: once finger 0 has gone, finger 1 is at index 0.
            s_Table.snapshot[count] = s_Table.live[i];
            s_Table.frame.records[count] = s_Table.live[i].record;
            ++count;
        }
    s_Table.frame.count = count;
    // Events from here on belong to the next frame.
    s_Table.frameCounter.fetch_add(1, std::memory_order_relaxed);
    uint32_t highest = 0;
    for (uint32_t i = 0; i < s_Table.liveCount; ++i)
    {
        TouchSlot& slot = s_Table.live[i];
        // Ended slots are freed only after the copy, so the frame still shows their last phase.
        if (slot.touch == 0 || Ends(slot.record.phase))
            slot.touch = 0;
        else
            highest = i + 1;
    }
    s_Table.liveCount = highest;

    if (InputManager* input = InputManagerInstance())
    {
        unsigned width = 0, height = 0;
        GetScreenSize(&width, &height);
        // GetActiveTouchCount reads the new snapshot, so this has to come after frame.count is
        // set.
        input->SimulateMouseWithTouches(0, s_Table.frame.records, static_cast<int32_t>(count), GetActiveTouchCount(), static_cast<float>(height));
    }
    CallUpdateJoysticks();
}

int32_t GetTouchCount()
{
    return static_cast<int32_t>(s_Table.frame.count);
}

// Returns false and leaves out unchanged when the index is not in the current frame.
bool GetTouch(int32_t index, TouchRecord& out)
{
    if (index < 0 || static_cast<uint32_t>(index) >= s_Table.frame.count)
        return false;
    out = s_Table.frame.records[index];
    return true;
}

int32_t GetActiveTouchCount()
{
    int32_t n = 0;
    for (uint32_t i = 0; i < s_Table.frame.count; ++i)
    {
        const TouchSlot& s = s_Table.snapshot[i];
        // Counts fingers still down; ended, cancelled and indirect touches are in the frame but
        // left out here.
        if (s.touch != 0 && !Ends(s.record.phase) && s.record.type != kTouchIndirect)
            ++n;
    }
    return n;
}

bool IsMousePresent()
{
    return false;
}

bool IsTouchPressureSupported()
{
    EnsureCapabilities();
    return s_Table.forceTouchAvailable || s_Table.stylusSupported;
}

bool IsMultipleTouchEnabled()
{
    return s_Table.mainView != nullptr && s_Table.mainView->multipleTouchEnabled;
}

// Points into the table itself: the first GetTouchCount() records are valid, and the next update
// overwrites them.
const TouchRecord* GetTouchSnapshot()
{
    return s_Table.frame.records;
}

const TouchFrame& TouchFrameAddress()
{
    return s_Table.frame;
}
