// The game's prompts, ads, analytics and locale in the player: the internal calls of the ad and analytics SDK
// interfaces and of the engine's analytics, registered when the runtime starts; the host layers (presenter,
// reachability, ad mediation, event tracking, locale) configured once the application's folders are known, with the
// optional host settings file "<library>/HostSettings.txt"; the rating plug-in's messages posted to the script
// message queue; the ad listener's calls delivered once a frame.
#pragma once

// Adds the calls' registrar and the layers' set-up; call before the player starts.
void InstallPromptServices();
