/*
 * Drives the main thread in passes: a pass takes the posted work, runs it, waits for the next 60
 * Hz slot if pacing is on, then refreshes the registered display links. One shared state holds the
 * queue, the links and the clock; links enter and leave its list through their constructor,
 * destructor and Invalidate. Posting and counting work take the queue's mutex, while the link and
 * clock calls take no lock and belong on the main thread.
 */
#include "Platform/Host/HostRunLoop.h"
#include <algorithm>
#include <time.h>
#include <vector>
#include "Runtime/Foundation/Threads/Mutex.h"

namespace
{
struct RunLoopState
{
    // Work is posted from any thread (loaders' and players' background threads hand their results to the main
    // thread this way); the queue is touched only under its mutex. Everything else is the main thread's.
    Mutex queueMutex;
    std::vector<std::function<void()>> queue;
    std::vector<std::function<void()>> running;
    std::vector<HostDisplayLink*> links;
    uint64_t refreshIndex = 0;
    int fixedFps = 0;
    bool realtime = false;
    double fixedSeconds = 0;
    // Negative means not started; the first RunOnce or ClockSeconds call sets it.
    double origin = -1;
    double nextPass = 0;
};
RunLoopState& State()
{
    static RunLoopState state;
    return state;
}

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}
}

HostDisplayLink::HostDisplayLink(Callback callback, void* target) : m_Callback(callback), m_Target(target)
{
    HostRunLoop::AddDisplayLink(this);
}

HostDisplayLink::~HostDisplayLink()
{
    HostRunLoop::RemoveDisplayLink(this);
}

void HostDisplayLink::Invalidate()
{
    m_Valid = false;
    HostRunLoop::RemoveDisplayLink(this);
}

bool HostDisplayLink::Refresh(uint64_t refreshIndex)
{
    // An interval below 1 counts as 1, which keeps the modulo from dividing by zero; with 3, the
    // link ticks on refreshes 0, 3 and 6.
    const uint64_t interval = frameInterval < 1 ? 1 : static_cast<uint64_t>(frameInterval);
    if (!m_Valid || paused || refreshIndex % interval != 0)
        return false;
    ++m_Ticks;
    // Nothing of this object is touched after the callback, which may destroy the link.
    m_Callback(m_Target);
    return true;
}

void HostRunLoop::DispatchAsyncMain(std::function<void()> work)
{
    RunLoopState& state = State();
    Mutex::AutoLock lock(state.queueMutex);
    state.queue.push_back(std::move(work));
}

void HostRunLoop::AddDisplayLink(HostDisplayLink* link)
{
    std::vector<HostDisplayLink*>& links = State().links;
    if (std::find(links.begin(), links.end(), link) == links.end())
        links.push_back(link);
}

void HostRunLoop::RemoveDisplayLink(HostDisplayLink* link)
{
    std::vector<HostDisplayLink*>& links = State().links;
    links.erase(std::remove(links.begin(), links.end(), link), links.end());
}

int HostRunLoop::RunOnce()
{
    RunLoopState& state = State();
    if (state.origin < 0)
        state.origin = MonotonicSeconds();
    // Work queued while this pass runs waits for the next one.
    {
        Mutex::AutoLock lock(state.queueMutex);
        // The swap empties the queue under the lock, and the work then runs unlocked, so other
        // threads can post meanwhile.
        state.running.swap(state.queue);
    }
    for (size_t i = 0; i < state.running.size(); ++i)
        state.running[i]();
    state.running.clear();

    if (state.realtime)
    {
        double now = MonotonicSeconds();
        if (state.nextPass > now)
        {
            double wait = state.nextPass - now;
            timespec pause = {static_cast<time_t>(wait), static_cast<long>((wait - static_cast<time_t>(wait)) * 1e9)};
            nanosleep(&pause, nullptr);
        }
        // A late pass counts from now, so lost slots are not made up in a burst: due at 10.000 but
        // reached at 10.050, the next is due near 10.067.
        state.nextPass = std::max(now, state.nextPass) + 1.0 / 60.0;
    }
    int ticks = 0;
    // A callback may invalidate its own link: walk over a copy of the pointers.
    HostDisplayLink* links[16];
    const size_t count = std::min<size_t>(state.links.size(), 16);
    std::copy(state.links.begin(), state.links.begin() + count, links);
    // A callback may remove or destroy a link further on in the copy, so each pointer is looked up
    // in the live list before it is used.
    for (size_t i = 0; i < count; ++i)
        if (std::find(state.links.begin(), state.links.end(), links[i]) != state.links.end() && links[i]->Refresh(state.refreshIndex))
            ++ticks;
    ++state.refreshIndex;
    // Stepped after the callbacks, so they read the time from before the step; at 30 fps, three
    // passes with a tick add 0.1 s.
    if (state.fixedFps > 0 && ticks > 0)
        state.fixedSeconds += 1.0 / state.fixedFps;
    return ticks;
}

size_t HostRunLoop::PendingWorkCount()
{
    RunLoopState& state = State();
    Mutex::AutoLock lock(state.queueMutex);
    return state.queue.size();
}

void HostRunLoop::Reset()
{
    RunLoopState& state = State();
    // Dropped work is destroyed outside the lock: what it holds may post again as it goes.
    std::vector<std::function<void()>> dropped;
    {
        Mutex::AutoLock lock(state.queueMutex);
        dropped.swap(state.queue);
    }
    dropped.clear();
    state.links.clear();
    // The settings from ConfigureClock stay as they are.
    state.refreshIndex = 0;
    state.fixedSeconds = 0;
    state.origin = -1;
    state.nextPass = 0;
}

void HostRunLoop::ConfigureClock(int fixedFps, bool realtime)
{
    State().fixedFps = fixedFps;
    State().realtime = realtime;
}

double HostRunLoop::ClockSeconds()
{
    RunLoopState& state = State();
    if (state.fixedFps > 0)
        return state.fixedSeconds;
    if (state.origin < 0)
        state.origin = MonotonicSeconds();
    return MonotonicSeconds() - state.origin;
}
