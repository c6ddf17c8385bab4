/*
 * Reads remote configuration text into the analytics settings, tolerating values of the wrong JSON
 * type. ParseConfigText admits only a JSON object of limited size, and OnConfig then walks
 * analytics, events and custom_event, stopping at the first level that is absent or no object.
 * Members that are not delivered keep their current values.
 */
#include "Runtime/Analytics/AnalyticsConfig.h"
#include <cmath>
#include <strings.h>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace VelmoEngine::Analytics
{
bool ReadConfigBool(const rapidjson::Value& value)
{
    if (value.IsBool())
        return value.GetBool();
    // The length test rejects a string with an embedded NUL, where strcasecmp would stop early and
    // see just "true".
    if (value.IsString())
        return strcasecmp(value.GetString(), "true") == 0 && value.GetStringLength() == 4;
    if (value.IsNumber())
        return value.GetDouble() != 0.0;
    return false;
}

uint32_t ReadConfigUnsigned(const rapidjson::Value& value)
{
    if (value.IsUint())
        return value.GetUint();
    if (value.IsNumber())
    {
        const double number = std::trunc(value.GetDouble());
        // Written as a negation so that NaN gives 0 too, along with negatives and fractions such
        // as 0.9.
        if (!(number > 0.0))
            return 0;
        // The bound is checked before the cast, because converting an out-of-range double is
        // undefined.
        return number >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(number);
    }
    if (value.IsString())
    {
        uint64_t number = 0;
        for (const char* at = value.GetString(); *at >= '0' && *at <= '9'; ++at)
        {
            number = number * 10u + static_cast<uint64_t>(*at - '0');
            // Checked after each digit, so the 64-bit number cannot overflow however long the
            // string is. "12abc" gives 12; "-5" and "" give 0.
            if (number > UINT32_MAX)
                return UINT32_MAX;
        }
        return static_cast<uint32_t>(number);
    }
    return 0;
}

bool ParseConfigText(const char* text, size_t length, rapidjson::Document& document)
{
    // Checked before parsing, so an oversized text costs no parsing work.
    if (length > kMaxConfigBytes)
    {
        ReportLogMessage("Remote configuration: the text is too large and was ignored", 0, "", 0, kLogModeError);
        return false;
    }
    document.Parse<rapidjson::kParseValidateEncodingFlag>(text, length);
    if (document.HasParseError() || !document.IsObject())
    {
        ReportLogMessage("Remote configuration: the text is not a JSON object and was ignored", 0, "", 0, kLogModeError);
        return false;
    }
    return true;
}

namespace
{
// Null when the member is absent or is no object; otherwise a pointer into the document, valid
// only while that lives.
const rapidjson::Value* ObjectMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return nullptr;
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsObject() ? &member->value : nullptr;
}

void ReadUnsigned(const rapidjson::Value& object, const char* name, uint32_t& field)
{
    const auto member = object.FindMember(name);
    // A member that is present but unreadable, such as null, sets the field to 0; only an absent
    // one leaves it alone.
    if (member != object.MemberEnd())
        field = ReadConfigUnsigned(member->value);
}
} // namespace

void AnalyticsConfig::OnConfig(const rapidjson::Value& root)
{
    const rapidjson::Value* analytics = ObjectMember(root, "analytics");
    if (analytics == nullptr)
        return;
    // Read before the event limits, so the switch takes effect even when custom_event is missing.
    const auto enabledMember = analytics->FindMember("enabled");
    if (enabledMember != analytics->MemberEnd())
        enabled = ReadConfigBool(enabledMember->value);
    const rapidjson::Value* events = ObjectMember(*analytics, "events");
    const rapidjson::Value* custom = events != nullptr ? ObjectMember(*events, "custom_event") : nullptr;
    if (custom == nullptr)
        return;
    ReadUnsigned(*custom, "max_name_size", max_name_size);
    ReadUnsigned(*custom, "max_event_per_hour", max_event_per_hour);
    ReadUnsigned(*custom, "max_num_of_items", max_num_of_items);
    ReadUnsigned(*custom, "max_total_items_size", max_total_items_size);
}
} // namespace VelmoEngine::Analytics
