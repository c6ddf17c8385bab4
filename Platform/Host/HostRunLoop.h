// In place of the platform's run loop, main dispatch queue and display link: the main thread's run
// loop: the main queue (work queued to run on a later pass), and the display links it ticks. A pass
// runs the queued work, then one display refresh (60 Hz) for every link. The host clock follows real
// time, or steps a fixed time per display-link tick (repeatable runs).
#pragma once
#include <cstdint>
#include <functional>

class HostDisplayLink
{
public:
    typedef void (*Callback)(void* target);
    HostDisplayLink(Callback callback, void* target);
    ~HostDisplayLink();

    bool paused = false;
    int frameInterval = 1;  // ticks on every n-th refresh

    void Invalidate();
    bool IsValid() const { return m_Valid; }
    // Called by the run loop once per refresh.
    bool Refresh(uint64_t refreshIndex);
    uint64_t TickCount() const { return m_Ticks; }

private:
    Callback m_Callback;
    void* m_Target;
    bool m_Valid = true;
    uint64_t m_Ticks = 0;
};

namespace HostRunLoop
{
// The work runs on the next pass (dispatch to the main queue, or a selector after delay 0). Any thread may post;
// work posted from one thread runs in the order it was posted. The rest of the run loop is the main thread's.
void DispatchAsyncMain(std::function<void()> work);
void AddDisplayLink(HostDisplayLink* link);
void RemoveDisplayLink(HostDisplayLink* link);

// One pass: the queued work (including what it queues for the next pass is left there), then a
// display refresh. Answers the number of display-link ticks delivered.
int RunOnce();
size_t PendingWorkCount();
void Reset();

// Host clock: seconds since the run loop started. fixedFps > 0 steps 1/fixedFps per pass that
// delivered a tick; 0 follows the monotonic clock. realtime paces each pass to 60 Hz.
void ConfigureClock(int fixedFps, bool realtime);
double ClockSeconds();
}
