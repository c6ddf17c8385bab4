#include "Libraries/libcorvan/os/OsSocketHandles.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsSocket.h"

#include <atomic>
#include <map>
#include <memory>

namespace corvan::os
{
namespace
{
struct HandleEntry
{
    std::unique_ptr<OsSocket> socket;
    uint32_t references;
    bool unregistered;
};

struct HandleTable
{
    OsLock lock;
    std::map<uint32_t, HandleEntry> entries;
    std::atomic<uint32_t> counter{0};
};

// Made before main so no first use races; the remaining entries are freed at exit.
HandleTable s_Table;
} // namespace

uint32_t OsSocketHandles::Register(OsSocket* socket)
{
    uint32_t handle = s_Table.counter.fetch_add(1, std::memory_order_relaxed) + 1;
    // After a wrap of the 32-bit counter, skip 0 and any handle still in use.
    OsLock::AutoLock lock(s_Table.lock);
    while (handle == 0 || s_Table.entries.count(handle) != 0)
        handle = s_Table.counter.fetch_add(1, std::memory_order_relaxed) + 1;
    s_Table.entries.emplace(handle, HandleEntry{std::unique_ptr<OsSocket>(socket), 1, false});
    return handle;
}

OsSocket* OsSocketHandles::Acquire(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    OsLock::AutoLock lock(s_Table.lock);
    auto found = s_Table.entries.find(handle);
    if (found == s_Table.entries.end())
        return nullptr;
    ++found->second.references;
    return found->second.socket.get();
}

namespace
{
void Drop(uint32_t handle, bool registration)
{
    if (handle == 0)
        return;
    std::unique_ptr<OsSocket> removed;
    {
        OsLock::AutoLock lock(s_Table.lock);
        auto found = s_Table.entries.find(handle);
        if (found == s_Table.entries.end())
            return;
        if (registration)
        {
            if (found->second.unregistered)
                return;
            found->second.unregistered = true;
        }
        if (--found->second.references == 0)
        {
            removed = std::move(found->second.socket);
            s_Table.entries.erase(found);
        }
    }
    // Closing may block (lingering sends): never under the table's lock.
    if (removed != nullptr && removed->descriptor.load() != -1)
        removed->Close();
}
} // namespace

void OsSocketHandles::Release(uint32_t handle)
{
    Drop(handle, false);
}

void OsSocketHandles::Unregister(uint32_t handle)
{
    Drop(handle, true);
}

OsSocketHandleScope::OsSocketHandleScope(intptr_t handle)
{
    if (handle > 0 && static_cast<uintptr_t>(handle) <= UINT32_MAX)
    {
        m_Handle = static_cast<uint32_t>(handle);
        m_Socket = OsSocketHandles::Acquire(m_Handle);
        if (m_Socket == nullptr)
            m_Handle = 0;
    }
}

OsSocketHandleScope::~OsSocketHandleScope()
{
    OsSocketHandles::Release(m_Handle);
}
} // namespace corvan::os
