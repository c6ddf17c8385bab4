#include "Runtime/PlayerPlatform/NotificationsBridge.h"

namespace
{
constexpr int64_t kTicksAtReferenceDate = 631139040000000000LL;
constexpr double kTicksPerSecond = 10000000.0;

struct ReceivedNotifications
{
    std::vector<RemoteNotificationRecord> remote;
    std::vector<LocalNotificationRecord> local;
    std::string deviceToken;
    std::string registrationError;
};
ReceivedNotifications& Received()
{
    static ReceivedNotifications* received = new ReceivedNotifications();
    return *received;
}

bool AsBool(const HostPropertyValue& v)
{
    return v.kind == HostPropertyValue::kNumber ? v.number != 0 : v.kind == HostPropertyValue::kString && (v.text == "true" || v.text == "YES" || v.text == "1");
}
}

RemoteNotificationRecord ParseRemoteNotification(const HostPropertyValue& payload)
{
    RemoteNotificationRecord record;
    if (payload.kind != HostPropertyValue::kDictionary)
        return record;
    for (const auto& [key, value] : payload.dictionary)
    {
        if (key != "aps")
        {
            record.hasUserInfo = true;
            record.userInfo.dictionary[key] = value;
            continue;
        }
        if (const HostPropertyValue* alert = value.Find("alert"))
        {
            if (alert->kind == HostPropertyValue::kDictionary)
            {
                if (const HostPropertyValue* body = alert->Find("body"); body != nullptr && body->kind == HostPropertyValue::kString)
                    record.alertBody = body->text;
                if (const HostPropertyValue* show = alert->Find("show-view"))
                    record.hasAction = AsBool(*show) ? 1 : 0;
            }
            else if (alert->kind == HostPropertyValue::kString)
                record.alertBody = alert->text;
        }
        if (const HostPropertyValue* badge = value.Find("badge"); badge != nullptr && badge->kind == HostPropertyValue::kNumber)
            record.badgeNumber = static_cast<int32_t>(badge->number);
        if (const HostPropertyValue* sound = value.Find("sound"); sound != nullptr && sound->kind == HostPropertyValue::kString)
            record.soundName = sound->text;
    }
    return record;
}

void StoreReceivedRemoteNotification(const HostPropertyValue& payload)
{
    Received().remote.push_back(ParseRemoteNotification(payload));
}

void StoreReceivedLocalNotification(const LocalNotificationRecord& notification)
{
    Received().local.push_back(notification);
}

void StoreRemoteNotificationDeviceToken(const std::string& token)
{
    Received().deviceToken = token;
}

void StoreRemoteNotificationError(const char* localizedDescription)
{
    Received().registrationError = localizedDescription != nullptr && localizedDescription[0] != 0 ? localizedDescription : "unknown error";
}

const std::vector<RemoteNotificationRecord>& ReceivedRemoteNotifications()
{
    return Received().remote;
}

const std::vector<LocalNotificationRecord>& ReceivedLocalNotifications()
{
    return Received().local;
}

const std::string& RemoteDeviceToken()
{
    return Received().deviceToken;
}

const std::string& RemoteRegistrationError()
{
    return Received().registrationError;
}

void ClearRemoteNotifications()
{
    Received().remote.clear();
}

void ClearLocalNotifications()
{
    Received().local.clear();
}

int64_t DateTimeTicksFromPlatformSeconds(double secondsSinceReferenceDate)
{
    return static_cast<int64_t>(secondsSinceReferenceDate * kTicksPerSecond) + kTicksAtReferenceDate;
}

double PlatformSecondsFromDateTimeTicks(int64_t ticks)
{
    return static_cast<double>(ticks - kTicksAtReferenceDate) / kTicksPerSecond;
}
