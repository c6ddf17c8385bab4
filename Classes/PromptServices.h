// The game's prompts, ads, analytics and locale in the player: the internal calls of the ad and analytics SDK
// interfaces and of the engine's analytics, registered when the runtime starts; the host layers (presenter,
// reachability, ad mediation, event tracking, locale) configured once the application's folders are known, with the
// optional host settings file "<library>/HostSettings.txt"; the rating plug-in's messages posted to the script
// message queue; the ad listener's calls delivered once a frame.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

// Adds the calls' registrar and the layers' set-up; call before the player starts.
void InstallPromptServices();

// Fills the active VR device's name and model for the analytics device report (empty without a device); the
// player, which has the VR layer, installs it.
using DeviceFactsVRQuery = void (*)(core::string& name, core::string& model);
void SetDeviceFactsVRQuery(DeviceFactsVRQuery query);
