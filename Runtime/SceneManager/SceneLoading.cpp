/*
 * Turns a scene name or build index into file names, makes the scene's record and queues its load
 * operation. Script requests pass through LoadSceneByNameOrIndex and ResolveSceneFiles, while the
 * player's first scene builds its file names directly from the index. Both ways meet in
 * QueueSceneLoad, which enters the record in the scene manager before the operation reaches the
 * preload queue. The caller of a queued load owns one reference to the operation and must release
 * it.
 */
#include "Runtime/SceneManager/SceneLoading.h"
#include <string>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"
#include "Runtime/SceneManager/AssetBundleManager.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneManagerHooks.h"

namespace
{
// A scene of an opened bundle, by name or path: its level file inside the bundle's mounted archive, which must
// serve it.
bool ResolveBundleSceneFiles(const core::string& name, SceneFiles& files)
{
    core::string scenePath, filePath;
    if (!AssetBundleManagerInstance().GetSceneFileInBundle(name, scenePath, filePath))
        return false;
    FilePathEntry entry(filePath.c_str());
    // An unreadable file is logged here, and the false result lets ResolveSceneFiles go on to the
    // build settings.
    if (!entry.Exists())
    {
        VELMO_LOG_ERROR_FORMAT("Scene '%s' is in an opened AssetBundle, but its file '%s' cannot be read.", name.c_str(), filePath.c_str());
        return false;
    }
    files.scenePath = scenePath;
    files.levelFile = filePath;
    files.sharedAssetsFile = filePath + ".sharedAssets";
    // A bundle scene has no place in the build settings, so its index stays -1.
    files.buildIndex = -1;
    return true;
}
}  // namespace

// Index -1 means that the name decides, with bundles tried first. An index of 0 or more ignores
// the name and skips the bundles, and anything below -1 fails.
bool ResolveSceneFiles(const core::string& name, int32_t buildIndex, SceneFiles& files)
{
    files = SceneFiles();
    if (buildIndex == -1 && !name.empty() && ResolveBundleSceneFiles(name, files))
        return true;
    const BuildSettings* settings = BuildSettingsInstanceIfLoaded();
    if (settings == nullptr || buildIndex < -1)
        return false;
    if (buildIndex == -1)
        buildIndex = settings->GetSceneIndex(name);
    // Both arrays are checked because both are read with this index. A name that was not found
    // arrives here as a negative index and fails as well.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= settings->scenes.size() || static_cast<size_t>(buildIndex) >= settings->levelNames.size())
        return false;
    files.scenePath = settings->scenes[buildIndex];
    files.levelFile = settings->levelNames[buildIndex];
    files.buildIndex = buildIndex;
    if (files.scenePath.empty() && files.levelFile.empty())
        return false;
    // The index is not negative here, so the longest result, with 2147483647, takes 29 characters
    // and fits. Index 3 gives "sharedassets3.assets".
    char shared[64];
    snprintf(shared, sizeof(shared), "sharedassets%d.assets", buildIndex);
    files.sharedAssetsFile = shared;
    return true;
}

LoadSceneOperation* LoadSceneByNameOrIndex(const core::string& name, int32_t buildIndex, SceneLoadMode mode, bool mustCompleteNextFrame)
{
    SceneFiles files;
    if (ResolveSceneFiles(name, buildIndex, files))
        return QueueSceneLoad(files, mode, mustCompleteNextFrame);
    // The message follows what the caller supplied: an index first, then a name, then neither.
    // Index -2 with a name gets the second message.
    if (buildIndex >= 0)
        VELMO_LOG_ERROR_FORMAT("Scene with build index: %d couldn't be loaded because it has not been added to the build settings.\n"
                               "To add a scene to the build settings use the menu File->Build Settings...",
                               buildIndex);
    else if (!name.empty())
        VELMO_LOG_ERROR_FORMAT("Scene '%s' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not "
                               "been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...",
                               name.c_str());
    else
        VELMO_LOG_ERROR_FORMAT("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex);
    return nullptr;
}

LoadSceneOperation* QueueSceneLoad(const SceneFiles& files, SceneLoadMode mode, bool mustCompleteNextFrame)
{
    RuntimeSceneManager& scenes = RuntimeSceneManagerInstance();
    LoadedScene* scene = LoadedScene::Create(kMemBaseObject);
    scene->SetPath(files.scenePath);
    scene->SetSharedAssetsFile(files.sharedAssetsFile);
    scene->SetBuildIndex(files.buildIndex);
    // The scene array takes over the creation reference, and the record can be found by its handle
    // from here on, before anything is loaded.
    scenes.AddScene(*scene);
    LoadSceneOperation* operation = VELMO_NEW(LoadSceneOperation, kMemBaseObject)(kMemBaseObject, *scene, files.levelFile, mode, mustCompleteNextFrame);
    operation->SetPath(files.scenePath);
    // The loading state and the loading list entry are set before the operation is queued, so the
    // record is complete when the load starts.
    scene->SetLoadState(kSceneLoading);
    scenes.AddLoadingScene(*scene);
    PreloadManager& preload = LoadingThreadManagerInstance();
    preload.AddToQueue(operation);
    // This is queued after the load so that it follows it, and its reference is dropped at once
    // because nobody here waits for it. Additive and first-scene loads skip it.
    if (mode == kSceneLoadSingle)
        QueueUnloadUnusedAssets(1)->Release();
    return operation;
}

void LoadSceneNow(const SceneFiles& files, SceneLoadMode mode)
{
    LoadSceneOperation* operation = QueueSceneLoad(files, mode, true);
    // CompleteAll is not given this operation, so the wait is not limited to this one load. The
    // reference is kept until it returns.
    LoadingThreadManagerInstance().CompleteAll();
    operation->Release();
}

LoadSceneOperation* LoadBuildFirstScene(bool asynchronous, int32_t buildIndex)
{
    SceneFiles files;
    if (const BuildSettings* settings = BuildSettingsInstanceIfLoaded())
        files.scenePath = settings->GetScenePathAt(buildIndex);
    // The names come from the index alone, so index 2 gives "level2" and "sharedassets2.assets".
    // The build settings add just the scene path, and the load goes ahead without them.
    files.levelFile = ("level" + std::to_string(buildIndex)).c_str();
    files.sharedAssetsFile = ("sharedassets" + std::to_string(buildIndex) + ".assets").c_str();
    files.buildIndex = buildIndex;
    // The built-in scene keeps its roots: an object moved there before the first scene (a network session, a
    // video speaker) must survive this load like any other, and an unlinked root would be destroyed as part of the
    // previous level.
    CallSceneHook(GetSceneManagerHooks().resetTime);
    if (asynchronous)
        return QueueSceneLoad(files, kSceneLoadFirstScene, false);
    LoadSceneNow(files, kSceneLoadFirstScene);
    // Null means here that the load has already completed, not that it failed.
    return nullptr;
}
