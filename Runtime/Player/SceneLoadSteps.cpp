/*
 * Calls the player's hooks in a fixed order ahead of a level load, and afterwards clears out the
 * old scene's game objects. The unload first notes the instance IDs of the objects to destroy,
 * then destroys them in two passes, and runs its own hook and the afterUnload callbacks last, so
 * those see the scene already emptied.
 */
#include "Runtime/Player/SceneLoadSteps.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/HookCalls.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Player/PlayerCoreHooks.h"

bool IsKeptThroughSceneUnload(const Object& object)
{
    return HasDontUnloadFlag(object) || object.IsPersistent();
}

void PrepareLevelLoad()
{
    const PlayerCoreHooks& hooks = GetPlayerCoreHooks();
    GetEngineCallbacks().beforeLevelLoad.Invoke();
    CallHook(hooks.releaseUnusedTemporaryRenderTextures, 0);
    CallHook(hooks.invalidateDeviceState);
    CallHook(hooks.collectManagedGarbage);
    CallHook(hooks.updateSceneForRendering);
    CallHook(hooks.resetPhysicsForLevelLoad);
    CallHook(hooks.runDelayedCalls, 16);
    CallHook(hooks.applyQualityLevel);
}

void UnloadPreviousScene()
{
    const uint64_t start = MachTicksToNanoseconds(GetAbsoluteTimeTicks());

    dynamic_array<Object*> gameObjects;
    CollectObjectsOfType(GameObject::GetTypeRecordStatic(), gameObjects, true);
    // IDs are kept rather than pointers because destroying a root can take listed children with
    // it; the lookup then gives null instead of a dangling pointer.
    dynamic_array<int32_t> doomed;
    for (Object* object : gameObjects)
    {
        if (!IsKeptThroughSceneUnload(*object))
            doomed.push_back(object->GetInstanceID());
    }
    // Roots first, so a hierarchy goes down with its root; then whatever is still there.
    for (int32_t id : doomed)
    {
        Object* object = FindLoadedObject(id);
        if (object != nullptr && !HasParentTransform(object))
            DestroyObjectChecked(object);
    }
    // A doomed child under a kept parent was passed over above because it has a parent, so it goes
    // here.
    for (int32_t id : doomed)
    {
        if (Object* object = FindLoadedObject(id))
            DestroyObjectChecked(object);
    }

    CallHook(GetPlayerCoreHooks().dropUnloadedScenes);
    GetEngineCallbacks().afterUnload.Invoke();

    // The time includes the hook and the afterUnload callbacks; 2,500,000 ns prints as 2.500000
    // ms.
    const uint64_t elapsed = MachTicksToNanoseconds(GetAbsoluteTimeTicks()) - start;
    ConsolePrintf("UnloadTime: %f ms\n", static_cast<double>(elapsed) * 1e-9 * 1000.0);
}
