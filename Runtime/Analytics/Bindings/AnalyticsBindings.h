// The internal calls of the managed VelmoEngine.Analytics.CustomEventData (a custom event's parameters, kept by a
// heap UserCustomEvent) and VelmoAnalyticsHandler (one reference on the analytics service), registered by their
// full names. Where the service comes from is the program's: the back end below.
#pragma once
#include "Runtime/Analytics/VelmoAnalytics.h"

namespace VelmoEngine::Analytics
{
struct AnalyticsBackEnd
{
    // The service a new handler holds (the binding adds the handler's reference); null or none: the handler has no
    // service for the rest of its life.
    VelmoAnalytics* (*service)() = nullptr;
    // Where the custom events of a handler without service go, and their result; none: NoService.
    AnalyticsSendResult (*offlineCustomEvent)(const UserCustomEvent& event) = nullptr;
};
void SetAnalyticsBackEnd(const AnalyticsBackEnd& backEnd);

// Registers every call now (a running runtime takes the new functions at their next call).
void RegisterAnalyticsInternalCalls();
// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallAnalyticsBindings();
} // namespace VelmoEngine::Analytics
