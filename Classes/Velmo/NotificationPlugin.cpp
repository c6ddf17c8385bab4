/*
 * Holds the number from a local notification's user info and the text from a remote one's payload,
 * for the getters to read later. Each store call resets its value first, so null or a missing key
 * leaves -1 or an empty string.
 */
#include "Classes/Velmo/NotificationPlugin.h"
#include <cstdlib>

namespace
{
const long kNoLaunchNotification = -1;
long s_LaunchLocal = kNoLaunchNotification;
std::string s_LaunchRemote;
}

void Notifications_StoreLaunchLocal(const HostUserInfo* userInfo)
{
    s_LaunchLocal = kNoLaunchNotification;
    if (!userInfo)
        return;
    auto it = userInfo->find("id");
    // Text that does not start with a number parses as 0, which stays distinct from -1.
    if (it != userInfo->end())
        s_LaunchLocal = strtol(it->second.c_str(), nullptr, 10);
}

void Notifications_StoreLaunchRemote(const HostUserInfo* payload)
{
    s_LaunchRemote.clear();
    if (!payload)
        return;
    // The flat user info keeps nested payload keys as "aps.alert" / "aps.alert.body".
    auto it = payload->find("aps.alert");
    if (it == payload->end())
        it = payload->find("aps.alert.body");
    if (it != payload->end())
        s_LaunchRemote = it->second;
}

long NotificationsLaunchLocalId()
{
    return s_LaunchLocal;
}

const std::string& NotificationsLaunchRemoteText()
{
    return s_LaunchRemote;
}
