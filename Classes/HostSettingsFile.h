// The host's settings for every layer in one file, `<library>/HostSettings.txt`: "key = value" lines ("#" starts a
// comment) with the keys of the reachability and ad layers (`reachable`, `reachabilityFlags`, `interstitialLoaded`,
// `rewardedVideoLoaded`, `rewardedVideoWatched`, `adShowSucceeds`), the user notifications (`allowed`, `badge`,
// `deviceToken`, `registrationError`) and the outside services (`remoteSettingsAddress`, `signInSucceeds`,
// `socialNetworkStarts`). The whole file is checked at once: an unknown key or a bad value of any layer refuses it
// with one error line, and every layer keeps its defaults. The older forms are still read: `<library>/
// UserNotifications.txt` under it (its keys first, this file's over them) and `--services FILE` over it.
#pragma once

#include "Platform/Host/HostKeyValueFile.h"

#include <string>

namespace user_notifications
{
struct UserNotificationSettings;
}

inline constexpr const char kHostSettingsFileName[] = "HostSettings.txt";

// The checked file of the current library folder (empty without a library, a file, or when it was refused), read
// once per library folder.
const HostKeyValueFile& LoadedHostSettings();
// Reads `<library>/HostSettings.txt` again (tests; a library folder that changed).
void ReloadHostSettings();

// The user-notification layer's settings: the older file's, then the host-settings file's over them. A bad older
// file is logged and its values are not taken.
user_notifications::UserNotificationSettings HostUserNotificationSettings();

// Checks a parsed host-settings text: every key known, every layer's values good. False with the error naming
// `origin`.
bool CheckHostSettings(const HostKeyValueFile& file, const std::string& origin, std::string& error);
