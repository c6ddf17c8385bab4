// Where the analytics service's events leave: each is stamped with the wall-clock time, written into its envelope
// with the service's prefix and protocol version, and posted to the "Analytics" handler. Without a handler (no
// event URL configured: offline) events are dropped here.
#pragma once
#include <cstdint>
#include "Runtime/Analytics/CloudServiceEvent.h"
#include "Runtime/Analytics/CloudServiceHandler.h"

namespace VelmoEngine::CloudWebService
{
class CloudEventQueue
{
public:
    static constexpr uint32_t kProtocolVersion = 1;

    explicit CloudEventQueue(const char* prefix) : m_Prefix(prefix) {}
    virtual ~CloudEventQueue() = default;
    // The handler receives the events (not owned; null: offline).
    void SetHandler(CloudServiceHandler* handler) { m_Handler = handler; }
    CloudServiceHandler* GetHandler() const { return m_Handler; }
    // False when nothing took the event.
    bool QueueEvent(CloudServiceEvent& event, uint32_t dispatchMode = kDispatchModeConfigured);

protected:
    // Hands the queued event on (the handler's producer takes its own reference).
    virtual bool Post(QueuedCloudEvent* event);

private:
    const char* m_Prefix;
    CloudServiceHandler* m_Handler = nullptr;
    core::string m_Envelope{kMemCloudService};
    CloudJsonWriter m_Writer;
};
} // namespace VelmoEngine::CloudWebService
