/*
 * Keeps one global manager whose existence means that the transport is started. Start creates it
 * and registers the pause callback, and shutdown undoes both.
 */
#include "Runtime/Networking/Transport/TransportManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
struct TransportManager
{
    bool active = true;
};
TransportManager* s_Manager = nullptr;
}  // namespace

void TransportStart()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new TransportManager();
    GetEngineCallbacks().pauseChanged.Register(&TransportOnPauseChanged);
}

bool TransportIsStarted()
{
    return s_Manager != nullptr;
}

void TransportOnPauseChanged(bool paused)
{
    if (paused && s_Manager != nullptr && s_Manager->active)
        VELMO_LOG("Network layer will still work after application suspends");
}

void TransportShutdown()
{
    if (s_Manager == nullptr)
        return;
    // Unregistered before the manager goes, so no pause is delivered to a stopped transport and a
    // later start can register anew.
    GetEngineCallbacks().pauseChanged.Unregister(&TransportOnPauseChanged);
    delete s_Manager;
    s_Manager = nullptr;
}
