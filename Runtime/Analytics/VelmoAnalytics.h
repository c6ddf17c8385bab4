// The analytics service: checks the game's custom events against the configured limits and the hourly quota, and
// posts custom, transaction and scene-load events.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Analytics/AnalyticsConfig.h"
#include "Runtime/Analytics/AnalyticsEvents.h"
#include "Runtime/Analytics/CloudEventQueue.h"

namespace VelmoEngine::Analytics
{
enum AnalyticsSendResult : uint32_t
{
    kAnalyticsSent = 0,
    kAnalyticsNoService = 1,
    kAnalyticsServiceDisabled = 2,
    kAnalyticsTooManyParameters = 3,
    kAnalyticsTooLong = 4,
    kAnalyticsHourlyQuotaReached = 5,
    kAnalyticsMissingRequiredValue = 6,
};

// The hourly window: when it began (ms since the epoch) and the custom events accepted in it.
struct CustomEventQuota
{
    uint64_t customEventTime = 0;
    uint32_t customEventCount = 0;
};

constexpr uint64_t kQuotaWindowMs = 3600000;

class VelmoAnalytics
{
public:
    // The quota lives in `quota` when given (the connect client's persistent values), else in the service.
    explicit VelmoAnalytics(CloudWebService::CloudEventQueue& queue, CustomEventQuota* quota = nullptr)
        : m_Queue(queue), m_Quota(quota != nullptr ? *quota : m_OwnQuota) {}

    void AddRef() { m_RefCount.fetch_add(1); }
    void Release();

    bool IsEnabled() const { return m_Config.enabled && m_Active; }
    // The queue (and quota) the service was made over are going away while scripts may still hold it: from now on
    // it refuses every event as disabled and touches neither.
    void Detach() { m_Active = false; }
    AnalyticsSendResult SendTransactionEvent(const core::string& productId, const core::string& currency, const core::string& receiptData,
                                             const core::string& signature, bool iapService, double amount);
    AnalyticsSendResult SendCustomEventName(const core::string& name);
    AnalyticsSendResult SendCustomEvent(UserCustomEvent& event);
    // A loaded scene: "velmo.sceneLoad" unless the index is negative or the name empty; no checks, no quota.
    void OnSceneLoaded(const core::string& sceneName, int32_t buildIndex, uint32_t totalLevels);

    AnalyticsConfig& Config() { return m_Config; }
    CustomEventQuota& Quota() { return m_Quota; }
    uint32_t DroppedCustomEvents() const { return m_DroppedCustomEvents; }

private:
    AnalyticsSendResult CheckCustomEvent(const UserCustomEvent& event);
    bool ConsumeHourlyQuota(uint32_t limit);
    void Post(CloudServiceEvent& event) { m_Queue.QueueEvent(event); }

    CloudWebService::CloudEventQueue& m_Queue;
    std::atomic<int32_t> m_RefCount{1};
    bool m_Active = true;
    uint32_t m_DroppedCustomEvents = 0;
    AnalyticsConfig m_Config;
    CustomEventQuota m_OwnQuota;
    CustomEventQuota& m_Quota;
};

// The transaction identifier: a random positive 63-bit number from the system's random source.
uint64_t GenerateTransactionId();
} // namespace VelmoEngine::Analytics
