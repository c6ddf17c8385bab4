#include "Plugins/Notifications/NotificationsPlugin.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/Host/HostDevice.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"

namespace
{
constexpr int kAllNotificationTypes = 7;  // badge 1, sound 2, alert 4

// The launch memory. The id has a flag of its own: no id value may stand for "none", since every int32 is an id a
// notification can carry.
struct LaunchMemory
{
    bool hasLocalId = false;
    int localId = 0;
    std::optional<std::string> remoteText;
};

LaunchMemory& Memory()
{
    static LaunchMemory memory;
    return memory;
}

// The platform's integer reading of a text: leading blanks, a sign and digits; anything else ends it, nothing read
// is 0, and values past the int range stop at its ends.
int IntValue(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool SystemVersionBelow8()
{
    return std::strtof(HostDevice().systemVersion.c_str(), nullptr) < 8.0f;
}
} // namespace

extern "C" {
int Notifications_Register(int remote)
{
    if (SystemVersionBelow8())
        return 0;
    user_notifications::RegisterUserNotificationSettings(kAllNotificationTypes);
    if (remote != 0)
        user_notifications::RegisterForRemoteNotifications();
    return 1;
}

int Notifications_GetBadgeNumber()
{
    return ApplicationIconBadgeNumber();
}

void Notifications_SetBadgeNumber(int badge)
{
    SetApplicationIconBadgeNumber(badge);
}

void Notifications_ClearDelivered()
{
    const int badge = ApplicationIconBadgeNumber();
    SetApplicationIconBadgeNumber(0);
    SetApplicationIconBadgeNumber(badge);
}

int Notifications_WasLaunchedByLocal(int id)
{
    LaunchMemory& memory = Memory();
    if (!memory.hasLocalId || memory.localId != id)
        return 0;
    memory.hasLocalId = false;
    return 1;
}

void Notifications_StoreLaunchLocal(const HostUserInfo* userInfo)
{
    LaunchMemory& memory = Memory();
    if (userInfo == nullptr)
    {
        memory.hasLocalId = false;
        return;
    }
    const auto id = userInfo->find("id");
    memory.localId = id != userInfo->end() ? IntValue(id->second) : 0;
    memory.hasLocalId = true;
}

int Notifications_WasLaunchedByRemote(const char* alertText)
{
    LaunchMemory& memory = Memory();
    if (alertText == nullptr || !memory.remoteText || *memory.remoteText != alertText)
        return 0;
    memory.remoteText.reset();
    return 1;
}

void Notifications_StoreLaunchRemote(const HostUserInfo* payload)
{
    LaunchMemory& memory = Memory();
    memory.remoteText.reset();
    if (payload == nullptr)
        return;
    if (const auto text = payload->find("aps.alert"); text != payload->end())
        memory.remoteText = text->second;
    else if (const auto body = payload->find("aps.alert.body"); body != payload->end())
        memory.remoteText = body->second;
}

int Notifications_AreEnabled()
{
    if (!SystemVersionBelow8() && user_notifications::IsRegisteredForRemoteNotifications())
        return 1;
    return user_notifications::CurrentTypes() != 0 ? 1 : 0;
}
}
