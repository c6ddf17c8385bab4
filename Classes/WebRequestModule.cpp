/*
 * Registers a start and a cleanup step with the engine's hooks; the start step also puts the
 * request manager's update into a player loop slot.
 */
#include "Classes/WebRequestModule.h"
#include "Classes/Velmo/WWWConnection.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

namespace
{
void UpdateWebRequests()
{
    GetWebRequestManager().Update();
}

void Initialize()
{
    InstallWWWConnectionOperations();
    GetWebRequestManager().Initialize();
    GetPlayerLoopSlots().slots[kSlotUpdateWebRequests] = &UpdateWebRequests;
}

void Shutdown()
{
    GetWebRequestManager().Shutdown();
}
} // namespace

void RegisterWebRequestModule(EngineEventHooks& hooks)
{
    // The check keeps repeated calls from registering the same step twice.
    if (!hooks.initialize.IsRegistered(&Initialize))
        hooks.initialize.Register(&Initialize);
    if (!hooks.cleanup.IsRegistered(&Shutdown))
        hooks.cleanup.Register(&Shutdown);
}
