/*
 * Turns engine callbacks into two kinds of timing event for the cloud queue. The free callbacks
 * forward to the one object in s_Hooked: the early ones store raw times in seconds, and the
 * awakened one builds the start-up event from them. The constructor installs those hooks whether
 * or not reporting has started, so early points are not lost, while the scene-load callback is
 * registered only between Start and Stop. Both senders also check the started flag and the remote
 * configuration before they build an event.
 */
#include "Runtime/Analytics/PerformanceReporting.h"

namespace VelmoEngine::Analytics
{
namespace
{
// Microseconds, truncated; a point never reached stays 0.
uint64_t Microseconds(double seconds)
{
    const double micro = seconds * 1000000.0;
    // The upper bound lies just under 2^64 (about 1.845e19), because casting a larger double to
    // uint64_t is undefined; a NaN fails both comparisons and also gives 0. For example, 1.5 s
    // becomes 1500000.
    return micro > 0.0 && micro < 1.8e19 ? static_cast<uint64_t>(micro) : 0;
}

uint64_t MillisecondsToNanoseconds(float milliseconds)
{
    const float nano = milliseconds * 1000000.0f;
    // The same range guard as above, in float: 16.5 ms becomes 16500000. A float holds 24
    // significant bits, so results above about 16.8 ms are rounded to steps coarser than one
    // nanosecond.
    return nano > 0.0f && nano < 1.8e19f ? static_cast<uint64_t>(nano) : 0;
}

// The engine callback lists carry no user data: one reporting object is reached through this.
PerformanceReporting* s_Hooked = nullptr;

// These entries use s_Hooked without a null check, which holds because it is set before they are
// registered and cleared after they are unregistered.
void OnGraphicsInitialized() { s_Hooked->RecordGraphicsDone(); }
void OnBeforeFirstScene() { s_Hooked->RecordFirstScene(); }
void OnSceneObjectsLoaded(int, PostLoadQueue*, int) { s_Hooked->RecordSceneInit(); }
void OnSceneObjectsAwakened(int, PostLoadQueue*, int) { s_Hooked->SendStartupEvent(); }
void OnSceneLoadTimes(const SceneLoadTimes& times, const char* name) { s_Hooked->OnSceneLoadTimes(times, name); }
} // namespace

void SceneLoadTimeEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    writer.String("scene_name", sceneName);
    writer.Int("scene_index", sceneIndex);
    writer.UInt64("background_time", backgroundTime);
    writer.UInt64("integrate_time", integrateTime);
    writer.UInt64("ts_integrate_time", timeSlicedIntegrateTime);
    writer.UInt64("total_time", totalTime);
}

void StartupTimeEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    const struct
    {
        const char* name;
        uint64_t value;
    } points[] = {{"gfx_done", gfxDone}, {"assemblies_done", assembliesDone}, {"domain_done", domainDone},
                  {"first_scene", firstScene}, {"scene_init", sceneInit}, {"scene_done", sceneDone}};
    // A zero means the point was not reached, so its key is left out instead of being reported as
    // a time of 0.
    for (const auto& point : points)
        if (point.value != 0)
            writer.UInt64(point.name, point.value);
}

void PerformanceConfig::OnConfig(const rapidjson::Value& root)
{
    if (!root.IsObject())
        return;
    const auto section = root.FindMember("performance");
    if (section == root.MemberEnd() || !section->value.IsObject())
        return;
    const auto member = section->value.FindMember("enabled");
    // A missing key, like a missing section, leaves the present setting alone, so a partial
    // configuration does not switch reporting back on.
    if (member != section->value.MemberEnd())
        enabled = ReadConfigBool(member->value);
}

PerformanceReporting::PerformanceReporting(CloudWebService::CloudEventQueue* queue, RealtimeFunction realtime)
    : m_Queue(queue), m_Realtime(realtime)
{
    RegisterHooks();
}

PerformanceReporting::~PerformanceReporting()
{
    // Once this has run, m_HooksRegistered is false, so Stop only clears the started flag.
    UnregisterHooks();
    Stop();
}

void PerformanceReporting::RegisterHooks()
{
    // The later object keeps m_HooksRegistered false, so its Start, Stop and destructor leave the
    // first object's callbacks alone.
    if (s_Hooked != nullptr)
        return;  // another reporting object records the time points
    s_Hooked = this;
    m_HooksRegistered = true;
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.graphicsInitialized.Register(&OnGraphicsInitialized);
    callbacks.beforeFirstScene.Register(&OnBeforeFirstScene);
    callbacks.sceneObjectsLoaded.Register(&OnSceneObjectsLoaded);
    callbacks.sceneObjectsAwakened.Register(&OnSceneObjectsAwakened);
}

void PerformanceReporting::UnregisterHooks()
{
    if (!m_HooksRegistered)
        return;
    m_HooksRegistered = false;
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.graphicsInitialized.Unregister(&OnGraphicsInitialized);
    callbacks.beforeFirstScene.Unregister(&OnBeforeFirstScene);
    callbacks.sceneObjectsLoaded.Unregister(&OnSceneObjectsLoaded);
    callbacks.sceneObjectsAwakened.Unregister(&OnSceneObjectsAwakened);
    // Start adds this entry, but it has to go here too: with m_HooksRegistered already false, Stop
    // would no longer remove it and it would outlive s_Hooked.
    callbacks.sceneLoadTimes.Unregister(&Analytics::OnSceneLoadTimes);
    s_Hooked = nullptr;
}

void PerformanceReporting::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    // The qualified name is needed because inside the class a plain OnSceneLoadTimes means the
    // member function, not the free callback.
    if (m_HooksRegistered && !GetEngineCallbacks().sceneLoadTimes.IsRegistered(&Analytics::OnSceneLoadTimes))
        GetEngineCallbacks().sceneLoadTimes.Register(&Analytics::OnSceneLoadTimes);
}

void PerformanceReporting::Stop()
{
    if (!m_Started)
        return;
    if (m_HooksRegistered)
        GetEngineCallbacks().sceneLoadTimes.Unregister(&Analytics::OnSceneLoadTimes);
    m_Started = false;
}

void PerformanceReporting::OnSceneLoadTimes(const SceneLoadTimes& times, const char* sceneName)
{
    if (!m_Started || !m_Config.enabled || times.buildIndex < 0)
        return;
    SceneLoadTimeEvent event;
    event.sceneName = sceneName != nullptr ? sceneName : "";
    event.sceneIndex = times.buildIndex;
    event.backgroundTime = MillisecondsToNanoseconds(times.performMs);
    event.integrateTime = MillisecondsToNanoseconds(times.mainThreadMs);
    event.timeSlicedIntegrateTime = MillisecondsToNanoseconds(times.timeSlicedMs);
    event.totalTime = MillisecondsToNanoseconds(times.totalMs);
    if (m_Queue != nullptr)
        m_Queue->QueueEvent(event);
}

void PerformanceReporting::SendStartupEvent()
{
    // The sent flag is tested and set only past these checks, so a scene that awakens before
    // Start, or while disabled, does not use up the single event.
    if (!m_Started || m_StartupEventSent || !m_Config.enabled)
        return;
    m_StartupEventSent = true;
    StartupTimeEvent event;
    event.gfxDone = Microseconds(m_GfxDone);
    event.assembliesDone = Microseconds(m_AssembliesDone);
    event.domainDone = Microseconds(m_DomainDone);
    event.firstScene = Microseconds(m_FirstScene);
    event.sceneInit = Microseconds(m_SceneInit);
    // The last point is not stored beforehand: the moment of this call is itself the end of the
    // scene load.
    event.sceneDone = Microseconds(m_Realtime());
    if (m_Queue != nullptr)
        m_Queue->QueueEvent(event);
}
} // namespace VelmoEngine::Analytics
