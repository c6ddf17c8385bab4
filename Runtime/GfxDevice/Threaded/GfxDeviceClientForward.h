// The client's two ways of reaching the real device at once: Forward calls it on this thread (the client
// has the context: not threaded, or the main thread owns it); RunOnRealDevice holds the context for the
// call when the worker owns it. A client without a real device answers the neutral value.
#pragma once
#include <type_traits>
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
