// The registry through which every engine module takes part in start-up and shutdown: each
// module's registration adds its creation, second and destruction callbacks to lists 0, 1 and 2.
#pragma once
#include "Runtime/Foundation/Utilities/CallbackList.h"

struct EngineEventHooks
{
    CallbackList<> initialize;       // list 0: each module's creation callback
    CallbackList<> secondary;        // list 1: called by nothing in this build
    CallbackList<> cleanup;          // list 2: each module's destruction callback
    CallbackList<EngineEventHooks&> modulesRegistered;  // list 3: told once the modules are registered
    bool modulesRegisteredFlag = false;
};

// The registry, created on first use.
EngineEventHooks& GetEngineEventHooks();

// The build's list of engine modules: each entry registers its module's callbacks.
typedef void (*EngineModuleListFunction)(EngineEventHooks& hooks);
void SetEngineModuleList(EngineModuleListFunction list);

// Once: runs the module list, every registered static initialiser not yet run, and list 3.
void RegisterEngineModules(EngineEventHooks& hooks);
// Forgets the registrations (a process that brings the engine up again registers anew).
void ResetEngineEventHooks();

// The platform constants.
enum : int { kRuntimePlatformIPhonePlayer = 8 };
int CurrentRuntimePlatform();
const char* RuntimePlatformName();
// The operating-system family the player reports (0: none of the desktop families).
int CurrentOperatingSystemFamily();
// Tests reach other platforms' code paths (the key events of a player without an on-screen keyboard, the desktop
// families' word modifier) by standing in another platform code or family; a negative value gives the device's back.
void SetRuntimePlatformForTesting(int platform);
void SetOperatingSystemFamilyForTesting(int family);
// The two-letter code of a system-language value; "" outside 0..39.
const char* SystemLanguageCode(int language);
