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
    // Before the graphics device is created (not for secondary devices).
    CallbackList<> beforeGfxDeviceCreated;
    // The graphics capabilities are filled in; readers refresh what they derive from them (instancing support).
    CallbackList<> graphicsCapsFinished;
};

// The process-wide table; constant-initialised, so it is usable from static initialisers.
EngineCallbacks& GetEngineCallbacks();
