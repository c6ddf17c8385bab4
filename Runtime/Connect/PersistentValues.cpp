#include "Runtime/Connect/PersistentValues.h"
#include <rapidjson/document.h>
#include <utility>
#include "Runtime/Analytics/AnalyticsConfig.h"
#include "Runtime/Analytics/CloudJsonWriter.h"

namespace VelmoEngine::Connect
{
void PersistentValues::Reset()
{
    configEtag.clear();
    appInfoHash = 0;
    appInstalled = false;
    quota = Analytics::CustomEventQuota();
}

core::string PersistentValues::ToJson() const
{
    CloudWebService::CloudJsonWriter writer;
    writer.String("config_etag", configEtag);
    writer.UInt("app_info_hash", appInfoHash);
    writer.Bool("app_installed", appInstalled);
    writer.String("engine_ver", engineVersion);
    writer.String("app_ver", appVersion);
    writer.UInt64("custom_event_time", quota.customEventTime);
    writer.UInt("custom_event_count", quota.customEventCount);
    core::string text;
    writer.OutputToString(text);
    return text;
}

namespace
{
void ReadString(const rapidjson::Value& value, core::string& field)
{
    if (value.IsString())
        field.assign(value.GetString(), static_cast<size_t>(value.GetStringLength()));
    else
        field.clear();
}
} // namespace

bool PersistentValues::FromJson(const core::string& text)
{
    if (text.empty())
        return false;
    rapidjson::Document document;
    if (!Analytics::ParseConfigText(text.c_str(), text.size(), document))
        return true;
    // Through the const object: C++20 finds the non-const member iterators' comparison ambiguous.
    for (const auto& member : std::as_const(document).GetObject())
    {
        const std::string_view key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (key == "config_etag")
            ReadString(value, configEtag);
        else if (key == "engine_ver")
            ReadString(value, engineVersion);
        else if (key == "app_ver")
            ReadString(value, appVersion);
        else if (key == "app_info_hash")
            appInfoHash = Analytics::ReadConfigUnsigned(value);
        else if (key == "app_installed")
            appInstalled = Analytics::ReadConfigBool(value);
        else if (key == "custom_event_time")
            quota.customEventTime = value.IsUint64() ? value.GetUint64() : Analytics::ReadConfigUnsigned(value);
        else if (key == "custom_event_count")
            quota.customEventCount = Analytics::ReadConfigUnsigned(value);
    }
    return true;
}
} // namespace VelmoEngine::Connect
