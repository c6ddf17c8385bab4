#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
std::atomic<int> s_LiveLists{0};
}

int GetLiveDisplayListCount() { return s_LiveLists.load(); }

ThreadedDisplayList::ThreadedDisplayList(const void* commands, size_t size)
{
    m_Commands.reserve(size);
    m_Commands.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(m_Commands.data(), commands, size);
    s_LiveLists.fetch_add(1);
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* called : m_CalledLists)
        called->Release();
    s_LiveLists.fetch_sub(1);
}

void ThreadedDisplayList::Release()
{
    // Release for the other holders' use of the list, acquire for the one that frees it (one read-modify-write
    // rather than a separate fence, which the thread sanitizer does not follow).
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    VELMO_DELETE(this, kMemGfxDevice);
}

void ThreadedDisplayList::KeepCalledList(ThreadedDisplayList& list)
{
    list.AddRef();
    m_CalledLists.push_back(&list);
}
