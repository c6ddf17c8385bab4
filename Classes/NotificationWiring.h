// The notification layers in the player: the user-notification stand-in set from the host's settings file
// ("<library>/HostSettings.txt", with the older "<library>/UserNotifications.txt" under it) and answering through the application delegate, the plug-in's
// calls of the game's probe, the launch notification of --launch-notification, and the run loop's delivery.
#pragma once
#include <string>

#include "Platform/Host/HostNotificationRecords.h"

struct RemoteNotificationScriptEvent
{
    int frame;
    std::string payload;  // JSON text
};

// Adds the calls' registrar and the layer's set-up; call before the player starts.
void InstallNotificationServices();
// The launch options of a JSON user-info file: a payload with "aps" is a remote notification, any other object a
// local one's user info. A file that cannot be read or is no JSON object is logged and gives no options.
HostLaunchOptions LaunchOptionsFromNotificationFile(const std::string& path);
// A JSON object's values as the host's flat pairs: nested objects' keys joined by dots, numbers and booleans as
// text, arrays and nulls left out. False with the problem when the text is no JSON object.
bool FlattenNotificationJson(const std::string& json, HostUserInfo& flat, std::string& error);
// Once per run-loop pass: the layer's answers, then the scheduled notifications whose time has come.
void DeliverDueUserNotifications();
// Feeds the remote payloads of the script lines for this tick.
void FeedScriptedRemoteNotifications(const std::vector<RemoteNotificationScriptEvent>& events, int tick);
