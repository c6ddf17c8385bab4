// The player's start-up in the order the app shell drives it (process core, engine without
// graphics, engine graphics, first scene), its ordered shutdown, and the lifecycle events the
// shell forwards: pause, focus, low memory. Main thread only; every step answers success.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

// Once per process: the main thread, the memory system, the file-system root and every registered
// static initialiser not yet run.
bool InitializePlayerCore();
// The reverse of InitializePlayerCore, ending with the memory system's shutdown.
void CleanupPlayerCore();
bool IsPlayerCoreInitialized();

// The engine without graphics: data folder, persistent manager, modules and native classes, the
// essential game managers. Prints the reason and answers false on failure.
bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& bundlePath);
bool InitializeEngineNoGraphics();
// The engine's graphics side, the GPU check and the remaining game managers.
bool PlayerInitEngineGraphics();
bool InitializeEngineGraphics();
void CleanupEngineGraphics();

// The first scene's load operation when asynchronous, else null.
void* StartFirstScene(bool asynchronous);
void* LoadFirstScene(bool asynchronous);

bool ShutdownEngine(bool forced);
void CleanupEngine();
void DestroyAllObjects();

// 0 running, 2 paused; 1 (asked by the web view and VR) is ignored while paused with 2.
enum : int32_t { kPlayerRunning = 0, kPlayerPausedSoft = 1, kPlayerPaused = 2 };
void SetPlayerPause(int32_t state, bool notifyScenes);
int32_t GetPlayerPauseState();
void SendApplicationFocus(bool focused);
int32_t GetPlayerHasFocus();
void NotifyLowMemory();

// The data folder given at start-up ("" before and after).
const char* GetPlayerDataFolder();
