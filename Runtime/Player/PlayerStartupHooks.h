// Services of other engine parts that the start-up and shutdown steps call: the scripting
// bridge, scenes, the screen manager and the GPU check. Each owner installs
// its entries; an entry left null is skipped (a question answers the neutral value beside it).
#pragma once
#include <cstdint>

struct PlayerStartupHooks
{
    // Maps a virtual resource path to a file (an empty file removes the name).
    void (*registerResourcePath)(const char* virtualPath, const char* filePath);
    // The instance identifier of (file path, local identifier), made without loading the object.
    int32_t (*instanceIDForFileObject)(const char* path, int64_t localIdentifier);  // 0
    // The class of a stored object that is not loaded, from its file's object table.
    const struct TypeRecord* (*storedObjectType)(int32_t instanceID);               // null
    void (*startBatchDeleteThread)();
    void (*stopBatchDeleteThread)();
    // Returns once the batch-delete thread has run every destructor handed to it so far.
    void (*waitForBatchDeletes)();
    void (*preloadAssets)();
    // The graphics APIs (renderer codes) in order, in place of the loaded build settings' list;
    // answers how many were written.
    int (*graphicsAPIs)(int32_t* out, int maxCount);                                // 0
    // The scripting bridge: runtime start and shutdown.
    bool (*startScriptingRuntime)(const char* managedPath, const char* configPath, int argc, const char** argv);  // true
    void (*shutdownScriptingRuntime)();
    // Scenes: the first scene's record and load; the operation is the loader's, kept by the player.
    void (*setUpFirstSceneRecord)();
    // A part that shows something before the first scene and loads it itself (the VR splash); true: it took over.
    bool (*takeOverFirstScene)();                                                      // false
    void (*resetPendingActivations)();
    void* (*loadScene)(const char* scenePath, const char* sharedAssetsPath, int loadMode, bool asynchronous);  // null
    bool (*isLoadOperationDone)(void* operation);                                      // true
    bool (*isLoadOperationActivationAllowed)(void* operation);                         // true
    void (*allowLoadOperationActivation)(void* operation, bool allow);
    void (*releaseLoadOperation)(void* operation);
    void (*releaseSceneRecords)();
    void (*releaseBackgroundLoading)();
    // Screen manager, GPU check, audio, preferences.
    void (*createScreenManager)();
    void (*destroyScreenManager)();
    const char* (*gpuSupportMessage)();  // "": the GPU is supported
    void (*createBackBuffer)();
    void (*applyStartupOrientation)();
    bool (*isSplashScreenEnabled)();     // false
    void (*startSplashScreen)();
    bool (*isSplashScreenDone)();        // true
    bool (*splashScreenPassedFirstPhase)();  // true
    void (*holdSplashScreen)();
    void (*resumeSplashScreen)();
    void (*resetTouchState)();
    void (*updateTouchesForFrame)();
    void (*shutdownTouchInput)();
    void (*stopAudio)();
    void (*syncPlayerPrefs)();
};

void SetPlayerStartupHooks(const PlayerStartupHooks* hooks);
const PlayerStartupHooks& GetPlayerStartupHooks();
