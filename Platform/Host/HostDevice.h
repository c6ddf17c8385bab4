// In place of the platform's device queries: the device the host stands for: facts from a device file
// ("key = value" lines, see HostKeyValueFile.h), with defaults when no file is given.
#pragma once
#include <string>

struct HostDeviceFacts
{
    std::string name = "Velmo Host";
    std::string systemName = "iOS";
    std::string systemVersion = "10.0";
    std::string model = "iPhone9,1";
    std::string preferredLanguage = "en";  // empty: the user has no preferred language
    int idiom = 0;                         // 0 phone, 1 tablet
    int processorCount = 0;                // 0: the host's own
    bool advertisingAvailable = false;
    std::string advertisingIdentifier;
    bool advertisingTrackingEnabled = false;
    // The motion and location hardware the motion manager and the location manager report.
    bool accelerometerAvailable = true;
    bool gyroAvailable = false;
    bool deviceMotionAvailable = false;
    bool headingAvailable = false;
};

HostDeviceFacts& HostDevice();
// Reads the facts from a device file over the defaults; errors name file and line.
bool LoadHostDeviceFile(const std::string& path, std::string& error);

// The vendor identifier: a random UUID kept in the file under folder ("VendorIdentifier"),
// made on first use. Empty when the folder cannot hold it.
std::string HostVendorIdentifier(const std::string& folder);
// A random version-4 UUID in upper case.
std::string HostRandomUUID();
