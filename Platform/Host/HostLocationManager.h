// In place of the platform's location manager: a delegate told of locations, headings and failures, the desired
// accuracy and distance filter, and the heading availability from the device facts. A manager whose updates were
// started hears what the host delivers (DeliverHostLocation and friends: tests and script lines), in the order
// delivered, until they are stopped or it goes.
#pragma once

#include <vector>

struct HostLocation
{
    double timestamp = 0;  // seconds since 1970
    double latitude = 0, longitude = 0, altitude = 0;
    double horizontalAccuracy = 0, verticalAccuracy = 0;
};

struct HostHeading
{
    double magneticHeading = 0, trueHeading = 0;
    double x = 0, y = 0, z = 0;
    double timestamp = 0;  // seconds since 1970
};

class HostLocationManager;

class HostLocationManagerDelegate
{
public:
    virtual ~HostLocationManagerDelegate() = default;
    virtual void didUpdateLocations(HostLocationManager* manager, const std::vector<HostLocation>& locations) = 0;
    virtual void didUpdateHeading(HostLocationManager* manager, const HostHeading& heading) = 0;
    virtual bool shouldDisplayHeadingCalibration(HostLocationManager* manager) = 0;
    virtual void didFailWithError(HostLocationManager* manager, int code) = 0;
};

// The platform's accuracy constant for a kilometre.
constexpr double kHostLocationAccuracyKilometer = 1000.0;

class HostLocationManager
{
public:
    HostLocationManager() = default;
    ~HostLocationManager();
    HostLocationManager(const HostLocationManager&) = delete;
    HostLocationManager& operator=(const HostLocationManager&) = delete;
    static bool headingAvailable();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool UpdatingLocation() const { return m_UpdatingLocation; }
    bool UpdatingHeading() const { return m_UpdatingHeading; }

    HostLocationManagerDelegate* delegate = nullptr;
    double desiredAccuracy = kHostLocationAccuracyKilometer;
    double distanceFilter = 500.0;

private:
    bool m_UpdatingLocation = false;
    bool m_UpdatingHeading = false;
};

// The host's location service: to every manager updating locations (headings), through its delegate; a failure
// reaches every manager updating either.
void DeliverHostLocation(const HostLocation& location);
void DeliverHostHeading(const HostHeading& heading);
void FailHostLocation(int code);
