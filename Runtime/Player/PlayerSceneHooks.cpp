/*
 * Wraps the scene, behaviour, delayed-call, preload and time managers in plain functions and puts
 * their addresses into the hook tables of the player and the scene loader. Wrappers such as the
 * behaviour passes and the clocks look their manager up on each call and do nothing, or return
 * zero, when there is none. The operation that LoadScene returns travels through the start-up
 * table as a void pointer, and the other operation hooks cast it back. InstallPlayerSceneHooks
 * makes the connections and also registers PrintLoadedScene with the level-loaded callback, where
 * it prints a summary of the active scene.
 */
#include "Runtime/Player/PlayerSceneHooks.h"
#include "Runtime/Player/ShellFunctions.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDeleteBatch.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/ManagedUnloadRoots.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/SceneLoadSteps.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"
#include "Runtime/Scripting/ScriptCoroutines.h"

namespace
{
int s_HideKeyboardRequests = 0;

// Sets an entry only while it is null, so whatever is already installed wins. Both parameters
// share F, so a function whose signature differs from the entry's fails to compile.
template<class F>
void Fill(F& entry, F function)
{
    if (entry == nullptr)
        entry = function;
}

// Startup: the first scene and its operation ------------------------------------------------
void SetUpFirstSceneRecord()
{
    RuntimeSceneManagerInstance().CreateEmptySceneAndActivate();
}
void* LoadScene(const char* levelFile, const char*, int loadMode, bool asynchronous)
{
    // The player loads only its first scene this way; script loads go through the scene loader. The first scene is
    // build index 0 unless the host named another ("level<N>").
    if (loadMode != kSceneLoadFirstScene)
        return nullptr;
    int32_t buildIndex = 0;
    // The digits after the prefix give the index: "level3" gives 3, "level" gives 0 because atoi
    // finds no digits, and "level-2" is raised to 0. Null or any other name also leaves 0.
    if (levelFile != nullptr && std::strncmp(levelFile, "level", 5) == 0)
        buildIndex = std::max(0, std::atoi(levelFile + 5));
    return LoadBuildFirstScene(asynchronous, buildIndex);
}
// The handle must point to an AsyncOperation and must not be null, because the cast checks nothing
// and the reference is used at once. LoadScene returns null for modes other than the first scene,
// so a caller has to test for that first.
AsyncOperation& Operation(void* operation)
{
    return *static_cast<AsyncOperation*>(operation);
}
bool IsLoadOperationDone(void* operation)
{
    return Operation(operation).IsDone();
}
bool IsActivationAllowed(void* operation)
{
    return Operation(operation).GetAllowSceneActivation();
}
void AllowActivation(void* operation, bool allow)
{
    Operation(operation).SetAllowSceneActivation(allow);
}
void ReleaseLoadOperation(void* operation)
{
    Operation(operation).Release();
}
void ReleaseSceneRecords()
{
    if (RuntimeSceneManager* scenes = RuntimeSceneManagerInstanceIfExists())
        scenes->ReleaseLoadingScenes();
}

// Frame loop ------------------------------------------------------------------------------------
void UpdateBehaviours()
{
    if (BehaviourManagersExist())
        GetBehaviourManager().RunPass();
}
void UpdateFixedBehaviours()
{
    if (BehaviourManagersExist())
        GetFixedBehaviourManager().RunPass();
}
void UpdateLateBehaviours()
{
    if (BehaviourManagersExist())
        GetLateBehaviourManager().RunPass();
}
// Wrapper releases are drained on each pass before the calls run, even when no delayed-call
// manager exists. The mask goes to the manager unchanged.
void RunDelayedCalls(int mask)
{
    // Coroutine records whose managed objects the finaliser thread let go of.
    DrainCoroutineWrapperReleases();
    if (DelayedCallManager* calls = DelayedCallManagerInstance())
        calls->RunPass(mask);
}
void UpdatePreloading()
{
    if (PreloadManager* preload = LoadingThreadManagerIfExists())
        preload->UpdatePreloading();
}
void DestroyChecked(Object* object)
{
    DestroyObjectChecked(object, false);
}
void DropLoadedScenes()
{
    if (RuntimeSceneManager* scenes = RuntimeSceneManagerInstanceIfExists())
        scenes->DropLoadedScenes();
}

void UnloadUnusedAssets(int includeManagedRoots)
{
    UnloadUnusedAssetsImmediate(includeManagedRoots != 0);
}

// Clocks of the time manager ------------------------------------------------------------------
double FixedTime()
{
    // Without a time manager the clock reads zero, so callers need no check of their own. The next
    // two clocks differ only in the time record they read.
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetFixedTime().curFrameTime : 0.0;
}
double FrameTime()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetDynamicTime().curFrameTime : 0.0;
}
double ActiveTime()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetActiveTime().curFrameTime : 0.0;
}
int32_t FrameCount()
{
    const TimeManager* time = TimeManagerInstance();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Level steps of the scene loader ----------------------------------------------------------------
// A keyboard opened for the scene that goes would keep editing a field that no longer exists.
void HideKeyboardIfShown()
{
    // Counts the request before looking at the keyboard, so HideKeyboardRequestCount also rises
    // when no keyboard is active and nothing is hidden.
    ++s_HideKeyboardRequests;
    if (CallShellKeyboardIsActive())
        CallShellKeyboardHide();
}
void LevelWasLoaded()
{
    if (TimeManager* time = TimeManagerInstance())
        time->DidLoadLevel();
}
void RunInitializeOnLoadMethods(int phase)
{
    // An empty slot skips the phase. The cast has no type check, so a filled slot must hold this
    // manager type.
    if (GameManager* manager = GameManagerInSlot(kRuntimeInitializeOnLoadManagerSlot))
        RunLoadMethods(*static_cast<RuntimeInitializeOnLoadManager*>(manager), phase);
}

// What the player loaded, once the scene's objects are awake.
void PrintLoadedScene()
{
    RuntimeSceneManager* scenes = RuntimeSceneManagerInstanceIfExists();
    LoadedScene* scene = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    if (scene == nullptr)
        return;
    core::string roots;
    size_t gameObjects = 0;
    scene->ForEachRoot([&](Transform& root) {
        GameObject* gameObject = root.GetGameObject();
        if (gameObject == nullptr)
            return;
        roots += roots.empty() ? "" : ", ";
        roots += gameObject->GetObjectName();
        // Walks depth-first with an explicit stack, so a deep hierarchy costs list space and not
        // call stack. A transform is counted when it is popped: a root with two children, one of
        // which has a child itself, adds 4.
        dynamic_array<Transform*> walk(kMemTempAlloc);
        walk.push_back(&root);
        while (!walk.empty())
        {
            Transform* transform = walk.back();
            walk.pop_back();
            ++gameObjects;
            for (Transform* child : transform->GetChildren())
                walk.push_back(child);
        }
    });
    ConsolePrintf("Loaded scene '%s' (build index %d, %s): %zu root game objects (%s), %zu game objects\n", scene->GetName().c_str(),
                  scene->GetBuildIndex(), scene->GetPath().c_str(), scene->RootCount(), roots.c_str(), gameObjects);
}
}  // namespace

void InstallPlayerSceneHooks()
{
    // Each hook table is copied, filled and set back; filling the copy alone would change nothing.
    // Entries that belong to others, such as the scripting start set by
    // InstallPlayerScriptingStartup, survive in the copy, so the two installers can run in either
    // order.
    PlayerStartupHooks startup = GetPlayerStartupHooks();
    Fill(startup.startBatchDeleteThread, &StartBatchDeleteThread);
    Fill(startup.stopBatchDeleteThread, &StopBatchDeleteThread);
    Fill(startup.waitForBatchDeletes, &WaitForBatchDeleteIdle);
    Fill(startup.setUpFirstSceneRecord, &SetUpFirstSceneRecord);
    Fill(startup.loadScene, &LoadScene);
    Fill(startup.isLoadOperationDone, &IsLoadOperationDone);
    Fill(startup.isLoadOperationActivationAllowed, &IsActivationAllowed);
    Fill(startup.allowLoadOperationActivation, &AllowActivation);
    Fill(startup.releaseLoadOperation, &ReleaseLoadOperation);
    Fill(startup.releaseSceneRecords, &ReleaseSceneRecords);
    Fill(startup.releaseBackgroundLoading, &DestroyPreloadManager);
    SetPlayerStartupHooks(&startup);

    PlayerCoreHooks core = GetPlayerCoreHooks();
    Fill(core.updateBehaviours, &UpdateBehaviours);
    Fill(core.updateFixedBehaviours, &UpdateFixedBehaviours);
    Fill(core.updateLateBehaviours, &UpdateLateBehaviours);
    Fill(core.runDelayedCalls, &RunDelayedCalls);
    Fill(core.integrateBackgroundLoading, &UpdatePreloading);
    Fill(core.destroyObjectChecked, &DestroyChecked);
    Fill(core.dropUnloadedScenes, &DropLoadedScenes);
    SetPlayerCoreHooks(&core);

    // The clock table is set whole and not through Fill, so each call replaces clocks installed
    // earlier.
    const EngineClockHooks clocks = {&FixedTime, &FrameTime, &ActiveTime, &FrameCount};
    SetEngineClockHooks(&clocks);

    SceneManagerHooks scenes = GetSceneManagerHooks();
    Fill(scenes.unloadCurrentLevel, &UnloadPreviousScene);
    Fill(scenes.runAfterLevelLoadSteps, &PrepareLevelLoad);
    Fill(scenes.hideKeyboardIfShown, &HideKeyboardIfShown);
    Fill(scenes.levelWasLoaded, &LevelWasLoaded);
    Fill(scenes.runInitializeOnLoadMethods, &RunInitializeOnLoadMethods);
    Fill(scenes.dataFolder, &GetPlayerDataFolder);
    Fill(scenes.unloadUnusedAssetsImmediate, &UnloadUnusedAssets);
    SetSceneManagerHooks(&scenes);
    InstallManagedUnloadRoots();

    // A reference to the live callbacks, so no set-back step follows. The check keeps a second
    // install from registering the printer again, which would print the summary twice per level.
    EngineCallbacks& callbacks = GetEngineCallbacks();
    if (!callbacks.levelLoaded.IsRegistered(&PrintLoadedScene))
        callbacks.levelLoaded.Register(&PrintLoadedScene);
}

int HideKeyboardRequestCount()
{
    return s_HideKeyboardRequests;
}
