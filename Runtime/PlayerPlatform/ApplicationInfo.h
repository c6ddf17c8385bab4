// Application facts for the analytics and crash-report records (bundle identifier, version,
// install store, distribution type), read from the bundle's Info.plist and its provisioning
// profile. Each fact is read once and cached.
#pragma once
#include <cstdint>

class PropertyListNode;

// The bundle the facts are read from ("Info.plist", "embedded.mobileprovision" inside it).
// Setting it forgets every cached fact.
void SetApplicationBundlePath(const char* bundlePath);

// An Info.plist string value, or null when absent.
const char* ApplicationInfoPlistValue(const char* key);

// The platform's own reading of Info.plist when it keeps one (the host's is a "key = value" file
// the shell has loaded): the facts ask it instead of reading the bundle's property list. The
// answer must stay valid while the lookup is installed. Null goes back to the property list.
typedef const char* (*InfoPlistLookup)(const char* key);
void SetInfoPlistLookup(InfoPlistLookup lookup);

// 1 store, 2 development release, 3 ad hoc, 4 enterprise.
enum DistributionType : int32_t
{
    kDistributionStore = 1,
    kDistributionDevelopmentRelease = 2,
    kDistributionAdHoc = 3,
    kDistributionEnterprise = 4
};

const char* BundleIdentifier();
// "CFBundleShortVersionString", else "CFBundleVersion"; "" when neither exists.
const char* BundleVersionString();
// "Apple Store" for a store distribution, else "".
const char* InstallStoreName();
int32_t DistributionTypeOf();
// The provisioning profile's property list (the text from "<plist" through "</plist>"), or null.
// The caller deletes it with DeletePropertyList.
PropertyListNode* ReadProvisioningProfile();
// The distribution type a profile's property list gives (1 for none).
int32_t DistributionTypeForProfile(const PropertyListNode* profile);
