/*
 * Turns one exception into the JSON text sent to the cloud. Build gathers the sender's identity
 * and shortened copies of the texts into a report that owns its strings, and ToJson serialises
 * that report without changing it.
 */
#include "Runtime/CrashReporting/ExceptionReport.h"
#include <cstring>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Runtime/CrashReporting/ExceptionReportIdentity.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"

namespace
{
// The limit counts bytes, not characters: a 300-byte message keeps its first 255 bytes, and null
// gives an empty string.
core::string Cut(const char* text, size_t limit)
{
    const size_t length = text != nullptr ? strlen(text) : 0;
    return core::string(text != nullptr ? text : "", length > limit ? limit : length);
}

template<class Writer>
void Text(Writer& writer, const char* key, const core::string& value)
{
    writer.Key(key);
    // Passing the size spares the writer a search for the terminator; the writer also escapes
    // quotes and line breaks, which stack traces contain.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}
} // namespace

ExceptionReport ExceptionReport::Build(const core::string& projectId, uint64_t sessionId, const char* message, const char* stackTrace)
{
    ExceptionReportIdentity identity;
    ReadExceptionReportIdentity(identity);
    ExceptionReport report;
    report.projectId = projectId;
    report.deviceId = identity.deviceId;
    report.cloudUserId = identity.cloudUserId;
    report.sdkVersion = ConcatStrings("u", VELMO_ENGINE_VERSION);
    report.platformId = identity.platformId;
    report.sessionId = sessionId;
    report.message = Cut(message, kExceptionReportMessageBytes);
    report.stackTrace = Cut(stackTrace, kExceptionReportStackBytes);
    report.version = identity.version;
    report.buildGuid = identity.buildGuid;
    report.os = identity.os;
    report.cpu = identity.cpu;
    report.gfx = identity.gfx;
    // A new report stands for the single occurrence it was built from.
    report.counter = 1;
    return report;
}

core::string ExceptionReport::ToJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Keys appear in the order of these calls, so moving a call changes the output.
    writer.StartObject();
    Text(writer, "project_id", projectId);
    Text(writer, "deviceid", deviceId);
    Text(writer, "clouduserid", cloudUserId);
    Text(writer, "sdk_ver", sdkVersion);
    writer.Key("platformid");
    writer.Int(platformId);
    writer.Key("sessionid");
    // Written as an unsigned 64-bit number, so ids above the signed range don't turn negative.
    writer.Uint64(sessionId);
    Text(writer, "message", message);
    Text(writer, "stack_trace", stackTrace);
    Text(writer, "version", version);
    Text(writer, "build_guid", buildGuid);
    Text(writer, "os", os);
    Text(writer, "cpu", cpu);
    Text(writer, "gfx", gfx);
    writer.Key("counter");
    writer.Int(counter);
    writer.EndObject();
    return core::string(buffer.GetString(), buffer.GetSize());
}
