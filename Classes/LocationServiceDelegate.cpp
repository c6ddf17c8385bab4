/*
 * Receives the location manager's callbacks and passes the readings on as the player's location
 * and compass samples, with headings turned to match the content on screen. The two statuses are
 * shared by all instances and move to running on an update and to failed on an error; the static
 * functions read and set them without needing a delegate.
 */
#include "Classes/LocationServiceDelegate.h"

#include <atomic>

#include "Classes/SensorOrientation.h"
#include "Classes/VelmoAppController.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"

namespace
{
// Atomic, so a status can be read on another thread than the one that gets the callbacks.
std::atomic<int32_t> s_LocationStatus{LocationServiceDelegate::kStopped};
std::atomic<int32_t> s_HeadingStatus{LocationServiceDelegate::kStopped};
}

void LocationServiceDelegate::didUpdateLocations(HostLocationManager*, const std::vector<HostLocation>& locations)
{
    s_LocationStatus = kRunning;
    // An empty list still counts as running but leaves the previous sample in place.
    if (locations.empty())
        return;
    // The last entry alone becomes the sample; earlier ones in the same batch are dropped.
    const HostLocation& last = locations.back();
    SetLocationSample(last.timestamp, static_cast<float>(last.latitude), static_cast<float>(last.longitude), static_cast<float>(last.altitude),
                      static_cast<float>(last.horizontalAccuracy), static_cast<float>(last.verticalAccuracy));
}

void LocationServiceDelegate::didUpdateHeading(HostLocationManager*, const HostHeading& heading)
{
    s_HeadingStatus = kRunning;
    // Read once, so the vector and both headings are turned by the same orientation even if it
    // changes meanwhile.
    const int orientation = m_Orientation != nullptr ? m_Orientation() : ShellContentOrientation();
    const SensorVector raw = TurnToContentOrientation(
        SensorVector{static_cast<float>(heading.x), static_cast<float>(heading.y), static_cast<float>(heading.z)}, orientation);
    SetCompassSample(HeadingInContentOrientation(static_cast<float>(heading.magneticHeading), orientation),
                     HeadingInContentOrientation(static_cast<float>(heading.trueHeading), orientation), raw.x, raw.y, raw.z, heading.timestamp);
}

bool LocationServiceDelegate::shouldDisplayHeadingCalibration(HostLocationManager*)
{
    return false;
}

void LocationServiceDelegate::didFailWithError(HostLocationManager*, int)
{
    // The error code is not examined, so a failure of either kind marks both statuses.
    s_LocationStatus = kFailed;
    s_HeadingStatus = kFailed;
}

int32_t LocationServiceDelegate::LocationStatus()
{
    return s_LocationStatus;
}

int32_t LocationServiceDelegate::HeadingStatus()
{
    return s_HeadingStatus;
}

void LocationServiceDelegate::ResetStatuses()
{
    SetStatuses(kStopped, kStopped);
}

void LocationServiceDelegate::SetStatuses(int32_t location, int32_t heading)
{
    // Two separate stores: a reader in between can see the new location status beside the old
    // heading status.
    s_LocationStatus = location;
    s_HeadingStatus = heading;
}
