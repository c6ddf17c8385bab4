// The game's notification plug-in as the application delegate reaches it: what opened the
// application (a local notification's "id", a remote notification's alert text). Stubs that keep
// the value until the game shell's plug-in takes their place.
#pragma once
#include <string>
#include "Platform/Host/HostNotificationCenter.h"

void Notifications_StoreLaunchLocal(const HostUserInfo* userInfo);
void Notifications_StoreLaunchRemote(const HostUserInfo* payload);
// -1 when no local notification opened the application.
long NotificationsLaunchLocalId();
const std::string& NotificationsLaunchRemoteText();
