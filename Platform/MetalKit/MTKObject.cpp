/*
 * Keeps the intrusive reference counts, a live counter per object kind and each thread's
 * autorelease pools. All pools of a thread share one vector: a push returns a mark into it, and
 * the matching pop releases everything above that mark. Nested pools must therefore be popped
 * innermost first, on the thread that pushed them.
 */
#include "Platform/MetalKit/MTKObject.h"
#include <vector>

namespace
{
std::atomic<int32_t> s_Live[kMTKKindCount];

struct AutoreleaseStack
{
    std::vector<MTKObject*> objects;
    ~AutoreleaseStack()
    {
        // A thread that ends with objects still pooled releases them, so its pools cannot leak.
        for (size_t i = objects.size(); i > 0; --i)
            objects[i - 1]->release();
    }
};
thread_local AutoreleaseStack t_Pool;
thread_local int32_t t_PoolDepth = 0;
}

MTKObject::MTKObject(MTKObjectKind kind) : m_Kind(kind)
{
    s_Live[kind].fetch_add(1, std::memory_order_relaxed);
}

MTKObject::~MTKObject()
{
    s_Live[m_Kind].fetch_sub(1, std::memory_order_relaxed);
}

MTKObject* MTKObject::retain()
{
    m_Count.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void MTKObject::release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

MTKObject* MTKObject::autorelease()
{
    if (t_PoolDepth > 0)
        t_Pool.objects.push_back(this);
    return this;
}

int32_t MTKLiveObjectCount(MTKObjectKind kind)
{
    return s_Live[kind].load(std::memory_order_relaxed);
}

int32_t MTKLiveObjectTotal()
{
    int32_t total = 0;
    for (int i = 0; i < kMTKKindCount; ++i)
        total += s_Live[i].load(std::memory_order_relaxed);
    return total;
}

void* MTKAutoreleasePoolPush()
{
    ++t_PoolDepth;
    // The added 1 keeps the token of an empty stack from being null.
    return reinterpret_cast<void*>(t_Pool.objects.size() + 1);
}

void MTKAutoreleasePoolPop(void* pool)
{
    const size_t mark = reinterpret_cast<size_t>(pool) - 1;
    // Released in reverse, newest first; a release may autorelease more into an outer pool.
    while (t_Pool.objects.size() > mark)
    {
        MTKObject* object = t_Pool.objects.back();
        t_Pool.objects.pop_back();
        object->release();
    }
    if (t_PoolDepth > 0)
        --t_PoolDepth;
}
