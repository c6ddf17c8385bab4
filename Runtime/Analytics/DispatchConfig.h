// How the dispatcher uploads: the default mode, request and archive limits, the body's member names, the two
// endpoints and the retry delays. Filled by the connect client from its configuration records.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace VelmoEngine::CloudWebService
{
struct DispatchConfig
{
    int32_t mode = 1;
    uint32_t maxEventsPerRequest = 1;
    uint32_t archiveExpirySec = 2592000;
    uint32_t maxContinuousRequests = 20;
    uint32_t continuousPauseSec = 60;
    core::string headerKey{"header", kMemCloudService};
    core::string commonKey{"common", kMemCloudService};
    core::string eventsKey{"events", kMemCloudService};
    core::string endpoint{"https://events.velmo-cloud.example/v1/events", kMemCloudService};
    core::string newEndpoint{"https://collect.velmo-cloud.example/v1/events", kMemCloudService};
    dynamic_array<int32_t> retryDelaysSec{kMemCloudService};
};
} // namespace VelmoEngine::CloudWebService
