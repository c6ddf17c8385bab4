// The location manager's delegate: locations and headings to the player's samples (headings in the content
// orientation), failures to both statuses. Nothing in the player starts the location service; tests drive it.
#pragma once

#include <cstdint>

#include "Platform/Host/HostLocationManager.h"

class LocationServiceDelegate : public HostLocationManagerDelegate
{
public:
    enum : int32_t { kStopped = 0, kRunning = 2, kFailed = 3 };

    // orientation answers the content orientation (the shell's view when null).
    explicit LocationServiceDelegate(int (*orientation)() = nullptr) : m_Orientation(orientation) {}

    void didUpdateLocations(HostLocationManager* manager, const std::vector<HostLocation>& locations) override;
    void didUpdateHeading(HostLocationManager* manager, const HostHeading& heading) override;
    bool shouldDisplayHeadingCalibration(HostLocationManager* manager) override;
    void didFailWithError(HostLocationManager* manager, int code) override;

    static int32_t LocationStatus();
    static int32_t HeadingStatus();
    static void ResetStatuses();

private:
    int (*m_Orientation)();
};
