/*
 * Writes events as JSON: WriteEnvelope writes the outer object and calls the virtual WriteBody for
 * the members. With a version the body sits in a nested "msg" object; without one it joins the
 * root, so there a body member called "type" would repeat the envelope's key. DataErrorEvent
 * extends the base body with the details of a failed delete.
 */
#include "Runtime/Analytics/CloudServiceEvent.h"
#include <cstdio>
#include "Runtime/Foundation/Utilities/FormatString.h"

namespace VelmoEngine::CloudWebService
{
void CloudServiceEvent::WriteBody(CloudJsonWriter& writer) const
{
    writer.UInt64("ts", ts);
}

void CloudServiceEvent::WriteEnvelope(const CloudServiceEvent& event, core::string& out, uint32_t version, const char* prefix)
{
    CloudJsonWriter writer;
    WriteEnvelope(event, out, version, prefix, writer);
}

void CloudServiceEvent::WriteEnvelope(const CloudServiceEvent& event, core::string& out, uint32_t version, const char* prefix,
                                      CloudJsonWriter& writer)
{
    writer.Restart();
    if (version != 0)
    {
        // Built on the stack while it fits: the envelope of every event passes here.
        char text[256];
        // Prefix "a", name "b" and version 1 give "a.b.v1"; a null prefix gives "b.v1".
        const int length = prefix != nullptr ? std::snprintf(text, sizeof(text), "%s.%s.v%u", prefix, event.name.c_str(), version)
                                             : std::snprintf(text, sizeof(text), "%s.v%u", event.name.c_str(), version);
        // snprintf answers the full length even when it cut the text: 255 still fits with its
        // terminator, 256 does not and goes through FormatString.
        if (length >= 0 && static_cast<size_t>(length) < sizeof(text))
            writer.String("type", text, static_cast<size_t>(length));
        else
            writer.String("type", prefix != nullptr ? FormatString("%s.%s.v%u", prefix, event.name.c_str(), version)
                                                    : FormatString("%s.v%u", event.name.c_str(), version));
        writer.BeginObject("msg");
        event.WriteBody(writer);
        writer.EndObject();
    }
    else
    {
        writer.String("type", event.name);
        event.WriteBody(writer);
    }
    writer.OutputToString(out);
}

DataErrorEvent::DataErrorEvent() : CloudServiceEvent("error", kEventLevelSendNow), files(kMemCloudService)
{
    // WriteBody writes each entry present, so one left unfilled still appears, with an empty name
    // and zeros.
    files.resize(2);
}

void DataErrorEvent::WriteBody(CloudJsonWriter& writer) const
{
    CloudServiceEvent::WriteBody(writer);
    static const char kDeleteFailed[] = "delete_failed";
    writer.String("name", kDeleteFailed, sizeof(kDeleteFailed) - 1);
    writer.BeginObject("custom_params");
    writer.String("path", path);
    writer.String("folder", folder);
    writer.BeginArray("files");
    for (const FileState& file : files)
    {
        writer.BeginElementObject();
        writer.String("name", file.name);
        writer.Int("result", file.result);
        writer.Int("locked", file.locked);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}
} // namespace VelmoEngine::CloudWebService
