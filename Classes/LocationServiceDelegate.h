// The location manager's delegate: locations and headings to the player's samples (headings in the content
// orientation), failures to both statuses. The shell's StartLocationService starts it (both statuses initializing
// until the first update).
#pragma once

#include <cstdint>

#include "Platform/Host/HostLocationManager.h"

class LocationServiceDelegate : public HostLocationManagerDelegate
{
public:
    enum : int32_t { kStopped = 0, kInitializing = 1, kRunning = 2, kFailed = 3 };

    // orientation answers the content orientation (the shell's view when null).
    explicit LocationServiceDelegate(int (*orientation)() = nullptr) : m_Orientation(orientation) {}

    void didUpdateLocations(HostLocationManager* manager, const std::vector<HostLocation>& locations) override;
    void didUpdateHeading(HostLocationManager* manager, const HostHeading& heading) override;
    bool shouldDisplayHeadingCalibration(HostLocationManager* manager) override;
    void didFailWithError(HostLocationManager* manager, int code) override;

    static int32_t LocationStatus();
    static int32_t HeadingStatus();
    static void ResetStatuses();
    static void SetStatuses(int32_t location, int32_t heading);

private:
    int (*m_Orientation)();
};
