// Starting scene loads: a scene named by scripts (by name or build index) is resolved through the
// build settings into its level file and shared-assets file, its record is made and its load
// operation queued on the loading thread. The first scene of the player loads the same way.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"

struct SceneFiles
{
    core::string scenePath;
    core::string levelFile;
    core::string sharedAssetsFile;
    int32_t buildIndex = -1;
};

// A scene of an opened bundle (by name or path) first, from its mounted archive (a bundle scene whose file it does
// not serve is logged); then the build settings. False when neither has it.
bool ResolveSceneFiles(const core::string& name, int32_t buildIndex, SceneFiles& files);
// Null (the reason logged as an error) when the scene cannot be resolved; otherwise the queued
// operation with one reference for the caller.
LoadSceneOperation* LoadSceneByNameOrIndex(const core::string& name, int32_t buildIndex, SceneLoadMode mode, bool mustCompleteNextFrame);
// Makes the scene's record (state Loading) and queues its load; a single load queues the
// unused-asset collection behind it. One reference for the caller.
LoadSceneOperation* QueueSceneLoad(const SceneFiles& files, SceneLoadMode mode, bool mustCompleteNextFrame);
// Loads and integrates at once.
void LoadSceneNow(const SceneFiles& files, SceneLoadMode mode);
// The first scene of the build settings ("level0", "sharedassets0.assets", build index 0), or the
// scene of another build index loaded as the first (the player's --scene): the operation (one
// reference for the caller) when asynchronous, null after a synchronous load.
LoadSceneOperation* LoadBuildFirstScene(bool asynchronous, int32_t buildIndex = 0);
