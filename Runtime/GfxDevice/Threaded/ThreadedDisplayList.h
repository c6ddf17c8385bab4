// A recorded run of device commands, ending with the end-of-list command, that can be replayed any
// number of times. Reference counted: each call holds a reference until the worker has played the
// list's end, and an outer list holds one on every list it calls, so whoever drops the last one frees it.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/DisplayListPatches.h"

class ThreadedDisplayList
{
public:
    ThreadedDisplayList(const void* commands, size_t size);
    virtual ~ThreadedDisplayList();

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys and frees the list.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    const uint8_t* GetCommands() const { return m_Commands.data(); }
    // Patching writes the values of a call here: the worker when calls travel through the queue, else the
    // calling thread, never both.
    uint8_t* GetMutableCommands() { return m_Commands.data(); }
    size_t GetCommandsSize() const { return m_Commands.size(); }
    // Lists this one calls, kept alive for as long as this one can be replayed.
    void KeepCalledList(ThreadedDisplayList& list);

    bool shadersSet = false;
    uint8_t stageActive[kShaderStageCount] = {};
    int32_t passOption = 0;
    // Levels of playback a call of this list takes: 1 plus the deepest list it calls.
    int nestingDepth = 1;
    // The values each call refreshes.
    DisplayListPatches patches;

private:
    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<uint8_t> m_Commands{kMemDynamicArray};
    dynamic_array<ThreadedDisplayList*> m_CalledLists{kMemDynamicArray};
};

// Live lists (tests check that every list is freed).
int GetLiveDisplayListCount();
