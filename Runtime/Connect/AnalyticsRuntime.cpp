/*
 * Keeps the running analytics in one heap object behind s_Running, whose null means offline.
 * Starting builds the client and its service, ties them to the player session and lends
 * performance reporting the client's queue; the per-frame update drives the client, then the web
 * services. Stopping cuts these ties before it deletes the client. Performance reporting has its
 * own pointer and survives restarts, without a queue in between.
 */
#include "Runtime/Connect/AnalyticsRuntime.h"
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Analytics/CloudServiceHandler.h"
#include "Runtime/Connect/PlayerSession.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace VelmoEngine::Analytics
{
namespace
{
using namespace CloudWebService;

struct RunningAnalytics
{
    // The service is built on this client's queue and quota, so it must be detached before the
    // client goes.
    Connect::VelmoConnectClient client;
    VelmoAnalytics* service = nullptr;
    double deliverSeconds = 0.0;
};
RunningAnalytics* s_Running = nullptr;

uint64_t SessionElapsed() { return Connect::GetPlayerSession().GetSessionElapsedTime(); }

// The session's changes reach the client; before the session stops, the open batch gets its time to be delivered.
void OnSessionStateChanged(int state, uint64_t sessionId, uint64_t elapsed)
{
    if (s_Running == nullptr)
        return;
    if (state == Connect::kSessionStopped && s_Running->deliverSeconds > 0.0 && s_Running->client.GetHandler() != nullptr)
        s_Running->client.GetHandler()->FlushAndWait(s_Running->deliverSeconds);
    s_Running->client.OnSessionStateChanged(state, sessionId, elapsed);
}

// Set once, when performance reporting is made: with origin 12.5, a clock at 14.0 reads as 1.5.
double s_RealtimeOrigin = 0.0;
double SecondsSinceOrigin() { return CloudRealtimeSecondsPrecise() - s_RealtimeOrigin; }
PerformanceReporting* s_Performance = nullptr;

// Every delivered configuration reaches the analytics and performance sections too.
void OnConfig(const rapidjson::Value& root, void* userData)
{
    static_cast<VelmoAnalytics*>(userData)->Config().OnConfig(root);
    if (s_Performance != nullptr)
        s_Performance->Config().OnConfig(root);
}
} // namespace

PerformanceReporting& InstallPerformanceReporting()
{
    // Made without a queue, because the client may not exist yet. StartAnalyticsRuntime lends one,
    // so this must be called before it.
    if (s_Performance == nullptr)
    {
        s_RealtimeOrigin = CloudRealtimeSecondsPrecise();
        s_Performance = new PerformanceReporting(nullptr, &SecondsSinceOrigin);
    }
    return *s_Performance;
}

bool StartAnalyticsRuntime(const AnalyticsRuntimeSettings& settings)
{
    // Comes before the checks, so a refused start also ends whatever was running.
    StopAnalyticsRuntime();
    // Batch runs, test runs and automation report nothing.
    if (settings.eventUrl.empty() || !CommandLine::IsInteractive())
        return false;
    RunningAnalytics* running = new RunningAnalytics();
    // A copy, so that the event URL can replace the one in the caller's client settings.
    Connect::ConnectClientSettings client = settings.client;
    client.eventsUrl = settings.eventUrl;
    running->service = new VelmoAnalytics(running->client.AnalyticsQueue(), &running->client.GetPersistentValues().quota);
    running->client.SetConfigListener(&OnConfig, running->service);
    running->client.SetAppRunningEnabled(true);
    running->client.SetElapsedFunction(&SessionElapsed);
    // The listener, the flag and the elapsed function are set first, so they are in place during
    // initialization.
    running->client.Initialize(client);
    running->deliverSeconds = settings.deliverSecondsAtStop;
    s_Running = running;
    EngineCallbacks& callbacks = GetEngineCallbacks();
    // A second registration would pass each session change to the client twice.
    if (!callbacks.sessionStateChanged.IsRegistered(&OnSessionStateChanged))
        callbacks.sessionStateChanged.Register(&OnSessionStateChanged);
    Connect::VelmoConnectService& session = Connect::GetPlayerSession();
    session.RegisterHooks();
    // A session that began before the client existed is joined as it stands.
    if (session.GetState() == Connect::kSessionStarted || session.GetState() == Connect::kSessionResumed)
        running->client.OnSessionStateChanged(session.GetState(), session.GetSessionId(), session.GetSessionElapsedTime());
    if (s_Performance != nullptr)
    {
        s_Performance->SetQueue(&running->client.PerformanceQueue());
        s_Performance->Start();
    }
    return true;
}

void StopAnalyticsRuntime(double deliverSeconds)
{
    RunningAnalytics* running = s_Running;
    if (running == nullptr)
        return;
    if (deliverSeconds > 0.0 && running->client.GetHandler() != nullptr)
        running->client.GetHandler()->FlushAndWait(deliverSeconds);
    // From here on the session callback, the update and the accessors see analytics as offline.
    s_Running = nullptr;
    if (s_Performance != nullptr)
    {
        s_Performance->Stop();
        // The queue belongs to the client deleted below.
        s_Performance->SetQueue(nullptr);
    }
    GetEngineCallbacks().sessionStateChanged.Unregister(&OnSessionStateChanged);
    // Told directly, because the callback no longer reaches the client.
    running->client.OnSessionStateChanged(Connect::kSessionStopped, running->client.GetCommonInfo().sessionid, 0);
    // A script's analytics handler may hold the service past this point; it must not reach the client's queue.
    running->service->Detach();
    running->service->Release();
    delete running;
}

void UpdateAnalyticsRuntime()
{
    if (s_Running == nullptr)
        return;
    s_Running->client.Update();
    GetCloudWebServicesManager().UpdateServices();
}

VelmoAnalytics* GetRunningAnalytics()
{
    return s_Running != nullptr ? s_Running->service : nullptr;
}

// The address is good only until the next stop, which every start begins with.
Connect::VelmoConnectClient* GetRunningConnectClient()
{
    return s_Running != nullptr ? &s_Running->client : nullptr;
}
} // namespace VelmoEngine::Analytics
