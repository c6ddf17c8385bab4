/*
 * Answers questions about the application from two files of the bundle, the property list and the
 * provisioning profile, and caches the answers in statics under s_Mutex. String facts run from
 * StringValue through CacheFacts into the statics, then through KeepInRecord into the process-wide
 * record when one exists. The distribution type takes its own path: profile text, property list,
 * then a rule over its keys. s_Mutex is not recursive, so the public functions that lock must not
 * be called while it is held.
 */
#include "Runtime/PlayerPlatform/ApplicationInfo.h"
#include <cstring>
#include <mutex>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/PlayerPlatform/ApplicationInfoRecord.h"
#include "Runtime/PlayerPlatform/PropertyList.h"

namespace
{
std::mutex s_Mutex;
core::string s_BundlePath;
// Owned here; SetApplicationBundlePath deletes it before another bundle is read.
PropertyListNode* s_InfoPlist = nullptr;
bool s_InfoPlistRead = false;
int32_t s_DistributionType = 0;  // 0: not computed yet
core::string s_BundleIdentifier;
core::string s_BundleVersion;
bool s_FactsCached = false;

PropertyListNode* ReadPropertyListFile(const core::string& path)
{
    core::string text;
    if (!ReadFileToString(text, path))
        return nullptr;
    return ParsePropertyList(text.c_str(), text.size());
}

InfoPlistLookup s_InfoPlistLookup = nullptr;

// Under s_Mutex.
const PropertyListNode* InfoPlist()
{
    if (!s_InfoPlistRead)
    {
        // Set before the read, so a missing or unparsable file is tried once and then answers null
        // until the bundle path changes.
        s_InfoPlistRead = true;
        s_InfoPlist = s_BundlePath.empty() ? nullptr : ReadPropertyListFile(JoinPaths(s_BundlePath, core::string("Info.plist")));
    }
    return s_InfoPlist;
}

// Under s_Mutex. An installed lookup replaces the property list entirely: a key it lacks is not
// searched for in the bundle. From the list, a value of another kind than string counts as absent.
// The pointer belongs to the lookup or to the parsed tree.
const char* StringValue(const char* key)
{
    if (s_InfoPlistLookup != nullptr)
        return s_InfoPlistLookup(key);
    const PropertyListNode* info = InfoPlist();
    const PropertyListNode* value = info != nullptr ? info->Find(key) : nullptr;
    return value != nullptr && value->GetKind() == PropertyListNode::kString ? value->Text().c_str() : nullptr;
}

// Under s_Mutex. Copies the facts into strings of their own, so they do not hang on the lookup's
// or the tree's storage.
void CacheFacts()
{
    if (s_FactsCached)
        return;
    s_FactsCached = true;
    const char* identifier = StringValue("CFBundleIdentifier");
    s_BundleIdentifier = identifier != nullptr ? identifier : "";
    const char* version = StringValue("CFBundleShortVersionString");
    if (version == nullptr)
        version = StringValue("CFBundleVersion");
    s_BundleVersion = version != nullptr ? version : "";
}

// The record keeps a fact once it is known; an empty one is asked again next time.
const char* KeepInRecord(core::string ApplicationInfo::*field, const char* value)
{
    ApplicationInfo* record = ApplicationInfoInstance();
    if (record == nullptr)
        return value;
    // A field already filled wins over the value passed in. Without a record the caller gets the
    // static string's own pointer.
    if ((record->*field).empty())
        record->*field = value;
    return (record->*field).c_str();
}
}

void SetApplicationBundlePath(const char* bundlePath)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_BundlePath = bundlePath != nullptr ? bundlePath : "";
    DeletePropertyList(s_InfoPlist);
    s_InfoPlist = nullptr;
    s_InfoPlistRead = false;
    s_DistributionType = 0;
    s_FactsCached = false;
    // The record's fields must go too, or KeepInRecord would go on answering with the former
    // bundle's facts. Pointers handed out earlier do not survive this.
    if (ApplicationInfo* record = ApplicationInfoInstance())
        *record = ApplicationInfo();
}

void SetInfoPlistLookup(InfoPlistLookup lookup)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_InfoPlistLookup = lookup;
    s_FactsCached = false;
}

const char* ApplicationInfoPlistValue(const char* key)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return StringValue(key);
}

const char* BundleIdentifier()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    CacheFacts();
    return KeepInRecord(&ApplicationInfo::bundleIdentifier, s_BundleIdentifier.c_str());
}

const char* BundleVersionString()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    CacheFacts();
    return KeepInRecord(&ApplicationInfo::version, s_BundleVersion.c_str());
}

const char* InstallStoreName()
{
    // Asked before locking, because DistributionTypeOf takes s_Mutex itself.
    const bool store = DistributionTypeOf() == kDistributionStore;
    std::lock_guard<std::mutex> lock(s_Mutex);
    return KeepInRecord(&ApplicationInfo::installStore, store ? "Apple Store" : "");
}

PropertyListNode* ReadProvisioningProfile()
{
    core::string bundle;
    {
        // Only the path is copied under the lock; the file is read and parsed outside it.
        std::lock_guard<std::mutex> lock(s_Mutex);
        bundle = s_BundlePath;
    }
    if (bundle.empty())
        return nullptr;
    // The profile is a signed envelope; its property list sits inside as ISO Latin 1 text.
    core::string contents;
    if (!ReadFileToString(contents, JoinPaths(bundle, core::string("embedded.mobileprovision"))))
        return nullptr;
    const char* text = contents.c_str();
    const size_t length = contents.size();
    // The envelope is binary and may hold zero bytes, so the search goes by length where a string
    // search would stop early.
    const char* start = static_cast<const char*>(memmem(text, length, "<plist", 6));
    if (start == nullptr)
        return nullptr;
    const char* end = static_cast<const char*>(memmem(start, length - static_cast<size_t>(start - text), "</plist>", 8));
    if (end == nullptr)
        return nullptr;
    // The 8 characters of the closing tag are included: with start at offset 60 and end at 500 the
    // parser gets 448 bytes.
    return ParsePropertyList(start, static_cast<size_t>(end + 8 - start));
}

// The first match decides: provisioning for all devices gives enterprise, then a non-empty device
// list with a boolean get-task-allow gives development release (true) or ad hoc (false). Two
// devices and no get-task-allow still give store.
int32_t DistributionTypeForProfile(const PropertyListNode* profile)
{
    if (profile == nullptr)
        return kDistributionStore;
    const PropertyListNode* all = profile->Find("ProvisionsAllDevices");
    if (all != nullptr && all->BoolValue())
        return kDistributionEnterprise;
    const PropertyListNode* devices = profile->Find("ProvisionedDevices");
    if (devices != nullptr && devices->GetKind() == PropertyListNode::kArray && devices->Count() > 0)
    {
        const PropertyListNode* entitlements = profile->Find("Entitlements");
        const PropertyListNode* taskAllow = entitlements != nullptr ? entitlements->Find("get-task-allow") : nullptr;
        if (taskAllow != nullptr && taskAllow->GetKind() == PropertyListNode::kBoolean)
            return taskAllow->BoolValue() ? kDistributionDevelopmentRelease : kDistributionAdHoc;
    }
    return kDistributionStore;
}

int32_t DistributionTypeOf()
{
    int32_t type = 0;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        type = s_DistributionType;
    }
    // Worked out without the lock, which ReadProvisioningProfile needs. Two threads may both get
    // here; the first to store its type wins and both return that one.
    if (type == 0)
    {
        PropertyListNode* profile = ReadProvisioningProfile();
        type = DistributionTypeForProfile(profile);
        DeletePropertyList(profile);
    }
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_DistributionType == 0)
        s_DistributionType = type;
    if (ApplicationInfo* record = ApplicationInfoInstance(); record != nullptr && record->distributionKind == 0)
        record->distributionKind = s_DistributionType;
    return s_DistributionType;
}
