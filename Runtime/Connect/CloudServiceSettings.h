// The project's cloud service settings, the global game manager of slot 21 ("VelmoConnectSettings", ClassID 310):
// the connect switches and test overrides, and one record per service, with their defaults, RestoreDefaults and
// their stored layout; and the connect client's user id: cached, then the preference "velmo.cloud_userid", then the
// analytics user-id file, else a new one.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

namespace VelmoEngine::Connect
{
class VelmoConnectSettings;

// A service's record inside the settings; the records are members of their owner, which lists them.
class BaseConnectSettings
{
public:
    virtual ~BaseConnectSettings() = default;
    virtual void SetOwner(VelmoConnectSettings* owner) { m_Owner = owner; }
    // The record's switches back to their defaults; its texts keep their values.
    virtual void Reset() {}
    virtual void OnOwnerDestroyed() {}
    VelmoConnectSettings* GetOwner() const { return m_Owner; }
    static constexpr bool kMightContainObjectReferences = false;

private:
    VelmoConnectSettings* m_Owner = nullptr;
};

// The three switches the analytics and ads records store first, padded after the third.
template<class TransferFunction>
void TransferServiceSwitches(TransferFunction& transfer, bool& enabled, bool& initializeOnStartup, bool& testMode)
{
    TransferField(transfer, "m_Enabled", enabled);
    TransferField(transfer, "m_InitializeOnStartup", initializeOnStartup);
    TransferField(transfer, "m_TestMode", testMode);
    transfer.Align();
}

class CrashReportingSettings : public BaseConnectSettings
{
public:
    bool m_Enabled = false;
    core::string m_EventUrl;
    void Reset() override { m_Enabled = false; }
    static const char* GetTypeString() { return "CrashReportingSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Stored text first, unlike the members.
        VELMO_TRANSFER(m_EventUrl);
        VELMO_TRANSFER(m_Enabled);
        transfer.Align();
    }
};

class VelmoPurchasingSettings : public BaseConnectSettings
{
public:
    bool m_Enabled = false;
    bool m_TestMode = false;
    void Reset() override { m_Enabled = m_TestMode = false; }
    static const char* GetTypeString() { return "VelmoPurchasingSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Enabled);
        VELMO_TRANSFER(m_TestMode);
        transfer.Align();
    }
};

class VelmoAnalyticsSettings : public BaseConnectSettings
{
public:
    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
    void Reset() override
    {
        m_Enabled = false;
        m_InitializeOnStartup = true;
        m_TestMode = false;
    }
    static const char* GetTypeString() { return "VelmoAnalyticsSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferServiceSwitches(transfer, m_Enabled, m_InitializeOnStartup, m_TestMode);
        VELMO_TRANSFER(m_TestEventUrl);
        VELMO_TRANSFER(m_TestConfigUrl);
    }
};

class VelmoAdsSettings : public BaseConnectSettings
{
public:
    bool m_Enabled = false;
    uint32_t m_EnabledPlatforms = 0xFFFFFFFFu;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_GameId;
    void Reset() override
    {
        m_Enabled = false;
        m_EnabledPlatforms = 0xFFFFFFFFu;
        m_InitializeOnStartup = true;
        m_TestMode = false;
        m_GameId.clear();
    }
    static const char* GetTypeString() { return "VelmoAdsSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The platform mask is stored after the three switches.
        TransferServiceSwitches(transfer, m_Enabled, m_InitializeOnStartup, m_TestMode);
        VELMO_TRANSFER(m_EnabledPlatforms);
        VELMO_TRANSFER(m_GameId);
    }
};

class PerformanceReportingSettings : public BaseConnectSettings
{
public:
    bool m_Enabled = false;
    void Reset() override { m_Enabled = false; }
    static const char* GetTypeString() { return "PerformanceReportingSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_Enabled);
        transfer.Align();
    }
};

class VelmoConnectSettings : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(VelmoConnectSettings)
public:
    VelmoConnectSettings(MemoryLabel label, ObjectCreationMode mode);
    ~VelmoConnectSettings() override;

    CrashReportingSettings crashReporting;
    VelmoPurchasingSettings purchasing;
    VelmoAnalyticsSettings analytics;
    VelmoAdsSettings ads;
    PerformanceReportingSettings performanceReporting;
    // The five records above in stored order; not owned.
    dynamic_array<BaseConnectSettings*> settingsList;
    bool m_Enabled = false;
    bool m_TestMode = false;
    core::string m_TestEventUrl;
    core::string m_TestConfigUrl;
    int32_t m_TestInitMode = 0;

    void AddSettings(BaseConnectSettings* settings);
    // The switches back to their defaults; the URLs keep their values.
    void RestoreDefaults() override;
    void CheckConsistency() override {}
    VELMO_DECLARE_OBJECT_TRANSFERS

    // `persistentPath` and `cloudProjectId` locate the analytics user-id file.
    const core::string& GetUserId(const core::string& persistentPath, const core::string& cloudProjectId);

private:
    core::string m_CachedUserId;
};

// The loaded settings of slot 21 and their records; null while no such manager is loaded (callers take that as off).
VelmoConnectSettings* GetConnectSettings();
const CrashReportingSettings* GetCrashReportingSettings();
const VelmoAnalyticsSettings* GetAnalyticsSettings();
const VelmoAdsSettings* GetAdsSettings();
const PerformanceReportingSettings* GetPerformanceReportingSettings();
// Names the manager's class, so a program that stores or loads it links its file (and binds it to ClassID 310).
const TypeRecord* ConnectSettingsClass();

// The user id without a cache: the preference "velmo.cloud_userid" unless it is 32 zeros, else the analytics
// user-id file's (then stored), else a new random one (stored and synced).
core::string LookUpConnectUserId(const core::string& persistentPath, const core::string& cloudProjectId);

// The "userid" of the analytics values file ("<path>/Velmo/<project>/Analytics/values", else
// "<path>/Velmo/<project>/Cloud/Analytics/values"), found as plain text: exactly "userid":" and up to the next quote.
// Empty when neither file opens, the file is empty or larger than 1 MB, or the key or its closing quote is absent.
core::string ReadAnalyticsUserIdFile(const core::string& persistentPath, const core::string& cloudProjectId);
// 16 bytes as four 32-bit words, each as eight lowercase hexadecimal digits, least significant nibble first.
core::string GuidText(const uint8_t bytes[16]);
} // namespace VelmoEngine::Connect
