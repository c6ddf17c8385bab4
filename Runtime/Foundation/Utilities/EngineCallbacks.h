// The engine-wide table of callback lists: one list per engine event, each fixed-size and
// allocation-free, so modules may register and be called from any phase, start-up and shutdown
// included. A subsystem that publishes an event adds its list here.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Logging/LogMode.h"
#include "Runtime/Foundation/Utilities/CallbackList.h"

struct LogEntry;

// How long a scene load took, in milliseconds, by step.
struct SceneLoadTimes
{
    int32_t buildIndex;
    float performMs;
    float mainThreadMs;
    float timeSlicedMs;
    float totalMs;
};
class LoadedScene;
class GameObject;
class PostLoadQueue;
struct MonoScriptCache;

struct EngineCallbacks
{
    // Every emitted log entry, with its log type and whether the emitting thread is the main thread.
    CallbackList<const LogEntry&, LogType, bool> logEntry;

    // Engine life and scene loading, in the order they happen.
    CallbackList<> engineInitialized;            // the engine is up without graphics
    CallbackList<> beforeGfxDeviceCreated;      // not for secondary devices
    // The graphics capabilities are filled in; readers refresh what they derive from them (instancing support).
    CallbackList<> graphicsCapsFinished;
    CallbackList<> graphicsInitialized;          // the engine's graphics side is set up
    CallbackList<> graphicsReady;                // the remaining game managers are loaded too
    CallbackList<> rendererCleanup;              // renderers release their queued intermediate renderers
    CallbackList<> beforeFirstScene;
    CallbackList<int> sceneLoadMode;             // a scene load starts in this load mode
    CallbackList<> sceneLoadCompleted;
    CallbackList<> beforeLevelLoad;
    CallbackList<> afterUnload;                  // the previous scene was unloaded (the level-unloaded list)
    CallbackList<> levelLoaded;                  // a scene replaced the loaded ones and woke up

    // Scenes: records, roots and the loading thread.
    CallbackList<int> sceneUnloaded;                              // scene handle
    CallbackList<LoadedScene*, LoadedScene*> activeSceneChanged;  // previous (or null), new
    CallbackList<LoadedScene*, LoadedScene*> scenesMerged;        // source, destination
    CallbackList<GameObject*> rootEnteredScene;
    // Scene handle, the loaded objects' post-load queue, load mode: before and after they wake.
    CallbackList<int, PostLoadQueue*, int> sceneObjectsLoaded;
    CallbackList<int, PostLoadQueue*, int> sceneObjectsAwakened;
    // 1 around a scene's integration, 0 after a budgeted preload update, the has-work answer while
    // every queued load is completed.
    CallbackList<int> preloadProgress;
    CallbackList<> loadingThreadWork;            // on the loading thread, before each unit of work
    CallbackList<const SceneLoadTimes&, const char*> sceneLoadTimes;  // once per completed scene load, with its name
    CallbackList<int> gfxDeviceEvent;            // 0 initialise, then the device's other events
    // Player lifecycle.
    CallbackList<bool> pauseChanged;             // true when the player pauses
    // Every change of the player's pause state, soft pauses and unnotified ones included: true when it pauses.
    CallbackList<bool> playerPauseStateChanged;
    CallbackList<int, uint64_t, uint64_t> sessionStateChanged;  // player session: state, session id, elapsed ms
    CallbackList<> lowMemory;
    CallbackList<> exitPlayMode;                  // the world stops playing; run-time changes to assets are undone
    // The audio output's configuration changed (a reset, a device switch); true when the output device changed.
    CallbackList<bool> audioConfigurationChanged;
    CallbackList<> playerShutdown;
    // The player session changed state (0 stopped, 1 started, 2 paused, 3 resumed): session id, elapsed seconds.
    CallbackList<int, uint64_t, float> playerSessionStateChanged;
    // The three phases of destroying every object at shutdown.
    CallbackList<> destroyObjectsBegin;
    CallbackList<> destroyObjectsMiddle;
    CallbackList<> destroyObjectsEnd;
    // The scripting manager has loaded its assemblies and class tables: scripting can be used.
    CallbackList<> scriptingManagerReady;
    // Every script class record the script cache builds, once it is complete (modules mark classes of their own).
    CallbackList<MonoScriptCache&> scriptClassBuilt;
    // The realtime GI wrote new light-probe results: whatever caches probe lighting refreshes.
    CallbackList<> lightProbesChanged;
    // Every live Animator binds its hierarchy again; raised by nothing in this build.
    CallbackList<> rebindAnimators;
};

// The process-wide table; constant-initialised, so it is usable from static initialisers.
EngineCallbacks& GetEngineCallbacks();

// Renderer values a graphics back end announces (the device layer's RendererIdentifier): none until one does.
enum : int { kAnnouncedRendererNone = 4 };
// Sends a graphics-device event to the gfxDeviceEvent list: 0 after a device has been initialised (its renderer is
// remembered first, so the callbacks see it), 1 when it shuts down.
void DispatchGfxDeviceEvent(int eventType, int renderer);
// The renderer of the last device-initialised event; kAnnouncedRendererNone before any.
int AnnouncedGfxRenderer();
// Back to none: the engine's graphics side ended (a later start announces its device again).
void ResetAnnouncedGfxRenderer();
