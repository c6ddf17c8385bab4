/*
 * Connects the director to the running player. Installing creates the manager, gives it clock
 * functions that read the time manager and the audio module, then fills the player-loop slots and
 * subscribes to engine events; uninstalling undoes this and destroys the manager last. In a frame
 * each slot fetches the manager anew, does nothing when there is none, and otherwise passes
 * control to one or more of its steps.
 */
#include "Runtime/Animation/Director/DirectorPlayerLoop.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
DirectorManager* Director()
{
    return DirectorManager::Instance();
}

// Without a time manager the clock falls back to scale 1 here and to a step of 0 in the three
// functions below, so no time passes.
float TimeScale()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetTimeScale() : 1.0f;
}
float FrameDelta()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetDynamicTime().deltaTime : 0.0f;
}
float UnscaledDelta()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetDynamicTime().unscaledDeltaTime : 0.0f;
}
float FixedDelta()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetFixedTimestep() : 0.0f;
}

void SampleTimeSlot()
{
    if (DirectorManager* d = Director())
        d->BeginFrame();
}
void FixedSampleTimeSlot()
{
    if (DirectorManager* d = Director())
        d->BeginFixedStep();
}
// The stage is a template argument, so every instance is a plain function that fits a table row.
// It serves stages 0 to 4; stages 5 and 6 run from slots with other conditions.
template<int Stage>
void WorldStageSlot()
{
    if (DirectorManager* d = Director(); d != nullptr && IsWorldPlayingThisFrame())
        d->RunStage(Stage);
}
void CleanupSlot()
{
    if (DirectorManager* d = Director())
        d->EvaluateRequestedGraphs();
}
void LateUpdateSlot()
{
    DirectorManager* d = Director();
    if (d == nullptr)
        return;
    // Only stage 5 depends on the world playing. The flush and the last request pass below run
    // regardless, so queued requests also go through on a frame where the world stands still.
    if (IsWorldPlayingThisFrame())
    {
        d->ProcessPendingRequests();
        d->EvaluateStage(5);
        d->RunStageCallbacks(5);
    }
    // The flush covers only graphs in the playing list, and a request can move a graph out of it,
    // so the flush goes first. The pass after it also picks up what the stage 5 callbacks queued.
    d->FlushPlayingGraphs();
    d->ProcessPendingRequests();
}
void RenderUpdateSlot()
{
    if (DirectorManager* d = Director(); d != nullptr && ShouldRenderThisFrame())
        d->RunStage(6);
}

void ProcessAndReset()
{
    if (DirectorManager* d = Director())
    {
        // Requests go first: destroying a playable can look up its callbacks in the script cache,
        // which would fill again if it were emptied before them.
        d->ProcessPendingRequests();
        d->ResetScriptMethods();
    }
}
void BroadcastPause(bool paused)
{
    if (DirectorManager* d = Director())
        d->BroadcastApplicationPause(paused);
}
void ClearDSP(bool)
{
    if (DirectorManager* d = Director())
        d->ClearDSPState();
}

struct SlotEntry
{
    int slot;
    PlayerLoopCallback callback;
};
const SlotEntry kSlots[] = {
    {kSlotDirectorSampleTime, &SampleTimeSlot},
    {kSlotDirectorFixedSampleTime, &FixedSampleTimeSlot},
    {kSlotDirectorFixedUpdate, &WorldStageSlot<0>},
    {kSlotDirectorFixedUpdatePostPhysics, &WorldStageSlot<1>},
    {kSlotDirectorUpdate, &WorldStageSlot<2>},
    {kSlotDirectorUpdateKind3, &WorldStageSlot<3>},
    {kSlotDirectorUpdateKind4, &WorldStageSlot<4>},
    {kSlotDirectorCleanup, &CleanupSlot},
    {kSlotDirectorLateUpdate, &LateUpdateSlot},
    {kSlotDirectorRenderUpdate, &RenderUpdateSlot},
};

RegisterRuntimeInitializeAndCleanup s_DirectorRegistration([](void*) { InstallDirectorModule(); },
                                                           [](void*) { UninstallDirectorModule(); });
}  // namespace

void InstallDirectorModule()
{
    DirectorManager::Create();
    DirectorClockSource& clock = DirectorManager::Instance()->Clock();
    clock.timeScale = &TimeScale;
    clock.frameDelta = &FrameDelta;
    clock.unscaledDelta = &UnscaledDelta;
    clock.fixedDelta = &FixedDelta;
    clock.audio = &GetAudioInterface;
    PlayerLoopSlots& loop = GetPlayerLoopSlots();
    for (const SlotEntry& entry : kSlots)
        loop.slots[entry.slot] = entry.callback;
    // Around the destruction of every object at shutdown and after a scene unload, pending requests run and the
    // script cache is emptied; an audio output change makes the clocks re-synchronise; the player's pause reaches every playable.
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.destroyObjectsBegin.Register(&ProcessAndReset);
    callbacks.destroyObjectsEnd.Register(&ProcessAndReset);
    callbacks.afterUnload.Register(&ProcessAndReset);
    callbacks.audioConfigurationChanged.Register(&ClearDSP);
    callbacks.playerPauseStateChanged.Register(&BroadcastPause);
}

void UninstallDirectorModule()
{
    PlayerLoopSlots& loop = GetPlayerLoopSlots();
    // A slot that now holds another callback is left alone.
    for (const SlotEntry& entry : kSlots)
        if (loop.slots[entry.slot] == entry.callback)
            loop.slots[entry.slot] = nullptr;
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.destroyObjectsBegin.Unregister(&ProcessAndReset);
    callbacks.destroyObjectsEnd.Unregister(&ProcessAndReset);
    callbacks.afterUnload.Unregister(&ProcessAndReset);
    callbacks.audioConfigurationChanged.Unregister(&ClearDSP);
    callbacks.playerPauseStateChanged.Unregister(&BroadcastPause);
    // Last, when no slot or event set up here leads to the manager any more.
    DirectorManager::Destroy();
}

void EnsureDirectorModuleLinked() {}
