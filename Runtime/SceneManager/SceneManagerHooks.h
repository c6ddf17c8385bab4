// What scenes and their loading need of the parts above them. The scripting bridge fills the
// managed notifications; the player fills its level steps, the keyboard, the time manager, the
// start-up methods and the tick source; the unused-asset collection, the audio module and the
// texture uploads fill theirs. Every entry may stay null: notifications are then skipped, the
// tick source is the monotonic clock, and the level steps do nothing (tests install their own).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class Object;

struct SceneManagerHooks
{
    // Managed notifications (handles are 0 for no scene).
    void (*sceneUnloaded)(int32_t handle);
    void (*activeSceneChanged)(int32_t previousHandle, int32_t newHandle);
    void (*sceneLoaded)(int32_t handle, int32_t loadMode);
    // The player's level unloading before a scene replaces the loaded ones: destroys what does not
    // stay, drops the loaded scenes, runs the level-unloaded list and reports the time it took.
    void (*unloadCurrentLevel)();
    // The player's steps after such a load; they end with the delayed-call pass for scene loads.
    void (*runAfterLevelLoadSteps)();
    void (*hideKeyboardIfShown)();
    // The time manager: reset before the first scene, told when a level was loaded.
    void (*resetTime)();
    void (*levelWasLoaded)();
    // The start-up methods of one phase (game-manager slot 18).
    void (*runInitializeOnLoadMethods)(int phase);
    // The unused-asset collection; includeManagedRoots non-zero includes the managed roots.
    void (*unloadUnusedAssetsImmediate)(int includeManagedRoots);
    // The graphics device's asynchronous upload step, once per preload update step.
    void (*processAsyncUploads)();
    // Textures: a loaded texture's pending asynchronous upload (false when it has none) and whether
    // an upload has finished.
    bool (*pendingTextureUpload)(Object& texture, void** uploadRecord, uint64_t* fence);
    bool (*isTextureUploadDone)(void* uploadRecord, uint64_t fence);
    // Nanoseconds of a monotonic clock, for the integration budgets and load times.
    uint64_t (*nanoseconds)();
    // The folder the level and shared-assets files are read from; null or empty: the current
    // directory.
    const char* (*dataFolder)();
};

// Installs (copied) or, with null, removes the table.
void SetSceneManagerHooks(const SceneManagerHooks* hooks);
const SceneManagerHooks& GetSceneManagerHooks();
uint64_t SceneClockNanoseconds();
// A data file's path inside the data folder.
core::string SceneDataFilePath(const core::string& fileName);

template<class Function, class... Args>
inline void CallSceneHook(Function function, Args... args)
{
    if (function != nullptr)
        function(args...);
}
