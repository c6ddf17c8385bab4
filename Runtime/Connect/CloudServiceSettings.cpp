/*
 * Implements the manager that holds the cloud service settings, and the search for the connect
 * user id. The constructor lists the records and tells each its owner; reset and teardown walk
 * that list, while Transfer names the records one by one because their order is the stored layout.
 * The record getters look the manager up afresh on each call. An id found in the file or newly
 * made is written to the preferences, so a later search ends at its first step.
 */
#include "Runtime/Connect/CloudServiceSettings.h"
#include <cstring>
#include <sys/random.h>
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"

VELMO_DEFINE_NATIVE_CLASS(VelmoEngine::Connect::VelmoConnectSettings, 310,
                          &ProduceNativeObject<VelmoEngine::Connect::VelmoConnectSettings>, nullptr, nullptr, nullptr)

namespace VelmoEngine::Connect
{
namespace
{
const char kUserIdKey[] = "velmo.cloud_userid";
const char kNoUserId[] = "00000000000000000000000000000000";
// A file of exactly 1048576 bytes is still read.
constexpr uint64_t kMaxValuesFileBytes = 1u << 20;

// True when the file is there (its text, empty when it is empty, too large or unreadable); false sends the search on
// to the next location.
bool ReadValuesFile(const core::string& path, core::string& out)
{
    out.clear();
    if (!FileExistsAt(path))
        return false;
    const uint64_t size = FileSizeAt(path);
    // A read that fails may leave part of the text behind, so it is cleared.
    if (size != 0 && size <= kMaxValuesFileBytes && !ReadFileToString(out, path))
        out.clear();
    return true;
}
} // namespace

// The records are members, so their addresses hold as long as the manager and the list can keep
// plain pointers.
VelmoConnectSettings::VelmoConnectSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), settingsList(kMemCloudService)
{
    AddSettings(&crashReporting);
    AddSettings(&purchasing);
    AddSettings(&analytics);
    AddSettings(&ads);
    AddSettings(&performanceReporting);
}

VelmoConnectSettings::~VelmoConnectSettings()
{
    // The destructor's body runs before the members are destroyed, so the records are still alive
    // for this call.
    for (BaseConnectSettings* settings : settingsList)
        settings->OnOwnerDestroyed();
}

void VelmoConnectSettings::AddSettings(BaseConnectSettings* settings)
{
    settingsList.push_back(settings);
    settings->SetOwner(this);
}

void VelmoConnectSettings::RestoreDefaults()
{
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    for (BaseConnectSettings* settings : settingsList)
        settings->Reset();
}

template<class TransferFunction>
void VelmoConnectSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    if constexpr (TransferFunction::kRemapsReferences)
        return;  // no field refers to an object
    else
    {
        VELMO_TRANSFER(m_Enabled);
        VELMO_TRANSFER(m_TestMode);
        transfer.Align();
        VELMO_TRANSFER(m_TestEventUrl);
        VELMO_TRANSFER(m_TestConfigUrl);
        VELMO_TRANSFER(m_TestInitMode);
        // The records are stored under these names and not the members' own: a member can be
        // renamed freely, but changing a text or the order changes the stored layout.
        TransferField(transfer, "CrashReportingSettings", crashReporting);
        TransferField(transfer, "VelmoPurchasingSettings", purchasing);
        TransferField(transfer, "VelmoAnalyticsSettings", analytics);
        TransferField(transfer, "VelmoAdsSettings", ads);
        TransferField(transfer, "PerformanceReportingSettings", performanceReporting);
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(VelmoConnectSettings)

VelmoConnectSettings* GetConnectSettings()
{
    // The cast gives null both for an empty slot and for a manager of another class.
    return dynamic_cast<VelmoConnectSettings*>(GameManagerInSlotIfLoaded(kConnectSettingsSlot));
}

namespace
{
// The member pointer picks the record, so the null check is written once. The answer points into
// the manager and must not be kept beyond its life.
template<class Record>
const Record* RecordOfLoadedSettings(Record VelmoConnectSettings::*member)
{
    VelmoConnectSettings* settings = GetConnectSettings();
    return settings != nullptr ? &(settings->*member) : nullptr;
}
} // namespace

const CrashReportingSettings* GetCrashReportingSettings() { return RecordOfLoadedSettings(&VelmoConnectSettings::crashReporting); }
const VelmoAnalyticsSettings* GetAnalyticsSettings() { return RecordOfLoadedSettings(&VelmoConnectSettings::analytics); }
const VelmoAdsSettings* GetAdsSettings() { return RecordOfLoadedSettings(&VelmoConnectSettings::ads); }
const PerformanceReportingSettings* GetPerformanceReportingSettings()
{
    return RecordOfLoadedSettings(&VelmoConnectSettings::performanceReporting);
}

const TypeRecord* ConnectSettingsClass()
{
    return VelmoConnectSettings::GetTypeRecordStatic();
}

core::string GuidText(const uint8_t bytes[16])
{
    static const char kHex[] = "0123456789abcdef";
    char text[33];
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = 0;
        // Copied because the bytes need not be aligned for a 32-bit read. The word takes the
        // machine's byte order: on a little-endian one, bytes 12 34 56 78 (hex) give 0x78563412
        // and print as "21436587".
        std::memcpy(&value, bytes + word * 4, 4);
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kHex[(value >> (nibble * 4)) & 0xF];
    }
    text[32] = '\0';
    return core::string(text);
}

core::string ReadAnalyticsUserIdFile(const core::string& persistentPath, const core::string& cloudProjectId)
{
    core::string text;
    const core::string first = JoinPaths(FormatString("%s/Velmo/%s/Analytics", persistentPath.c_str(), cloudProjectId.c_str()), "values");
    const core::string second = JoinPaths(FormatString("%s/Velmo/%s/Cloud/Analytics", persistentPath.c_str(), cloudProjectId.c_str()), "values");
    if (!ReadValuesFile(first, text) && !ReadValuesFile(second, text))
        return core::string();
    static const char kKey[] = "\"userid\":\"";
    const size_t key = text.find(kKey);
    if (key == core::string::npos)
        return core::string();
    // sizeof counts the closing zero, hence the -1, which leaves 10 characters. In
    // {"userid":"ab12"} the key is at 1, the id starts at 11, the quote is at 15 and the answer is
    // ab12.
    const size_t start = key + sizeof(kKey) - 1;
    const size_t end = text.find('"', start);
    if (end == core::string::npos)
        return core::string();
    return core::string(text, start, end - start);
}

core::string LookUpConnectUserId(const core::string& persistentPath, const core::string& cloudProjectId)
{
    core::string id = PlayerPrefsStore::ReadString(core::string(kUserIdKey), core::string());
    if (!id.empty() && id != core::string(kNoUserId))
        return id;
    id = ReadAnalyticsUserIdFile(persistentPath, cloudProjectId);
    if (!id.empty())
    {
        PlayerPrefsStore::WriteString(core::string(kUserIdKey), id);
        return id;
    }
    uint8_t uuid[16] = {};
    if (getrandom(uuid, sizeof(uuid), 0) != static_cast<ssize_t>(sizeof(uuid)))
    {
        // When the kernel does not deliver all 16 bytes, the wall clock's milliseconds fill the
        // first eight.
        const uint64_t now = CloudWebService::CloudWallMilliseconds();
        std::memcpy(uuid, &now, sizeof(now));
    }
    // These two lines set the version and variant bits of a random UUID: 0xAB in byte 6 becomes
    // 0x4B, and 0xFF in byte 8 becomes 0xBF.
    uuid[6] = static_cast<uint8_t>((uuid[6] & 0x0F) | 0x40);  // version 4
    uuid[8] = static_cast<uint8_t>((uuid[8] & 0x3F) | 0x80);
    id = GuidText(uuid);
    PlayerPrefsStore::WriteString(core::string(kUserIdKey), id);
    // An id from the file could be found there again; a random one exists nowhere else, so it is
    // synced at once.
    PlayerPrefsStore::Sync();
    return id;
}

const core::string& VelmoConnectSettings::GetUserId(const core::string& persistentPath, const core::string& cloudProjectId)
{
    // Once an id is cached, later calls answer it whatever paths they pass. The reference is to
    // the member and lives as long as the manager.
    if (m_CachedUserId.empty())
        m_CachedUserId = LookUpConnectUserId(persistentPath, cloudProjectId);
    return m_CachedUserId;
}
} // namespace VelmoEngine::Connect
