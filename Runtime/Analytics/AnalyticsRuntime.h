// The analytics service of the running player: started with an event URL (none: offline, nothing runs), it owns the
// "Analytics" handler's session, the event queue and the service, and is updated once per frame.
#pragma once
#include "Runtime/Analytics/PerformanceReporting.h"
#include "Runtime/Analytics/VelmoAnalytics.h"

namespace VelmoEngine::Analytics
{
struct AnalyticsRuntimeSettings
{
    core::string projectId{"local"};
    // The events endpoint; empty: offline.
    core::string eventUrl;
    // The session header every batch carries (JSON object text; empty for none).
    core::string sessionHeader;
    int32_t maxEventsPerBatch = 20;
    int32_t batchTimeoutSec = 10;
};

// False (logged) when there is no event URL or the handler could not start; a running service is stopped first.
bool StartAnalyticsRuntime(const AnalyticsRuntimeSettings& settings);
// Closes the open batch, gives its upload at most `deliverSeconds`, and stops: what was not delivered stays archived
// for the next run.
void StopAnalyticsRuntime(double deliverSeconds = 0.0);
void UpdateAnalyticsRuntime();
// Null while offline.
VelmoAnalytics* GetRunningAnalytics();

// Performance reporting for the process: made at the first call (its hooks record the start-up time points from
// then on, measured from that moment), started and stopped with the analytics service.
PerformanceReporting& InstallPerformanceReporting();

// A parameter given as JSON text (the managed side's form): integers as the smallest kind that holds them (negative
// 64-bit values as their unsigned bits), numbers as doubles, booleans, strings; null as the text "null"; anything
// else as its text. False when the key is present already.
bool AddJsonParameter(UserCustomEvent& event, const char* key, const char* json, size_t length);
} // namespace VelmoEngine::Analytics
