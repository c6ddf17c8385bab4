#include "Runtime/Connect/CloudServiceSettings.h"
#include <cstring>
#include <sys/random.h>
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"

namespace VelmoEngine::Connect
{
namespace
{
const char kUserIdKey[] = "velmo.cloud_userid";
const char kNoUserId[] = "00000000000000000000000000000000";
constexpr uint64_t kMaxValuesFileBytes = 1u << 20;

// True when the file is there (its text, empty when it is empty, too large or unreadable); false sends the search on
// to the next location.
bool ReadValuesFile(const core::string& path, core::string& out)
{
    out.clear();
    if (!FileExistsAt(path))
        return false;
    const uint64_t size = FileSizeAt(path);
    if (size != 0 && size <= kMaxValuesFileBytes && !ReadFileToString(out, path))
        out.clear();
    return true;
}
} // namespace

void VelmoConnectSettings::RestoreDefaults()
{
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    crashReporting.Reset();
    purchasing.Reset();
    analytics.Reset();
    ads.Reset();
    performanceReporting.Reset();
}

core::string GuidText(const uint8_t bytes[16])
{
    static const char kHex[] = "0123456789abcdef";
    char text[33];
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = 0;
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
    const size_t start = key + sizeof(kKey) - 1;
    const size_t end = text.find('"', start);
    if (end == core::string::npos)
        return core::string();
    return core::string(text, start, end - start);
}

const core::string& VelmoConnectSettings::GetUserId(const core::string& persistentPath, const core::string& cloudProjectId)
{
    if (!m_CachedUserId.empty())
        return m_CachedUserId;
    m_CachedUserId = PlayerPrefsStore::ReadString(core::string(kUserIdKey), core::string());
    if (!m_CachedUserId.empty() && m_CachedUserId != core::string(kNoUserId))
        return m_CachedUserId;
    m_CachedUserId = ReadAnalyticsUserIdFile(persistentPath, cloudProjectId);
    if (!m_CachedUserId.empty())
    {
        PlayerPrefsStore::WriteString(core::string(kUserIdKey), m_CachedUserId);
        return m_CachedUserId;
    }
    uint8_t uuid[16] = {};
    if (getrandom(uuid, sizeof(uuid), 0) != static_cast<ssize_t>(sizeof(uuid)))
    {
        const uint64_t now = CloudWebService::CloudWallMilliseconds();
        std::memcpy(uuid, &now, sizeof(now));
    }
    uuid[6] = static_cast<uint8_t>((uuid[6] & 0x0F) | 0x40);  // version 4
    uuid[8] = static_cast<uint8_t>((uuid[8] & 0x3F) | 0x80);
    m_CachedUserId = GuidText(uuid);
    PlayerPrefsStore::WriteString(core::string(kUserIdKey), m_CachedUserId);
    PlayerPrefsStore::Sync();
    return m_CachedUserId;
}
} // namespace VelmoEngine::Connect
