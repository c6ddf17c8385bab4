// In place of the platform's notification records: a local notification, the launch options that may hold one or
// a remote notification's payload, a remote-registration device token and the error of a failed registration.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "Platform/Host/HostNotificationCenter.h"

struct HostLocalNotification
{
    std::string alertBody;
    HostUserInfo userInfo;
};

struct HostLaunchOptions
{
    std::optional<HostLocalNotification> localNotification;
    std::optional<HostUserInfo> remoteNotification;
};

typedef std::vector<uint8_t> HostDeviceToken;

struct HostError
{
    std::string localizedDescription;  // empty when the error has none
};

// What a background-fetch completion handler is told.
enum HostBackgroundFetchResult { kHostFetchNewData = 0, kHostFetchNoData = 1, kHostFetchFailed = 2 };
