#include "Runtime/Analytics/CloudServiceEvent.h"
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
    if (version != 0)
    {
        const core::string type = prefix != nullptr ? FormatString("%s.%s.v%u", prefix, event.name.c_str(), version)
                                                    : FormatString("%s.v%u", event.name.c_str(), version);
        writer.String("type", type);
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
