// The "analytics" section of the remote configuration: the service's switch and the custom-event limits. Each
// delivery overwrites the members it carries; the configuration is outside input, so a text that does not parse,
// is too large or is not valid UTF-8 changes nothing (logged).
#pragma once
#include <cstddef>
#include <cstdint>
#include <rapidjson/document.h>

namespace VelmoEngine::Analytics
{
struct AnalyticsConfig
{
    bool listenerRegistered = false;
    bool enabled = true;
    uint32_t max_name_size = 100;
    uint32_t max_event_per_hour = 100;
    uint32_t max_num_of_items = 10;
    uint32_t max_total_items_size = 500;

    // Reads the member "analytics" of the root object, when there is one.
    void OnConfig(const rapidjson::Value& root);
};

// A configuration text at most this long is parsed.
constexpr size_t kMaxConfigBytes = 256 * 1024;
// Parses a configuration text into the document; false (logged) when it is not a JSON object.
bool ParseConfigText(const char* text, size_t length, rapidjson::Document& document);

// The readings every configuration record shares: true, false, "true" in any letter case, a non-zero number.
bool ReadConfigBool(const rapidjson::Value& value);
// An unsigned 32-bit integer as it is, other numbers truncated and clamped, a string's leading decimal number.
uint32_t ReadConfigUnsigned(const rapidjson::Value& value);
} // namespace VelmoEngine::Analytics
