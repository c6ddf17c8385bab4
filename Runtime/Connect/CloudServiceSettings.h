// The project's cloud service settings (the connect switches and test overrides, and one record per service) with
// their defaults and RestoreDefaults, and the connect client's user id: cached, then the preference
// "velmo.cloud_userid", then the analytics user-id file, else a new one.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace VelmoEngine::Connect
{
struct CrashReportingSettings
{
    bool m_Enabled = false;
    core::string m_EventUrl;
    void Reset() { m_Enabled = false; }
};

struct VelmoPurchasingSettings
{
    bool m_Enabled = false;
    bool m_TestMode = false;
    void Reset() { m_Enabled = m_TestMode = false; }
};

struct VelmoAnalyticsSettings
{
    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
    void Reset()
    {
        m_Enabled = false;
        m_InitializeOnStartup = true;
        m_TestMode = false;
    }
};

struct VelmoAdsSettings
{
    bool m_Enabled = false;
    uint32_t m_EnabledPlatforms = 0xFFFFFFFFu;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_GameId;
    void Reset()
    {
        m_Enabled = false;
        m_EnabledPlatforms = 0xFFFFFFFFu;
        m_InitializeOnStartup = true;
        m_TestMode = false;
        m_GameId.clear();
    }
};

struct PerformanceReportingSettings
{
    bool m_Enabled = false;
    void Reset() { m_Enabled = false; }
};

class VelmoConnectSettings
{
public:
    CrashReportingSettings crashReporting;
    VelmoPurchasingSettings purchasing;
    VelmoAnalyticsSettings analytics;
    VelmoAdsSettings ads;
    PerformanceReportingSettings performanceReporting;
    bool m_Enabled = false;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
    int32_t m_TestInitMode = 0;

    // The switches back to their defaults; the URLs keep their values.
    void RestoreDefaults();
    // `persistentPath` and `cloudProjectId` locate the analytics user-id file.
    const core::string& GetUserId(const core::string& persistentPath, const core::string& cloudProjectId);

private:
    core::string m_CachedUserId;
};

// The "userid" of the analytics values file ("<path>/Velmo/<project>/Analytics/values", else
// "<path>/Velmo/<project>/Cloud/Analytics/values"), found as plain text: exactly "userid":" and up to the next quote.
// Empty when neither file opens, the file is empty or larger than 1 MB, or the key or its closing quote is absent.
core::string ReadAnalyticsUserIdFile(const core::string& persistentPath, const core::string& cloudProjectId);
// 16 bytes as four 32-bit words, each as eight lowercase hexadecimal digits, least significant nibble first.
core::string GuidText(const uint8_t bytes[16]);
} // namespace VelmoEngine::Connect
