#include "Runtime/Analytics/QueuedCloudEvent.h"

namespace VelmoEngine::CloudWebService
{
QueuedCloudEvent* QueuedCloudEvent::Create(const char* envelope, size_t length, uint32_t level)
{
    QueuedCloudEvent* event = new QueuedCloudEvent();
    event->envelope.assign(envelope, length);
    event->level = level;
    return event;
}

void QueuedCloudEvent::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
} // namespace VelmoEngine::CloudWebService
