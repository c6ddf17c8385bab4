// The client's two ways of reaching the real device at once: Forward calls it on this thread (the client
// has the context: not threaded, or the main thread owns it); RunOnRealDevice holds the context for the
// call when the worker owns it. A client without a real device answers the neutral value.
#pragma once
#include <initializer_list>
#include <type_traits>
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

template<class F>
auto ForwardTo(GfxDevice* real, F&& f)
{
    using Result = decltype(f(*real));
    if (real == nullptr)
    {
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result{};
    }
    return f(*real);
}

template<class F>
auto GfxDeviceClient::RunOnRealDevice(F&& f)
{
    if (m_RecordingDepth > 0)
        MarkNonReplayable();
    using Result = decltype(f(*m_RealDevice));
    const bool hold = m_Threaded && m_Serialize;
    if (hold)
        AcquireThreadOwnership();
    if constexpr (std::is_void_v<Result>)
    {
        ForwardTo(m_RealDevice, f);
        if (hold)
            ReleaseThreadOwnership();
    }
    else
    {
        Result result = ForwardTo(m_RealDevice, f);
        if (hold)
            ReleaseThreadOwnership();
        return result;
    }
}

template<class WritePayload, class Run>
void GfxDeviceClient::RecordOrRun(int32_t id, bool record, WritePayload&& write, Run&& run)
{
    if (!record)
    {
        ForwardTo(m_RealDevice, run);
        return;
    }
    BeginCommand(id);
    write(*m_CurrentQueue);
}

// A command whose answer the caller needs now: recorded, committed and waited for while serializing
// outside a recording; otherwise run on the real device (holding its context when the worker owns it; a
// recording cannot answer, so the list plays once).
template<class WritePayload, class Run>
void GfxDeviceClient::RecordAndWait(int32_t id, WritePayload&& write, Run&& run)
{
    if (!m_Serialize || m_RecordingDepth > 0)
    {
        RunOnRealDevice(run);
        return;
    }
    BeginCommand(id);
    write(*m_CurrentQueue);
    Commit();
    WaitForWorker();
}

inline void WriteInts(ThreadedStreamBuffer& q, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        GfxCommandStream::Write(q, v);
}
