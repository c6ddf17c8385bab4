// The connect client: the one gateway to the analytics cloud service. It follows the player session (start and
// resume start it, pause pauses it, stop stops it), keeps the identifiers every upload carries, applies the
// "connect" configuration, sends the app events and takes the events of the analytics and performance modules;
// events posted before it has started wait in a pending list (urgent ones go to the handler at once).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include "Runtime/Analytics/CloudEventQueue.h"
#include "Runtime/Analytics/CloudServiceHandler.h"
#include "Runtime/Connect/ConnectAppEvents.h"
#include "Runtime/Connect/ConnectConfig.h"
#include "Runtime/Connect/PersistentValues.h"
#include "Runtime/Connect/RemoteSettingsStore.h"
#include "Runtime/PlayerPlatform/AdsIdHandler.h"

namespace VelmoEngine::Connect
{
enum ConnectState : int32_t
{
    kConnectNone = 0,
    kConnectInitialized = 1,
    kConnectReady = 2,
    kConnectStarted = 3,
    kConnectPaused = 4,
    kConnectStopped = 5,
};

// Session states announced by the player session.
enum SessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

// The identifiers record written as the session header ("common") of every upload.
struct ConnectCommonInfo
{
    core::string appid;
    core::string userid;
    uint64_t sessionid = 0;
    core::string sdkVersion;
    bool debugDevice = false;
    core::string localprojectid;
    core::string buildGuid;
    core::string deviceid;
    core::string ToJson() const;
};

struct ConnectClientSettings
{
    core::string cloudProjectId;   // empty: the appid is "local." + the local project id
    core::string localProjectId;   // 32 hex digits
    core::string userId;
    core::string deviceId;
    core::string buildGuid;
    core::string eventsUrl;        // overrides both configured endpoints when not empty
    core::string configUrl;        // the configuration service's base URL; empty: no download, the cached file only
    uint32_t initMode = 0;         // CloudServiceHandler start flags
    DeviceFacts device;
    // The ads record's switch (`VelmoAdsSettings::m_Enabled`): a new session of an interactive run asks for the
    // advertising identifier, from `adsIdHandler` (null: the process-wide handler).
    bool adsIdEnabled = false;
    AdsIdHandler* adsIdHandler = nullptr;
};

class VelmoConnectClient final : private CloudWebService::ICloudServiceHandlerListener
{
public:
    typedef uint64_t (*ElapsedFunction)();

    VelmoConnectClient();
    ~VelmoConnectClient();
    VelmoConnectClient(const VelmoConnectClient&) = delete;
    VelmoConnectClient& operator=(const VelmoConnectClient&) = delete;

    // Stores the settings and requests state 1.
    bool Initialize(const ConnectClientSettings& settings);
    void OnSessionStateChanged(int32_t state, uint64_t sessionId, uint64_t elapsedMs);
    bool RequestState(int32_t requested);
    // Requests state 5, lets the handler go.
    bool Shutdown();
    // Main thread, every frame: the appRunning timer.
    void Update();

    // Flags: kQueueEventUrgent. Dropped while no service is enabled.
    bool PostEvent(CloudWebService::QueuedCloudEvent* event, uint32_t flags);
    void SetServiceEnabled(bool enabled);
    void SetAppRunningEnabled(bool enabled) { m_AppRunningEnabled = enabled; }
    // The session's elapsed foreground milliseconds, for appRunning (none: 0).
    void SetElapsedFunction(ElapsedFunction elapsed) { m_Elapsed = elapsed; }
    // Applies a configuration text (a cached or downloaded "config"): the "connect" section, then the other
    // listeners'. A text that does not parse keeps the previous values.
    void ApplyConfigText(const core::string& text);
    void SetConfigListener(void (*listener)(const rapidjson::Value& root, void* userData), void* userData);

    // The advertising identifier's answer: without an error text and with an id, the advertising-id form of
    // deviceInfo is queued (not urgent).
    void OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error);

    int32_t GetState() const { return m_State.load(); }
    const ConnectCommonInfo& GetCommonInfo() const { return m_Common; }
    const ConnectConfig& GetConfig() const { return m_Config; }
    PersistentValues& GetPersistentValues() { return m_Values; }
    RemoteSettingsStore& GetRemoteSettings() { return m_RemoteSettings; }
    CloudWebService::CloudServiceHandler* GetHandler() const { return m_Handler; }
    uint32_t GetProtocolVersion() const { return m_ProtocolVersion; }
    int32_t GetEnabledServices() const { return m_EnabledServices.load(); }

    // The queues other modules post through: "analytics" and "perf" envelopes, the client's protocol version.
    CloudWebService::CloudEventQueue& AnalyticsQueue() { return m_AnalyticsQueue; }
    CloudWebService::CloudEventQueue& PerformanceQueue() { return m_PerformanceQueue; }

private:
    class ClientQueue final : public CloudWebService::CloudEventQueue
    {
    public:
        ClientQueue(VelmoConnectClient& client, const char* prefix) : CloudEventQueue(prefix), m_Client(client) {}

    protected:
        bool Post(CloudWebService::QueuedCloudEvent* event, uint32_t flags) override;

    private:
        VelmoConnectClient& m_Client;
    };

    class AdsIdListener final : public IAdsIdListener
    {
    public:
        explicit AdsIdListener(VelmoConnectClient& client) : m_Client(client) {}
        void AdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& error) override
        {
            m_Client.OnAdsIdReceived(identifier, trackingEnabled, error);
        }

    private:
        VelmoConnectClient& m_Client;
    };

    int32_t ResolveTransition(int32_t current, int32_t requested) const;
    void RequestAdsId();
    void EnterState(int32_t state);
    void OnEnterInitialized();
    void OnEnterReady(int32_t previous);
    void OnEnterStarted();
    void OnLeaveStarted();
    void OnEnterPaused();
    void OnEnterStopped();
    void ApplyConfig();
    void BuildConfigRequest();
    void OnFileDownloaded(const core::string& fileName, const core::string& etag, bool changed, uint32_t responseCode) override;
    void UpdateDeviceInfo(bool installedBefore);
    void SendAppRunning();
    void SaveValues();
    void LoadValues();
    void Queue(CloudServiceEvent& event, uint32_t flags) { m_AnalyticsQueue.QueueEvent(event, flags); }

    std::atomic<int32_t> m_State{kConnectNone};
    uint32_t m_ProtocolVersion = 1;
    ConnectClientSettings m_Settings;
    core::string m_Appid;
    uint32_t m_AppRunningLastTick = 0;
    uint32_t m_AppRunningIndex = 0;
    uint32_t m_AppRunningTimeout = 3600;
    bool m_AppRunningEnabled = false;
    bool m_NewSession = false;
    bool m_ConfigApplied = false;
    bool m_ValuesLoaded = false;
    bool m_Downloading = false;
    bool m_Enabled = true;
    bool m_InTransition = false;
    CloudWebService::DispatchConfig m_Dispatch;
    CloudWebService::CloudServiceHandler* m_Handler = nullptr;
    std::recursive_mutex m_PendingLock;
    dynamic_array<CloudWebService::QueuedCloudEvent*> m_Pending{kMemCloudService};
    struct DeviceInfoCache
    {
        core::string osVersion, appVersion, engineVersion;
        bool debugBuild = false;
    } m_DeviceCache;
    ConnectCommonInfo m_Common;
    ConnectConfig m_Config;
    PersistentValues m_Values;
    RemoteSettingsStore m_RemoteSettings;
    std::atomic<int32_t> m_EnabledServices{1};
    ElapsedFunction m_Elapsed = nullptr;
    void (*m_ConfigListener)(const rapidjson::Value&, void*) = nullptr;
    void* m_ConfigListenerData = nullptr;
    ClientQueue m_AnalyticsQueue{*this, "analytics"};
    ClientQueue m_PerformanceQueue{*this, "perf"};
    AdsIdListener m_AdsIdListener{*this};
};
} // namespace VelmoEngine::Connect
