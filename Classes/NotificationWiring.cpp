#include "Classes/NotificationWiring.h"

#include "Classes/HostSettingsFile.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Classes/VelmoAppController.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Plugins/Notifications/NotificationsPlugin.h"
#include "Plugins/Notifications/NotificationsPluginCalls.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// 1 January 2001, the platform's reference date, in Unix seconds.
constexpr time_t kReferenceDateUnixSeconds = 978307200;

void Flatten(const rapidjson::Value& object, const std::string& prefix, HostUserInfo& flat)
{
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
    {
        const std::string key = prefix + std::string(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& value = it->value;
        if (value.IsObject())
            Flatten(value, key + ".", flat);
        else if (value.IsString())
            flat[key] = std::string(value.GetString(), value.GetStringLength());
        else if (value.IsBool())
            flat[key] = value.GetBool() ? "1" : "0";
        else if (value.IsInt64())
            flat[key] = std::to_string(value.GetInt64());
        else if (value.IsNumber())
        {
            std::ostringstream text;
            text << value.GetDouble();
            flat[key] = text.str();
        }
    }
}

// The stand-in's record of what the game scheduled: title, id and the fire date (UTC), one line each.
void PrintScheduled(const LocalNotificationRecord& notification)
{
    const auto id = notification.userInfo.dictionary.find("id");
    const time_t when = static_cast<time_t>(std::floor(notification.fireDate)) + kReferenceDateUnixSeconds;
    tm parts{};
    gmtime_r(&when, &parts);
    char date[32];
    std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &parts);
    printf("velmo-player: notification scheduled: \"%s\" id %s at %s\n", notification.alertAction.c_str(),
           id != notification.userInfo.dictionary.end() ? id->second.text.c_str() : "none", date);
    fflush(stdout);
}

void DeliverDueNow()
{
    // A microsecond's grace: a date made from "now" on this clock plus whole seconds is due in the frame that
    // many seconds on, whatever the rounding of the two sums.
    DeliverDueLocalNotifications(user_notifications::NowSecondsSinceReferenceDate() + 1e-6);
}

// Answers reach the application delegate as the platform's would.
void ConfigureLayer()
{
    // The host-settings file's keys over the older UserNotifications.txt (Classes/HostSettingsFile.h).
    const user_notifications::UserNotificationSettings settings = HostUserNotificationSettings();
    user_notifications::Hooks hooks;
    hooks.registeredWithToken = [](const std::vector<uint8_t>& token) {
        if (VelmoAppController* controller = GetAppController())
            controller->DidRegisterForRemoteNotificationsWithDeviceToken(token);
    };
    hooks.registrationFailed = [](const std::string& text) {
        if (VelmoAppController* controller = GetAppController())
            controller->DidFailToRegisterForRemoteNotificationsWithError(HostError{text});
    };
    hooks.remoteNotificationReceived = [](const std::string& payload) {
        HostUserInfo flat;
        std::string error;
        if (!FlattenNotificationJson(payload, flat, error))
        {
            VELMO_LOG_ERROR(("A remote notification was refused: " + error).c_str());
            return;
        }
        if (VelmoAppController* controller = GetAppController())
            controller->DidReceiveRemoteNotification(flat);
    };
    user_notifications::Configure(settings, hooks);
    SetLocalNotificationScheduledObserver(&PrintScheduled);
    SetApplicationIconBadgeNumber(settings.badge);
    user_notifications::SetClockSource(&HostRunLoop::ClockSeconds);
    // As the platform's timer fires before the display refresh, a notification due by a frame's clock is delivered
    // at that frame's start, before its scripts; the run loop's pass delivers what came due in between.
    GetPlayerLoopSlots().slots[kSlotReserved8] = &DeliverDueNow;
}
} // namespace

bool FlattenNotificationJson(const std::string& json, HostUserInfo& flat, std::string& error)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError())
    {
        error = std::string(rapidjson::GetParseError_En(document.GetParseError())) + " at byte " + std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject())
    {
        error = "not a JSON object";
        return false;
    }
    flat.clear();
    Flatten(document, "", flat);
    return true;
}

HostLaunchOptions LaunchOptionsFromNotificationFile(const std::string& path)
{
    HostLaunchOptions options;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    HostUserInfo flat;
    std::string error;
    if (!in.good() && !in.eof())
        error = "cannot be read";
    if (!error.empty() || !FlattenNotificationJson(text.str(), flat, error))
    {
        VELMO_LOG_ERROR(("--launch-notification " + path + ": " + error + "; launched without a notification").c_str());
        return options;
    }
    bool remote = false;
    for (const auto& [key, value] : flat)
        remote = remote || key.rfind("aps.", 0) == 0;
    if (remote)
        options.remoteNotification = flat;
    else
        options.localNotification = HostLocalNotification{std::string(), flat};
    return options;
}

void InstallNotificationServices()
{
    AddInternalCallRegistrar(&RegisterNotificationsPluginCalls);
    // The application's folders are known once the scripting manager is ready, before the first scene's scripts.
    GetEngineCallbacks().scriptingManagerReady.Register(&ConfigureLayer);
}

void DeliverDueUserNotifications()
{
    user_notifications::DeliverAnswers();
    DeliverDueNow();
}

void FeedScriptedRemoteNotifications(const std::vector<RemoteNotificationScriptEvent>& events, int tick)
{
    for (const RemoteNotificationScriptEvent& event : events)
        if (event.frame == tick)
            user_notifications::FeedRemoteNotification(event.payload);
}
