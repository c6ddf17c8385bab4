// The player's analytics: started with an event URL (none: offline, nothing runs), it owns the connect client (the
// session, the identifiers, the app events), the analytics service and the performance reporting's queue, and is
// updated once per frame.
#pragma once
#include "Runtime/Analytics/PerformanceReporting.h"
#include "Runtime/Analytics/VelmoAnalytics.h"
#include "Runtime/Connect/VelmoConnectClient.h"

namespace VelmoEngine::Analytics
{
struct AnalyticsRuntimeSettings
{
    // The events endpoint; empty: offline.
    core::string eventUrl;
    Connect::ConnectClientSettings client;
    // When the player session stops, the open batch gets this long to be delivered before the client stops.
    double deliverSecondsAtStop = 0.0;
};

// False when there is no event URL or the process is not interactive (batch mode, tests, automation); a running
// service is stopped first.
bool StartAnalyticsRuntime(const AnalyticsRuntimeSettings& settings);
// Gives the open batch at most `deliverSeconds` to be delivered, then stops the session (appStop) and the client:
// what was not delivered stays archived for the next run.
void StopAnalyticsRuntime(double deliverSeconds = 0.0);
void UpdateAnalyticsRuntime();
// Null while offline.
VelmoAnalytics* GetRunningAnalytics();
Connect::VelmoConnectClient* GetRunningConnectClient();

// Performance reporting for the process: made at the first call (its hooks record the start-up time points from
// then on, measured from that moment), started and stopped with the analytics service.
PerformanceReporting& InstallPerformanceReporting();
} // namespace VelmoEngine::Analytics
