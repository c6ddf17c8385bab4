// The game's notification plug-in: what the engine's notification services do not offer (registration of the
// user-notification settings from system version 8, the icon's badge, whether the user allows notifications,
// clearing delivered notifications without losing the badge) and a memory of the notification that opened the
// application, fed by the application delegate and asked by the notification manager. Main thread only.
//
// The application delegate hands over notifications as the host carries them: flat text pairs whose keys name
// their nesting with dots ("aps.alert", "aps.alert.body").
#pragma once
#include "Platform/Host/HostNotificationCenter.h"

extern "C" {
// 1 when the plug-in registered (system version 8 or later), 0 when the caller must register through the
// engine's notification services; `remote` non-zero also registers for remote notifications.
int Notifications_Register(int remote);
int Notifications_GetBadgeNumber();
void Notifications_SetBadgeNumber(int badge);
// The badge read, set to 0 and set back: the platform forgets the delivered notifications, the badge stays.
void Notifications_ClearDelivered();
// 1 once when the id is the stored launch id (the memory is then empty), else 0. An empty memory matches no id.
int Notifications_WasLaunchedByLocal(int id);
// A null dictionary empties the memory; otherwise its "id" entry read as an integer (missing: 0) is kept.
void Notifications_StoreLaunchLocal(const HostUserInfo* userInfo);
// 1 once when the text equals the stored alert text byte for byte, else 0 (always 0 for null).
int Notifications_WasLaunchedByRemote(const char* alertText);
// Keeps "aps"'s "alert" when it is a text, else the alert's "body"; no alert (or a null payload) empties it.
void Notifications_StoreLaunchRemote(const HostUserInfo* payload);
int Notifications_AreEnabled();
}
