// The internal calls of the managed Time, Input, PlayerPrefs, Application, SystemInfo, Screen, Cursor, Display,
// iOS.Device, scene and Resources classes over the player's state. The player sits above the bindings layer, so this
// library registers its calls itself through an internal-call registrar.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

// Adds the registrar and the player's calls of static managed methods by name; call before the scripting runtime
// starts (answers false, logged, when the registrar list is full).
bool InstallPlayerBindings();
void InstallManagedStaticCalls();
// Raises the managed scene events from the engine's scene callbacks.
void InstallSceneEvents();

// The device's unique identifier comes from the app shell, which sits above this library; without a source it is "".
typedef const char* (*DeviceIdentifierSource)();
void SetDeviceIdentifierSource(DeviceIdentifierSource source);

// Application.OpenURL keeps the URL it was given (and hands it only to the platform's URL handler, never to a shell
// or another process): the last one, "" before any.
core::string LastOpenedURL();

// Each file's table, run by the registrar.
void RegisterTimeInternalCalls();
void RegisterApplicationInternalCalls();
void RegisterScreenInternalCalls();
void RegisterInputInternalCalls();
void RegisterPlayerPrefsInternalCalls();
void RegisterSceneBindingsInternalCalls();
void RegisterResourcesInternalCalls();
void RegisterGUIEventInternalCalls();
void RegisterNotificationInternalCalls();
void RegisterTouchScreenKeyboardInternalCalls();
