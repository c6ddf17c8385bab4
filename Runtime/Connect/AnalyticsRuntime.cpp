#include "Runtime/Connect/AnalyticsRuntime.h"
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Analytics/CloudServiceHandler.h"

namespace VelmoEngine::Analytics
{
namespace
{
using namespace CloudWebService;

struct RunningAnalytics
{
    Connect::VelmoConnectClient client;
    VelmoAnalytics* service = nullptr;
};
RunningAnalytics* s_Running = nullptr;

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
    if (s_Performance == nullptr)
    {
        s_RealtimeOrigin = CloudRealtimeSecondsPrecise();
        s_Performance = new PerformanceReporting(nullptr, &SecondsSinceOrigin);
    }
    return *s_Performance;
}

bool StartAnalyticsRuntime(const AnalyticsRuntimeSettings& settings)
{
    StopAnalyticsRuntime();
    if (settings.eventUrl.empty())
        return false;
    RunningAnalytics* running = new RunningAnalytics();
    Connect::ConnectClientSettings client = settings.client;
    client.eventsUrl = settings.eventUrl;
    running->service = new VelmoAnalytics(running->client.AnalyticsQueue(), &running->client.GetPersistentValues().quota);
    running->client.SetConfigListener(&OnConfig, running->service);
    running->client.SetAppRunningEnabled(true);
    running->client.Initialize(client);
    running->client.OnSessionStateChanged(Connect::kSessionStarted, settings.sessionId, 0);
    s_Running = running;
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
    s_Running = nullptr;
    if (s_Performance != nullptr)
    {
        s_Performance->Stop();
        s_Performance->SetQueue(nullptr);
    }
    running->client.OnSessionStateChanged(Connect::kSessionStopped, running->client.GetCommonInfo().sessionid, 0);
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

Connect::VelmoConnectClient* GetRunningConnectClient()
{
    return s_Running != nullptr ? &s_Running->client : nullptr;
}
} // namespace VelmoEngine::Analytics
