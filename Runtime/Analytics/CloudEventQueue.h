// Where an event leaves its module: stamped with the wall-clock time, written into its envelope with the module's
// prefix and the protocol version, and posted. A protocol version other than 0 asks for the newline-delimited
// upload. The plain queue posts straight to a started handler (none: the event is dropped); the connect client's
// queue keeps events until it has started.
#pragma once
#include <cstdint>
#include "Runtime/Analytics/CloudServiceEvent.h"
#include "Runtime/Analytics/CloudServiceHandler.h"

namespace VelmoEngine::CloudWebService
{
// QueueEvent flags: bit 0 urgent (posted even before the client has started).
enum : uint32_t
{
    kQueueEventUrgent = 1,
};

class CloudEventQueue
{
public:
    explicit CloudEventQueue(const char* prefix, uint32_t protocolVersion = 1) : m_Prefix(prefix), m_ProtocolVersion(protocolVersion) {}
    virtual ~CloudEventQueue() = default;
    CloudEventQueue(const CloudEventQueue&) = delete;
    CloudEventQueue& operator=(const CloudEventQueue&) = delete;

    // The handler receives the events (not owned; null: offline).
    void SetHandler(CloudServiceHandler* handler) { m_Handler = handler; }
    CloudServiceHandler* GetHandler() const { return m_Handler; }
    void SetProtocolVersion(uint32_t version) { m_ProtocolVersion = version; }
    uint32_t GetProtocolVersion() const { return m_ProtocolVersion; }
    // False when nothing took the event.
    bool QueueEvent(CloudServiceEvent& event, uint32_t flags = 0);

protected:
    // Hands the queued event on; the caller keeps (and releases) its own reference.
    virtual bool Post(QueuedCloudEvent* event, uint32_t flags);

private:
    const char* m_Prefix;
    uint32_t m_ProtocolVersion;
    CloudServiceHandler* m_Handler = nullptr;
    core::string m_Envelope{kMemCloudService};
    CloudJsonWriter m_Writer;
};
} // namespace VelmoEngine::CloudWebService
