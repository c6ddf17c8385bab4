// In place of the platform's default notification centre: observers subscribe to a name (any sender)
// and receive the posting object and a key-value user info.
#pragma once
#include <functional>
#include <map>
#include <string>

typedef std::map<std::string, std::string> HostUserInfo;

struct HostNotification
{
    std::string name;
    const void* object;
    HostUserInfo userInfo;
    // An object posted in place of the user-info dictionary (a local notification, a device token, an error);
    // null when the user info is the dictionary. Valid while the post runs.
    const void* userInfoObject = nullptr;
};

namespace HostNotificationCenter
{
typedef std::function<void(const HostNotification&)> Handler;
void AddObserver(const void* observer, const char* name, Handler handler);
void RemoveObserver(const void* observer, const char* name);  // null name: every name
void Post(const char* name, const void* object, const HostUserInfo& userInfo = HostUserInfo());
void PostWithUserInfoObject(const char* name, const void* object, const void* userInfoObject);
size_t ObserverCount(const char* name);
void Reset();
}
