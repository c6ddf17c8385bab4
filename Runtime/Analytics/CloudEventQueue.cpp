#include "Runtime/Analytics/CloudEventQueue.h"
#include "Runtime/Analytics/CloudClock.h"

namespace VelmoEngine::CloudWebService
{
bool CloudEventQueue::Post(QueuedCloudEvent* event)
{
    return m_Handler != nullptr && m_Handler->PostEvent(event);
}

bool CloudEventQueue::QueueEvent(CloudServiceEvent& event, uint32_t dispatchMode)
{
    event.ts = CloudWallMilliseconds();
    CloudServiceEvent::WriteEnvelope(event, m_Envelope, kProtocolVersion, m_Prefix, m_Writer);
    QueuedCloudEvent* queued = QueuedCloudEvent::Create(m_Envelope.c_str(), m_Envelope.size(), event.level);
    queued->dispatchModeRequest = dispatchMode;
    const bool posted = Post(queued);
    queued->Release();
    return posted;
}
} // namespace VelmoEngine::CloudWebService
