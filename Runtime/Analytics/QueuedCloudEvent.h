// An event in its queued form: the envelope text with its level and dispatch request, shared by reference count
// between the poster, the producer's pending add job and each batch that holds it (threads differ, so atomic).
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace VelmoEngine::CloudWebService
{
class EventBatchProducer;

// Dispatch-mode requests: 0 the configured mode, 2 newline-delimited upload, 3 alone to the direct URL.
enum : uint32_t
{
    kDispatchModeConfigured = 0,
    kDispatchModeLines = 2,
    kDispatchModeDirect = 3,
};

struct QueuedCloudEvent
{
    // Reference count 1.
    static QueuedCloudEvent* Create(const char* envelope, size_t length, uint32_t level);

    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the record.
    void Release();

    core::string envelope{kMemCloudService};
    core::string directUrl{kMemCloudService};
    uint32_t level = 0;
    EventBatchProducer* owner = nullptr;
    uint32_t dispatchModeRequest = kDispatchModeConfigured;
    std::atomic<int32_t> refCount{1};
};

// Only texts that hold a JSON object are sent.
inline bool IsValidEventText(const core::string& text)
{
    return !text.empty() && text.front() == '{' && text.back() == '}';
}
} // namespace VelmoEngine::CloudWebService
