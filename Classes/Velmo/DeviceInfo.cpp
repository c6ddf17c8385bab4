/*
 * Answers questions about the device from the host's facts and keeps the answers in one static
 * cache. Strings are copied to the heap, so the returned pointers stay usable until
 * ResetDeviceInfoCaches. The model string leads to a generation code, and that code leads to the
 * screen density and stylus support. The cache has no lock of its own, so callers on several
 * threads must take turns.
 */
#include "Classes/Velmo/DeviceInfo.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include "Platform/Host/HostDevice.h"

namespace
{
struct DeviceCaches
{
    char* vendor = nullptr;
    char* vendorCached = nullptr;
    char* advertising = nullptr;
    char* name = nullptr;
    char* systemName = nullptr;
    char* systemVersion = nullptr;
    char* model = nullptr;
    char* language = nullptr;
    // The starting values of processors, generation and dpi mark them as not yet computed; each
    // getter tests for its own marker.
    int processors = -1;
    unsigned generation = 0;
    float dpi = -1.0f;
    std::string vendorFolder;
    // Earlier advertising copies stay alive: a caller may still hold the pointer it was given.
    std::vector<char*> retiredAdvertising;
};
DeviceCaches s_Cache;

// The first non-empty value wins and later ones are ignored. An empty value leaves the slot null,
// so the caller gets null and the next call tries again.
const char* CacheOnce(char*& slot, const std::string& value)
{
    if (!slot && !value.empty())
        slot = strdup(value.c_str());
    return slot;
}

bool HasPrefix(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

int NumberAfter(const char* text, const char* prefix)
{
    return atoi(text + strlen(prefix));
}
}

// Frees the strings, so pointers handed out earlier are dead after this call. The vendor folder is
// a setting rather than an answer and is carried over the reset.
void ResetDeviceInfoCaches()
{
    char** slots[] = {&s_Cache.vendor, &s_Cache.vendorCached, &s_Cache.advertising, &s_Cache.name, &s_Cache.systemName,
                      &s_Cache.systemVersion, &s_Cache.model, &s_Cache.language};
    for (char** slot : slots)
    {
        free(*slot);
        *slot = nullptr;
    }
    for (char* old : s_Cache.retiredAdvertising)
        free(old);
    std::string folder = s_Cache.vendorFolder;
    s_Cache = DeviceCaches();
    s_Cache.vendorFolder = folder;
}

// An identifier already cached is not dropped, so a new folder takes effect only if it is set
// before the first request or followed by a reset.
void SetVendorIdentifierFolder(const char* folder)
{
    s_Cache.vendorFolder = folder ? folder : "";
}

const char* DeviceVendorIdentifier()
{
    return CacheOnce(s_Cache.vendor, HostVendorIdentifier(s_Cache.vendorFolder));
}

const char* DeviceVendorIdentifierCached()
{
    // A second, separate copy, so the reset can free both slots without freeing one block twice.
    if (!s_Cache.vendorCached)
        if (const char* id = DeviceVendorIdentifier())
            s_Cache.vendorCached = strdup(id);
    return s_Cache.vendorCached;
}

const char* DeviceAdvertisingIdentifier()
{
    const HostDeviceFacts& facts = HostDevice();
    // While the identifier is unavailable, the last copy is returned, or null if there has been
    // none.
    if (!facts.advertisingAvailable)
        return s_Cache.advertising;
    if (!s_Cache.advertising || facts.advertisingIdentifier != s_Cache.advertising)
    {
        // A changed identifier retires the old copy instead of freeing it. The list grows by one
        // per change and is emptied only by the reset.
        if (s_Cache.advertising)
            s_Cache.retiredAdvertising.push_back(s_Cache.advertising);
        s_Cache.advertising = strdup(facts.advertisingIdentifier.c_str());
    }
    return s_Cache.advertising;
}

bool DeviceAdvertisingTrackingEnabled()
{
    return HostDevice().advertisingAvailable && HostDevice().advertisingTrackingEnabled;
}

const char* DeviceName() { return CacheOnce(s_Cache.name, HostDevice().name); }
const char* DeviceSystemName() { return CacheOnce(s_Cache.systemName, HostDevice().systemName); }
const char* DeviceSystemVersion() { return CacheOnce(s_Cache.systemVersion, HostDevice().systemVersion); }
const char* DeviceModel() { return CacheOnce(s_Cache.model, HostDevice().model); }
const char* DevicePreferredLanguage() { return CacheOnce(s_Cache.language, HostDevice().preferredLanguage); }

int DeviceProcessorCount()
{
    if (s_Cache.processors <= 0)
    {
        const int fromFile = HostDevice().processorCount;
        // The host's count is used when positive, otherwise the number of processors online. If
        // sysconf fails with -1, the value stays at or below 0 and the next call asks again.
        s_Cache.processors = fromFile > 0 ? fromFile : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    }
    return s_Cache.processors;
}

// Tests specific models first and bare families last, since the family prefixes would match every
// model before them. The number after the comma splits some families: "iPhone5,2" gives 13 and
// "iPhone5,3" gives 17. "iPad6,5" matches none of its family's cases, falls through and gives the
// general iPad code 10002.
unsigned DeviceGenerationForModel(const char* m)
{
    if (!m)
        return 0;
    if (strcmp(m, "iPhone2,1") == 0) return 3;
    if (HasPrefix(m, "iPhone3,")) return 8;
    if (HasPrefix(m, "iPhone4,")) return 11;
    if (HasPrefix(m, "iPhone5,")) return NumberAfter(m, "iPhone5,") > 2 ? 17 : 13;
    if (HasPrefix(m, "iPhone6,")) return 18;
    if (HasPrefix(m, "iPhone7,2")) return 21;
    if (HasPrefix(m, "iPhone7,1")) return 22;
    if (HasPrefix(m, "iPhone8,1")) return 25;
    if (HasPrefix(m, "iPhone8,2")) return 26;
    if (HasPrefix(m, "iPhone8,4")) return 29;
    if (HasPrefix(m, "iPhone9,1") || HasPrefix(m, "iPhone9,3")) return 31;
    if (HasPrefix(m, "iPhone9,2") || HasPrefix(m, "iPhone9,4")) return 32;
    if (strcmp(m, "iPod4,1") == 0) return 9;
    if (HasPrefix(m, "iPod5,")) return 14;
    if (HasPrefix(m, "iPod7,")) return 33;
    if (HasPrefix(m, "iPad2,")) return NumberAfter(m, "iPad2,") > 4 ? 15 : 10;
    if (HasPrefix(m, "iPad3,")) return NumberAfter(m, "iPad3,") > 3 ? 16 : 12;
    if (HasPrefix(m, "iPad4,"))
    {
        const int n = NumberAfter(m, "iPad4,");
        // For example, "iPad4,3" gives 19, "iPad4,4" gives 20 and "iPad4,7" gives 23.
        return n >= 7 ? 23 : (n < 4 ? 19 : 20);
    }
    if (HasPrefix(m, "iPad5,"))
    {
        const int n = NumberAfter(m, "iPad5,");
        if (n == 1 || n == 2) return 28;
        if (n >= 3) return 24;
    }
    else if (HasPrefix(m, "iPad6,"))
    {
        const int n = NumberAfter(m, "iPad6,");
        if (n == 7 || n == 8) return 27;
        if (n == 3 || n == 4) return 30;
        if (n == 11 || n == 12) return 34;
    }
    else if (HasPrefix(m, "iPad7,"))
    {
        const int n = NumberAfter(m, "iPad7,");
        if (n == 1 || n == 2) return 35;
        if (n == 3 || n == 4) return 36;
    }
    if (HasPrefix(m, "iPhone")) return 10001;
    if (HasPrefix(m, "iPad")) return 10002;
    if (HasPrefix(m, "iPod")) return 10003;
    return 0;
}

unsigned DeviceGeneration()
{
    // 0 means both "not computed" and "unknown model", so an unknown model is looked up again at
    // each call.
    if (s_Cache.generation == 0)
        s_Cache.generation = DeviceGenerationForModel(DeviceModel());
    return s_Cache.generation;
}

bool DeviceSupportsStylus()
{
    const unsigned g = DeviceGeneration();
    // These codes come from "iPad6,7" and "iPad6,8" (27), "iPad6,3" and "iPad6,4" (30), "iPad7,1"
    // and "iPad7,2" (35), and "iPad7,3" and "iPad7,4" (36).
    return g == 27 || g == 30 || g == 35 || g == 36;
}

bool DeviceHasGyroscope()
{
    return false;
}

// Each code DeviceGenerationForModel can return, other than 0, is listed here. A new code there
// needs a case here too, or its density becomes 0.
float DeviceDPIForGeneration(unsigned g)
{
    switch (g)
    {
        case 3: case 15: return 163;
        case 10: return 132;
        case 12: case 16: case 19: case 24: case 27: case 30: case 34: case 35: case 36: case 10002: return 264;
        case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23: case 25: case 28: case 29: case 31: case 33:
        case 10001: case 10003: return 326;
        case 22: case 26: case 32: return 401;
        default: return 0;
    }
}

float DeviceDPI()
{
    // The marker is negative, so a density of 0 for an unknown model counts as computed and is
    // kept until the reset.
    if (s_Cache.dpi < 0)
        s_Cache.dpi = DeviceDPIForGeneration(DeviceGeneration());
    return s_Cache.dpi;
}
