// The engine-wide table of callback lists: one list per engine event, each fixed-size and
// allocation-free, so modules may register and be called from any phase, start-up and shutdown
// included. A subsystem that publishes an event adds its list here.
#pragma once
#include "Runtime/Foundation/Logging/LogMode.h"
#include "Runtime/Foundation/Utilities/CallbackList.h"

struct LogEntry;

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
    CallbackList<> afterUnload;                  // the previous scene was unloaded
    CallbackList<int> gfxDeviceEvent;            // 0 initialise, then the device's other events
    // Player lifecycle.
    CallbackList<bool> pauseChanged;             // true when the player pauses
    CallbackList<> lowMemory;
    CallbackList<> playerShutdown;
    // The three phases of destroying every object at shutdown.
    CallbackList<> destroyObjectsBegin;
    CallbackList<> destroyObjectsMiddle;
    CallbackList<> destroyObjectsEnd;
    // The scripting manager has loaded its assemblies and class tables: scripting can be used.
    CallbackList<> scriptingManagerReady;
};

// The process-wide table; constant-initialised, so it is usable from static initialisers.
EngineCallbacks& GetEngineCallbacks();
