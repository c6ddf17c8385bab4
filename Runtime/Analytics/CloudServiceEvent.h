// The base of every event sent to the cloud, its JSON envelope, and the archive's own delete-failure event.
#pragma once
#include <cstdint>
#include "Runtime/Analytics/CloudJsonWriter.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace VelmoEngine::CloudWebService
{
// Level bits: the batch that receives the event is handed for sending at once / written to the archive at once.
enum : uint32_t
{
    kEventLevelSendNow = 1u << 0,
    kEventLevelSaveNow = 1u << 1,
};

class CloudServiceEvent
{
public:
    CloudServiceEvent(const char* name, uint32_t level) : name(name), level(level) {}
    virtual ~CloudServiceEvent() = default;
    CloudServiceEvent(const CloudServiceEvent&) = delete;
    CloudServiceEvent& operator=(const CloudServiceEvent&) = delete;

    // Writes "ts"; derived events call it first, then write their own members.
    virtual void WriteBody(CloudJsonWriter& writer) const;

    // Version 0: {"type":name, body members...}; otherwise {"type":"[prefix.]name.vN","msg":{body}}.
    static void WriteEnvelope(const CloudServiceEvent& event, core::string& out, uint32_t version, const char* prefix);
    // The same with a writer the caller keeps between events.
    static void WriteEnvelope(const CloudServiceEvent& event, core::string& out, uint32_t version, const char* prefix, CloudJsonWriter& writer);

    core::string name;
    uint32_t level;
    uint64_t ts = 0;
};

class DataErrorEvent : public CloudServiceEvent
{
public:
    struct FileState
    {
        core::string name;
        int32_t result = 0;
        int32_t locked = 0;
    };

    DataErrorEvent();
    void WriteBody(CloudJsonWriter& writer) const override;

    core::string path;
    core::string folder;
    dynamic_array<FileState> files;
};
} // namespace VelmoEngine::CloudWebService
