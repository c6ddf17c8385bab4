// In place of the platform's network reachability: the flags come from the host's settings (reachable by default),
// with the platform's reading of them into a status (0 not reachable, 1 reachable).
#pragma once

#include <cstdint>
#include <string>

class HostKeyValueFile;

namespace reachability
{
enum : uint32_t
{
    kFlagTransientConnection = 1u << 0,
    kFlagReachable = 1u << 1,
    kFlagConnectionRequired = 1u << 2,
    kFlagConnectionOnTraffic = 1u << 3,
    kFlagInterventionRequired = 1u << 4,
    kFlagConnectionOnDemand = 1u << 5,
    kFlagIsDirect = 1u << 17,
    kFlagIsWWAN = 1u << 18,
};

struct ReachabilitySettings
{
    uint32_t flags = kFlagReachable;
};

void Configure(const ReachabilitySettings& settings);
uint32_t CurrentFlags();
// 0 when the reachable flag is clear; 1 when no connection is needed, when one comes on demand or on traffic
// without intervention, or over the wide-area network.
int32_t NetworkStatusForFlags(uint32_t flags);
// 1 when reachable and direct, else 0.
int32_t LocalWiFiStatusForFlags(uint32_t flags);
// The internet connection's status under the current flags.
int32_t CurrentReachabilityStatus();

// Reads "reachable" (true/false) or "reachabilityFlags" (a whole number of 32 bits) from the host's settings over
// `settings`; a bad value is refused with `error` and leaves `settings` as it was.
bool ReadSettings(const HostKeyValueFile& file, ReachabilitySettings& settings, std::string& error);
} // namespace reachability
