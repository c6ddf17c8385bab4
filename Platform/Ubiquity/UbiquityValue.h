// One value of the key-value store: a string, a floating-point number, an integer number, a bool or a dictionary
// (kept as its compact JSON object text). Numbers of both kinds answer the numeric reads, as the platform's number
// objects do.
#pragma once

#include "Platform/Host/HostJsonString.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace ubiquity
{
enum class ValueKind
{
    kString,
    kDouble,
    kInteger,
    kBool,
    kDictionary,
};

struct UbiquityValue
{
    ValueKind kind = ValueKind::kString;
    std::string text;    // kString: the text; kDictionary: the JSON object text
    double number = 0;   // kDouble
    int64_t integer = 0; // kInteger
    bool flag = false;   // kBool

    static UbiquityValue String(std::string value);
    static UbiquityValue Double(double value);
    static UbiquityValue Integer(int64_t value);
    static UbiquityValue Bool(bool value);
    static UbiquityValue Dictionary(std::string objectJson);

    bool operator==(const UbiquityValue& other) const;
};

using UbiquityMap = std::map<std::string, UbiquityValue>;

// The file: {"format": 1, "values": {"<key>": {"string": "Hi"} | {"double": 2.5} | {"integer": 7} | {"bool": true} |
// {"dictionary": {...}}}}. Any other shape is refused whole (false, the reason in `error`, `values` unchanged).
bool ReadKeyValueText(const std::string& text, UbiquityMap& values, std::string& error);
std::string WriteKeyValueText(const UbiquityMap& values);

// The compact text of a JSON object, or nothing when the text is no JSON object.
std::optional<std::string> CompactObjectJson(const std::string& text);
// The host layers' one JSON string literal writer (the listings' texts).
using host_json::JsonString;
} // namespace ubiquity
