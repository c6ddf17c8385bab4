/*
 * Turns an event into JSON text, wraps it in a reference-counted queued event and offers that to
 * the handler. m_Envelope and m_Writer are reused from call to call, so two threads must not queue
 * through one object at once.
 */
#include "Runtime/Analytics/CloudEventQueue.h"
#include "Runtime/Analytics/CloudClock.h"

namespace VelmoEngine::CloudWebService
{
bool CloudEventQueue::Post(QueuedCloudEvent* event, uint32_t)
{
    return m_Handler != nullptr && m_Handler->PostEvent(event);
}

bool CloudEventQueue::QueueEvent(CloudServiceEvent& event, uint32_t flags)
{
    event.ts = CloudWallMilliseconds();
    CloudServiceEvent::WriteEnvelope(event, m_Envelope, m_ProtocolVersion, m_Prefix, m_Writer);
    QueuedCloudEvent* queued = QueuedCloudEvent::Create(m_Envelope.c_str(), m_Envelope.size(), event.level);
    queued->dispatchModeRequest = m_ProtocolVersion != 0 ? kDispatchModeLines : kDispatchModeConfigured;
    const bool posted = Post(queued, flags);
    // Drops the creator's reference whether or not the post succeeded.
    queued->Release();
    return posted;
}
} // namespace VelmoEngine::CloudWebService
