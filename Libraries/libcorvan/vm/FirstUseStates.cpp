#include "Libraries/libcorvan/vm/FirstUseStates.h"

#include <mutex>
#include <vector>

namespace corvan::vm
{
namespace
{
struct NotedStates
{
    std::mutex lock;
    std::vector<uint8_t*> flags;
    std::vector<std::atomic<uint64_t>*> caches;
};

// Never destroyed: generated code may set a flag while other static objects are being destroyed at exit.
NotedStates& Noted()
{
    static NotedStates* const s_Noted = new NotedStates();
    return *s_Noted;
}
} // namespace

void NoteFirstUseState(uint8_t* flag)
{
    NotedStates& noted = Noted();
    std::lock_guard<std::mutex> hold(noted.lock);
    noted.flags.push_back(flag);
}

void NoteFirstUseState(std::atomic<uint64_t>* cache)
{
    NotedStates& noted = Noted();
    std::lock_guard<std::mutex> hold(noted.lock);
    noted.caches.push_back(cache);
}

void ClearFirstUseStates()
{
    NotedStates& noted = Noted();
    std::lock_guard<std::mutex> hold(noted.lock);
    for (uint8_t* flag : noted.flags)
        __atomic_store_n(flag, uint8_t{0}, __ATOMIC_RELEASE);
    for (std::atomic<uint64_t>* cache : noted.caches)
        cache->store(0, std::memory_order_relaxed);
    noted.flags.clear();
    noted.caches.clear();
}

size_t NotedFirstUseStateCount()
{
    NotedStates& noted = Noted();
    std::lock_guard<std::mutex> hold(noted.lock);
    return noted.flags.size() + noted.caches.size();
}
} // namespace corvan::vm
