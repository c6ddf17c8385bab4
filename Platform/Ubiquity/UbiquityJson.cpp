/*
 * Parses text into a tree and writes that tree back compact, so a caller gets one normal form
 * without the original spacing. The checks run in a fixed order: encoding, nesting depth, syntax
 * and object type, then the write. The result starts as kNotJson with empty `json`, which is what
 * the bare early returns hand back.
 */
#include "Platform/Ubiquity/UbiquityJson.h"

#include "Platform/Host/HostJsonString.h"
#include "Platform/Ubiquity/JsonNesting.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace ubiquity
{
namespace
{

void Log(const std::string& line)
{
    ReportLogMessage(line.c_str(), 0, __FILE__, __LINE__, kLogModeLog);
}
} // namespace

JsonObjectRead ObjectFromJson(const std::string& text)
{
    JsonObjectRead read;
    if (!host_json::IsWellFormedUtf8(text))
    {
        Log("jsonData was null when converted from the passed in string");
        read.status = JsonObjectRead::kNoUtf8Data;
        read.json = "{}";
        return read;
    }
    if (JsonNestedDeeperThan(text))
        return read;
    // NaN and Infinity must survive the parse for the write to refuse them: {"a":NaN} ends as
    // kNotExpressible with "{}", while a broken text or [1] ends as kNotJson.
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag;
    rapidjson::Document document;
    document.Parse<kFlags>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return read;
    // Without the writer's NaN flag a non-finite number fails the write: JSON has no form for it.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!document.Accept(writer))
    {
        Log("json serialization error: Invalid number value (NaN or infinity) in JSON write");
        read.status = JsonObjectRead::kNotExpressible;
        read.json = "{}";
        return read;
    }
    read.status = JsonObjectRead::kObject;
    read.json.assign(buffer.GetString(), buffer.GetSize());
    return read;
}
} // namespace ubiquity
