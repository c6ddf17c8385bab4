#include "Runtime/Connect/ConnectConfig.h"
#include <cmath>
#include <cstdlib>
#include "Runtime/Analytics/AnalyticsConfig.h"

namespace VelmoEngine::Connect
{
namespace
{
const int32_t kDefaultAppRunningTimeouts[] = {60, 120, 120, 300, 600, 900};
const int32_t kDefaultRetryDelays[] = {1, 2, 30, 60, 120, 300};

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return nullptr;
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() ? &member->value : nullptr;
}

void ReadList(const rapidjson::Value& object, const char* name, dynamic_array<int32_t>& configured)
{
    const rapidjson::Value* value = Member(object, name);
    if (value == nullptr || !value->IsArray())
        return;
    dynamic_array<int32_t> read(kMemTempAlloc);
    for (const rapidjson::Value& entry : value->GetArray())
    {
        read.push_back(ReadConfigInt(entry));
        if (read.size() == kMaxConfigListLength)
            break;
    }
    ReadNonZeroIntList(read, kMaxConfigListLength, configured);
}

void ReadUnsigned(const rapidjson::Value& object, const char* name, uint32_t& field)
{
    if (const rapidjson::Value* value = Member(object, name))
        field = Analytics::ReadConfigUnsigned(*value);
}

void ReadString(const rapidjson::Value& object, const char* name, core::string& field)
{
    const rapidjson::Value* value = Member(object, name);
    if (value == nullptr)
        return;
    if (value->IsString())
        field.assign(value->GetString(), static_cast<size_t>(value->GetStringLength()));
    else
        field.clear();
}
} // namespace

int32_t ReadConfigInt(const rapidjson::Value& value)
{
    if (value.IsInt())
        return value.GetInt();
    if (value.IsNumber())
    {
        const double number = std::trunc(value.GetDouble());
        if (std::isnan(number))
            return 0;
        return number >= 2147483647.0 ? INT32_MAX : number <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(number);
    }
    if (value.IsString())
    {
        const long long number = std::strtoll(value.GetString(), nullptr, 10);
        return number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : static_cast<int32_t>(number);
    }
    return 0;
}

void ReadNonZeroIntList(const dynamic_array<int32_t>& read, size_t limit, dynamic_array<int32_t>& configured)
{
    const size_t count = read.size() < limit ? read.size() : limit;
    bool any = false;
    for (size_t i = 0; i < count; ++i)
        any = any || read[i] != 0;
    if (!any)
        return;
    configured.clear();
    for (size_t i = 0; i < count; ++i)
        if (read[i] != 0)
            configured.push_back(read[i]);
}

SessionConfig::SessionConfig()
{
    for (const int32_t delay : kDefaultRetryDelays)
        dispatchRetrySec.push_back(delay);
}

ConnectConfig::ConnectConfig()
{
    eventsEndPoint = "https://events.velmo-cloud.example/v1/events";
    eventsNewEndPoint = "https://collect.velmo-cloud.example/v1/events";
    configUrl = "https://config.velmo-cloud.example";
    for (const int32_t timeout : kDefaultAppRunningTimeouts)
        appRunningTimeoutSec.push_back(timeout);
}

void ConnectConfig::OnConfig(const rapidjson::Value& root)
{
    const rapidjson::Value* connect = Member(root, "connect");
    if (connect == nullptr || !connect->IsObject())
        return;
    if (const rapidjson::Value* value = Member(*connect, "enabled"))
        enabled = Analytics::ReadConfigBool(*value);
    ReadString(*connect, "events_end_point", eventsEndPoint);
    ReadString(*connect, "events_new_end_point", eventsNewEndPoint);
    if (const rapidjson::Value* value = Member(*connect, "protocol_version"))
        protocolVersion = ReadConfigInt(*value);
    ReadList(*connect, "app_running_timeout_in_sec", appRunningTimeoutSec);
    const rapidjson::Value* sessionValue = Member(*connect, "session");
    if (sessionValue == nullptr || !sessionValue->IsObject())
        return;
    if (const rapidjson::Value* value = Member(*sessionValue, "resume_timeout_in_sec"))
        if (const int32_t timeout = ReadConfigInt(*value); timeout != 0)
            session.resumeTimeoutSec = timeout;
    ReadList(*sessionValue, "dispatch_retry_in_sec", session.dispatchRetrySec);
    const rapidjson::Value* grouping = Member(*sessionValue, "grouping");
    if (grouping == nullptr || !grouping->IsObject())
        return;
    ReadUnsigned(*grouping, "max_num_in_queue", session.grouping.maxNumInQueue);
    ReadUnsigned(*grouping, "max_num_in_group", session.grouping.maxNumInGroup);
    ReadUnsigned(*grouping, "min_wait_num_in_group", session.grouping.minWaitNumInGroup);
    ReadUnsigned(*grouping, "max_timeout_in_sec", session.grouping.maxTimeoutSec);
    ReadUnsigned(*grouping, "archived_session_expiry_time_in_sec", session.grouping.archivedSessionExpirySec);
    ReadUnsigned(*grouping, "max_continuous_request", session.grouping.maxContinuousRequest);
    ReadUnsigned(*grouping, "max_continuous_request_timeout_in_sec", session.grouping.maxContinuousRequestTimeoutSec);
}
} // namespace VelmoEngine::Connect
