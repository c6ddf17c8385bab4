// Start-up and scene-load timing events: the start-up time points are recorded from engine hooks from the moment
// the hooks are installed; the start-up event goes out once per process, at the first scene-loaded notification
// that finds reporting started; every scene load with a build index sends its load times.
#pragma once
#include <cstdint>
#include "Runtime/Analytics/AnalyticsConfig.h"
#include "Runtime/Analytics/AnalyticsEvents.h"
#include "Runtime/Analytics/CloudEventQueue.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace VelmoEngine::Analytics
{
class SceneLoadTimeEvent : public CloudServiceEvent
{
public:
    SceneLoadTimeEvent() : CloudServiceEvent("sceneLoadingTime", 0) {}
    void WriteBody(CloudJsonWriter& writer) const override;

    core::string sceneName;
    int32_t sceneIndex = 0;
    uint64_t backgroundTime = 0;
    uint64_t integrateTime = 0;
    uint64_t timeSlicedIntegrateTime = 0;
    uint64_t totalTime = 0;
};

class StartupTimeEvent : public CloudServiceEvent
{
public:
    StartupTimeEvent() : CloudServiceEvent("startupTime", CloudWebService::kEventLevelSendNow) {}
    // Only the points that were reached.
    void WriteBody(CloudJsonWriter& writer) const override;

    uint64_t gfxDone = 0;
    uint64_t assembliesDone = 0;
    uint64_t domainDone = 0;
    uint64_t firstScene = 0;
    uint64_t sceneInit = 0;
    uint64_t sceneDone = 0;
};

// The "performance" section of a remote configuration.
struct PerformanceConfig
{
    bool listenerRegistered = false;
    bool enabled = true;
    void OnConfig(const rapidjson::Value& root);
};

class PerformanceReporting
{
public:
    // Seconds since the engine's real-time origin.
    typedef double (*RealtimeFunction)();

    // Events go to `queue` (none: nothing is sent until one is set).
    PerformanceReporting(CloudWebService::CloudEventQueue* queue, RealtimeFunction realtime);
    void SetQueue(CloudWebService::CloudEventQueue* queue) { m_Queue = queue; }
    ~PerformanceReporting();
    PerformanceReporting(const PerformanceReporting&) = delete;
    PerformanceReporting& operator=(const PerformanceReporting&) = delete;

    void Start();
    void Stop();
    bool IsStarted() const { return m_Started; }
    PerformanceConfig& Config() { return m_Config; }

    // The hooks' bodies (public for the engine callback entries and tests).
    void OnSceneLoadTimes(const SceneLoadTimes& times, const char* sceneName);
    void SendStartupEvent();
    void RecordGraphicsDone() { m_GfxDone = m_Realtime(); }
    void RecordFirstScene() { m_FirstScene = m_Realtime(); }
    void RecordSceneInit() { m_SceneInit = m_Realtime(); }

private:
    void RegisterHooks();
    void UnregisterHooks();

    CloudWebService::CloudEventQueue* m_Queue;
    RealtimeFunction m_Realtime;
    bool m_Started = false;
    bool m_HooksRegistered = false;
    bool m_StartupEventSent = false;
    double m_GfxDone = 0;
    double m_AssembliesDone = 0;
    double m_DomainDone = 0;
    double m_FirstScene = 0;
    double m_SceneInit = 0;
    PerformanceConfig m_Config;
};
} // namespace VelmoEngine::Analytics
