// The "connect" section of the remote configuration with its built-in defaults: the switch, the event endpoints,
// the protocol version, the appRunning intervals, and the session and grouping values the pipeline uses.
#pragma once
#include <cstdint>
#include <rapidjson/document.h>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace VelmoEngine::Connect
{
struct GroupingConfig
{
    uint32_t maxNumInQueue = 300;
    uint32_t maxNumInGroup = 30;
    uint32_t minWaitNumInGroup = 1;
    uint32_t maxTimeoutSec = 300;
    uint32_t archivedSessionExpirySec = 2592000;
    uint32_t maxContinuousRequest = 20;
    uint32_t maxContinuousRequestTimeoutSec = 60;
};

struct SessionConfig
{
    SessionConfig();
    int32_t resumeTimeoutSec = 1800;
    dynamic_array<int32_t> dispatchRetrySec{kMemCloudService};
    GroupingConfig grouping;
};

struct ConnectConfig
{
    ConnectConfig();
    bool enabled = true;
    core::string eventsEndPoint{kMemCloudService};
    core::string eventsNewEndPoint{kMemCloudService};
    core::string configUrl{kMemCloudService};
    int32_t protocolVersion = -1;
    dynamic_array<int32_t> appRunningTimeoutSec{kMemCloudService};
    SessionConfig session;

    // Reads the member "connect" of the root object, member by member.
    void OnConfig(const rapidjson::Value& root);
};

// Lists keep at most this many entries.
constexpr size_t kMaxConfigListLength = 20;
// The non-zero entries among the first `limit` of `read` replace `configured`; all zero: `configured` stays.
void ReadNonZeroIntList(const dynamic_array<int32_t>& read, size_t limit, dynamic_array<int32_t>& configured);
// An int32 member: integers as they are (clamped), other numbers truncated, a string's leading decimal number.
int32_t ReadConfigInt(const rapidjson::Value& value);
} // namespace VelmoEngine::Connect
