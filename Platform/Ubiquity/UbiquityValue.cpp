/*
 * Converts the typed value map to and from its JSON text. Each value is stored as an object with
 * one member whose name is the kind, so an integer 3 under "n" gives
 * {"format":1,"values":{"n":{"integer":3}}}. Reading checks depth, syntax, format number and each
 * entry in turn, and hands over a map only when all of them pass. Dictionaries are carried as JSON
 * text rather than as trees, which is why they are compacted on the way in and copied raw on the
 * way out.
 */
#include "Platform/Ubiquity/UbiquityValue.h"

#include "Platform/Ubiquity/JsonNesting.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

namespace ubiquity
{
namespace
{
// Non-finite numbers have no JSON form: the flag keeps them out of the writer and the reader's flags reject them.
// The parse is iterative, and texts nested deeper than any stored value needs are refused before it, so neither
// reading nor writing a tree back recurses without bound.
constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
// Serves the error message only; the depth check itself is made by JsonNestedDeeperThan.
constexpr int kMaxNesting = kMaxJsonNesting;

// The write result is not looked at: callers pass trees parsed with kParseFlags, which hold no
// non-finite number for the writer to refuse.
std::string Compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Leaves `value` untouched when it returns false. The member name and the JSON type must agree:
// {"double":3} is read as 3.0, but {"integer":3.0} is refused, as is an integer outside the signed
// 64-bit range.
bool ReadEntry(const rapidjson::Value& entry, UbiquityValue& value)
{
    // Exactly one member is required, so an entry naming two kinds is refused instead of one being
    // picked. The check also makes reading MemberBegin below valid.
    if (!entry.IsObject() || entry.MemberCount() != 1)
        return false;
    const auto& member = *entry.MemberBegin();
    const std::string kind(member.name.GetString(), member.name.GetStringLength());
    const rapidjson::Value& data = member.value;
    if (kind == "string" && data.IsString())
        value = UbiquityValue::String(std::string(data.GetString(), data.GetStringLength()));
    else if (kind == "double" && data.IsNumber())
        value = UbiquityValue::Double(data.GetDouble());
    else if (kind == "integer" && data.IsInt64())
        value = UbiquityValue::Integer(data.GetInt64());
    else if (kind == "bool" && data.IsBool())
        value = UbiquityValue::Bool(data.GetBool());
    else if (kind == "dictionary" && data.IsObject())
        value = UbiquityValue::Dictionary(Compact(data));
    else
        return false;
    return true;
}
} // namespace

UbiquityValue UbiquityValue::String(std::string value)
{
    UbiquityValue v;
    v.kind = ValueKind::kString;
    v.text = std::move(value);
    return v;
}
UbiquityValue UbiquityValue::Double(double value)
{
    UbiquityValue v;
    v.kind = ValueKind::kDouble;
    v.number = value;
    return v;
}
UbiquityValue UbiquityValue::Integer(int64_t value)
{
    UbiquityValue v;
    v.kind = ValueKind::kInteger;
    v.integer = value;
    return v;
}
UbiquityValue UbiquityValue::Bool(bool value)
{
    UbiquityValue v;
    v.kind = ValueKind::kBool;
    v.flag = value;
    return v;
}
// Takes the text as it is, without parsing it. It must be a complete JSON object, since
// WriteKeyValueText puts it into the file unchanged.
UbiquityValue UbiquityValue::Dictionary(std::string objectJson)
{
    UbiquityValue v;
    v.kind = ValueKind::kDictionary;
    v.text = std::move(objectJson);
    return v;
}

// Compares only the field that belongs to the kind, so Integer(1) and Double(1.0) differ.
bool UbiquityValue::operator==(const UbiquityValue& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind)
    {
        case ValueKind::kString:
        // Dictionaries are equal only as text: {"a":1,"b":2} and {"b":2,"a":1} count as different.
        case ValueKind::kDictionary: return text == other.text;
        // NaN never equals itself under ==, so without the second test a NaN value would differ
        // from its own copy.
        case ValueKind::kDouble: return number == other.number || (std::isnan(number) && std::isnan(other.number));
        case ValueKind::kInteger: return integer == other.integer;
        case ValueKind::kBool: return flag == other.flag;
    }
    return false;
}

// On failure `values` keeps what it held and `error` says why.
bool ReadKeyValueText(const std::string& text, UbiquityMap& values, std::string& error)
{
    if (JsonNestedDeeperThan(text))
    {
        error = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    rapidjson::Document document;
    document.Parse<kParseFlags>(text.data(), text.size());
    if (document.HasParseError())
    {
        error = std::string("not JSON (") + rapidjson::GetParseError_En(document.GetParseError()) + " at byte " +
                std::to_string(document.GetErrorOffset()) + ")";
        return false;
    }
    // The order of the tests matters: looking up a member that is missing, or on something other
    // than an object, is an assertion failure in RapidJSON.
    if (!document.IsObject() || !document.HasMember("format") || !document["format"].IsInt() || document["format"].GetInt() != 1)
    {
        error = "not a key-value store of format 1";
        return false;
    }
    if (!document.HasMember("values") || !document["values"].IsObject())
    {
        error = "no \"values\" object";
        return false;
    }
    // Entries gather here first, so one bad entry refuses the whole text without leaving a
    // half-filled map with the caller.
    UbiquityMap read;
    // A const object: the library's mutable iterator comparison is ambiguous under C++20's reversed operators.
    const rapidjson::Value& stored = document["values"];
    for (const auto& member : stored.GetObject())
    {
        // Built with its length, so a key holding a NUL character is not cut short.
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        UbiquityValue value;
        if (!ReadEntry(member.value, value))
        {
            error = "the value of \"" + key + "\" has no known kind";
            return false;
        }
        // A key that occurs twice keeps its last value.
        read[key] = std::move(value);
    }
    values = std::move(read);
    return true;
}

// Produces what ReadKeyValueText accepts; the member names written here must match the kinds
// ReadEntry tests for.
std::string WriteKeyValueText(const UbiquityMap& values)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("format");
    writer.Int(1);
    writer.Key("values");
    writer.StartObject();
    for (const auto& [key, value] : values)
    {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.StartObject();
        switch (value.kind)
        {
            case ValueKind::kString:
                writer.Key("string");
                writer.String(value.text.data(), static_cast<rapidjson::SizeType>(value.text.size()));
                break;
            case ValueKind::kDouble:
                writer.Key("double");
                // No JSON form for a non-finite number: it is kept as 0 rather than making the file unreadable.
                writer.Double(std::isfinite(value.number) ? value.number : 0.0);
                break;
            case ValueKind::kInteger:
                writer.Key("integer");
                writer.Int64(value.integer);
                break;
            case ValueKind::kBool:
                writer.Key("bool");
                writer.Bool(value.flag);
                break;
            case ValueKind::kDictionary:
                writer.Key("dictionary");
                // Copied without a syntax check: text that is no valid object would make the whole
                // file unreadable, not just this entry.
                writer.RawValue(value.text.data(), value.text.size(), rapidjson::kObjectType);
                break;
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Gives nothing for text that is too deep, malformed or not an object. Otherwise only spacing and
// notation change, and members keep their order: { "b" : 1, "a" : 2 } becomes {"b":1,"a":2}.
std::optional<std::string> CompactObjectJson(const std::string& text)
{
    if (JsonNestedDeeperThan(text))
        return std::nullopt;
    rapidjson::Document document;
    document.Parse<kParseFlags>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    return Compact(document);
}
} // namespace ubiquity
