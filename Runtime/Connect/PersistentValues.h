// The connect client's values that survive restarts, stored as one JSON object (the file "values" of the service
// folder, or the preference "velmo.analytics_values" without a persistent data path).
#pragma once
#include <cstdint>
#include "Runtime/Analytics/VelmoAnalytics.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace VelmoEngine::Connect
{
struct PersistentValues
{
    core::string configEtag;
    core::string engineVersion;
    core::string appVersion;
    uint32_t appInfoHash = 0;
    bool appInstalled = false;
    // "custom_event_time", "custom_event_count": the analytics service's hourly window.
    Analytics::CustomEventQuota quota;

    void Reset();
    core::string ToJson() const;
    // False for an empty text; a text that is not a JSON object (or is too large) reads nothing; members of the wrong
    // kind read as 0, false or empty; absent members keep their values.
    bool FromJson(const core::string& text);
};
} // namespace VelmoEngine::Connect
