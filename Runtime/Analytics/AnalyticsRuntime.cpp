/*
 * Runs the process's one analytics service and turns JSON text into typed event parameters. The
 * start retains the manager's handler, sets up its dispatcher and session, connects the event
 * queue and then publishes the whole set through s_Running; the stop takes that set down again.
 * Performance reporting has its own queue and outlives each stop: it is attached to the handler
 * while a service runs and detached before the handler is released.
 */
#include "Runtime/Analytics/AnalyticsRuntime.h"
#include <rapidjson/document.h>
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Analytics/CloudServiceHandler.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace VelmoEngine::Analytics
{
namespace
{
using namespace CloudWebService;

struct RunningAnalytics
{
    CloudEventQueue queue{"analytics"};
    VelmoAnalytics* service = nullptr;
    CloudServiceHandler* handler = nullptr;
    DispatchConfig config;
};
RunningAnalytics* s_Running = nullptr;

double s_RealtimeOrigin = 0.0;
double SecondsSinceOrigin() { return CloudRealtimeSecondsPrecise() - s_RealtimeOrigin; }

struct ProcessPerformance
{
    CloudEventQueue queue{"perf"};
    PerformanceReporting reporting{queue, &SecondsSinceOrigin};
};
ProcessPerformance* s_Performance = nullptr;
} // namespace

PerformanceReporting& InstallPerformanceReporting()
{
    if (s_Performance == nullptr)
    {
        // The origin is set before the object is built, because the reporting gets
        // SecondsSinceOrigin as its clock and even a reading during construction must count from
        // here.
        s_RealtimeOrigin = CloudRealtimeSecondsPrecise();
        s_Performance = new ProcessPerformance();
    }
    return s_Performance->reporting;
}

bool StartAnalyticsRuntime(const AnalyticsRuntimeSettings& settings)
{
    // This comes before the URL check, so a start with an empty URL still takes a running service
    // offline. The default of 0 seconds means no wait for delivery.
    StopAnalyticsRuntime();
    if (settings.eventUrl.empty())
        return false;
    CloudServiceHandler* handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
    if (handler == nullptr || !handler->Start(settings.projectId, 0))
    {
        ReportLogMessage("Analytics: the event handler could not start; analytics stays offline", 0, "", 0, kLogModeError);
        return false;
    }
    handler->Retain();
    RunningAnalytics* running = new RunningAnalytics();
    running->handler = handler;
    running->config.endpoint = settings.eventUrl;
    running->config.newEndpoint = settings.eventUrl;
    running->config.maxEventsPerRequest = 0;
    handler->StartDispatcher(running->config, dynamic_array<RestHeader>());
    handler->StartEventSession(settings.sessionHeader, settings.maxEventsPerBatch, settings.batchTimeoutSec);
    running->queue.SetHandler(handler);
    running->service = new VelmoAnalytics(running->queue);
    s_Running = running;
    if (s_Performance != nullptr)
    {
        s_Performance->queue.SetHandler(handler);
        s_Performance->reporting.Start();
    }
    return true;
}

void StopAnalyticsRuntime(double deliverSeconds)
{
    RunningAnalytics* running = s_Running;
    if (running == nullptr)
        return;
    if (deliverSeconds > 0.0)
        running->handler->FlushAndWait(deliverSeconds);
    // Cleared before the teardown, so GetRunningAnalytics and UpdateAnalyticsRuntime answer as
    // offline while the parts below are released.
    s_Running = nullptr;
    if (s_Performance != nullptr)
    {
        // The reporting object survives this stop, so its queue must let go of the handler before
        // the handler is released.
        s_Performance->reporting.Stop();
        s_Performance->queue.SetHandler(nullptr);
    }
    running->service->Release();
    running->handler->StopEventSession();
    running->handler->Stop();
    running->handler->Release();
    delete running;
}

void UpdateAnalyticsRuntime()
{
    if (s_Running != nullptr)
        GetCloudWebServicesManager().UpdateServices();
}

VelmoAnalytics* GetRunningAnalytics()
{
    return s_Running != nullptr ? s_Running->service : nullptr;
}

bool AddJsonParameter(UserCustomEvent& event, const char* key, const char* json, size_t length)
{
    rapidjson::Document value;
    // Parsing ends after the first complete value, so "12 abc" adds the integer 12, while "tru" or
    // empty text is an error and is added as a string.
    value.Parse<rapidjson::kParseStopWhenDoneFlag>(json, length);
    if (value.HasParseError())
        return event.AddString(key, core::string(json, length));
    // The order picks the kind, since 5 passes both IsInt and IsUint: 5 becomes an int32,
    // 3000000000 a uint32, and -3000000000 the uint64 18446744070709551616.
    if (value.IsInt())
        return event.AddInt32(key, value.GetInt());
    if (value.IsUint())
        return event.AddUInt32(key, value.GetUint());
    if (value.IsInt64())
        return event.AddUInt64(key, static_cast<uint64_t>(value.GetInt64()));
    if (value.IsUint64())
        return event.AddUInt64(key, value.GetUint64());
    if (value.IsNumber())
        return event.AddDouble(key, value.GetDouble());
    if (value.IsBool())
        return event.AddBool(key, value.GetBool());
    if (value.IsString())
        return event.AddString(key, core::string(value.GetString(), static_cast<size_t>(value.GetStringLength())));
    if (value.IsNull())
        return event.AddString(key, core::string("null"));
    return event.AddString(key, core::string(json, length));
}
} // namespace VelmoEngine::Analytics
