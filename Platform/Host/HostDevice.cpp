/*
 * Holds the facts the host reports about its device and makes the identifiers that go with them.
 * HostDevice returns one process-wide record, which LoadHostDeviceFile updates from a key-value
 * file in a single assignment after all checks pass. HostVendorIdentifier keeps a random UUID in a
 * file, so later calls with the same folder give the same value.
 */
#include "Platform/Host/HostDevice.h"
#include <sys/random.h>
#include <sys/stat.h>
#include <climits>
#include <cstdio>
#include <fstream>
#include "Platform/Host/HostKeyValueFile.h"

HostDeviceFacts& HostDevice()
{
    static HostDeviceFacts facts;
    return facts;
}

bool LoadHostDeviceFile(const std::string& path, std::string& error)
{
    HostKeyValueFile file;
    static const char* const kKnown[] = {"name", "systemName", "systemVersion", "model", "preferredLanguage", "idiom", "processorCount",
                                         "advertisingIdentifier", "advertisingTrackingEnabled", "accelerometerAvailable",
                                         "gyroAvailable", "deviceMotionAvailable", "headingAvailable", nullptr};
    static const char* const kBooleans[] = {"advertisingTrackingEnabled", "accelerometerAvailable", "gyroAvailable", "deviceMotionAvailable",
                                            "headingAvailable"};
    if (!file.Load(path, false, error) || !file.CheckKeys(kKnown, error))
        return false;
    // Each number is checked in the range of the field it fills before it is narrowed to it, and nothing is
    // changed unless the whole file is good.
    HostDeviceFacts facts = HostDevice();
    // Starts from the current value, so a file without the key leaves it unchanged. The fallback
    // given to Integer, -1 here and 0 for the processor count, lies outside the accepted range and
    // is rejected if it comes back.
    long idiom = facts.idiom;
    if (file.Has("idiom") && ((idiom = file.Integer("idiom", -1)) < 0 || idiom > 1))
    {
        error = path + ": idiom must be 0 (phone) or 1 (tablet)";
        return false;
    }
    long processors = facts.processorCount;
    if (file.Has("processorCount") && ((processors = file.Integer("processorCount", 0)) < 1 || processors > INT_MAX))
    {
        error = path + ": processorCount must be a whole number from 1 to " + std::to_string(INT_MAX);
        return false;
    }
    for (const char* key : kBooleans)
        if (const std::string* v = file.Find(key);
            v != nullptr && *v != "true" && *v != "YES" && *v != "1" && *v != "false" && *v != "NO" && *v != "0")
        {
            error = path + ": " + key + " must be true or false, not \"" + *v + "\"";
            return false;
        }
    if (const std::string* v = file.Find("name")) facts.name = *v;
    if (const std::string* v = file.Find("systemName")) facts.systemName = *v;
    if (const std::string* v = file.Find("systemVersion")) facts.systemVersion = *v;
    if (const std::string* v = file.Find("model")) facts.model = *v;
    if (const std::string* v = file.Find("preferredLanguage")) facts.preferredLanguage = *v;
    facts.idiom = static_cast<int>(idiom);
    facts.processorCount = static_cast<int>(processors);
    // The key's presence alone marks advertising as available; a file without it leaves both
    // fields as they were.
    if (const std::string* v = file.Find("advertisingIdentifier"))
    {
        facts.advertisingAvailable = true;
        facts.advertisingIdentifier = *v;
    }
    facts.advertisingTrackingEnabled = file.Boolean("advertisingTrackingEnabled", facts.advertisingTrackingEnabled);
    facts.accelerometerAvailable = file.Boolean("accelerometerAvailable", facts.accelerometerAvailable);
    facts.gyroAvailable = file.Boolean("gyroAvailable", facts.gyroAvailable);
    facts.deviceMotionAvailable = file.Boolean("deviceMotionAvailable", facts.deviceMotionAvailable);
    facts.headingAvailable = file.Boolean("headingAvailable", facts.headingAvailable);
    HostDevice() = facts;
    return true;
}

std::string HostRandomUUID()
{
    unsigned char b[16] = {};
    // A short read counts as a failure too, and the caller gets an empty string.
    if (getrandom(b, sizeof(b), 0) != static_cast<ssize_t>(sizeof(b)))
        return std::string();
    // Sets the version 4 and variant bits of a random UUID: a byte 6 of AB becomes 4B, and a byte
    // 8 of C5 becomes 85.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the terminating zero.
    char text[37];
    snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5],
             b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string HostVendorIdentifier(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    const std::string path = folder + "/VendorIdentifier";
    {
        std::ifstream in(path);
        std::string kept;
        // Only the length of 36 is checked; a missing, empty or cut-off line leads to a new
        // identifier that replaces the file.
        if (in && std::getline(in, kept) && kept.size() == 36)
            return kept;
    }
    // The result is not needed: the folder usually exists already, and if it could not be made,
    // opening the file below fails. Parent folders are not created.
    mkdir(folder.c_str(), 0755);
    const std::string made = HostRandomUUID();
    std::ofstream out(path, std::ios::trunc);
    // An identifier that could not be written is not returned, since the next call would make a
    // different one. If no random bytes were available, only a line break is stored, which the
    // length check turns down next time.
    if (!out || !(out << made << "\n"))
        return std::string();
    return made;
}
