// The root block that keeps a thrown wrapper's exception alive while the wrapper and its copies exist.
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"

#include <atomic>
#include <cstdint>
#include <new>

struct CorvanExceptionWrapper::Root
{
    CorvanObject* exception; // fixed collector memory is scanned, so this word keeps the object
    std::atomic<int32_t> references;
};

namespace
{
// Released blocks wait here for the next raise: fixed collector memory is had and given back under the collector's
// lock, which every throw would otherwise take twice. A cell is taken or filled by one exchange or compare, so a
// block is never handed to two raises; any thread may release a block another made.
constexpr size_t kCachedRoots = 16;
std::atomic<void*> s_CachedRoots[kCachedRoots];

void* TakeCachedRoot()
{
    for (std::atomic<void*>& cell : s_CachedRoots)
        if (cell.load(std::memory_order_relaxed) != nullptr)
            if (void* block = cell.exchange(nullptr, std::memory_order_acquire))
                return block;
    return nullptr;
}

bool CacheRoot(void* block)
{
    for (std::atomic<void*>& cell : s_CachedRoots)
    {
        void* expected = nullptr;
        if (cell.load(std::memory_order_relaxed) == nullptr &&
            cell.compare_exchange_strong(expected, block, std::memory_order_release, std::memory_order_relaxed))
            return true;
    }
    return false;
}
} // namespace

CorvanExceptionWrapper::Root* CorvanExceptionWrapper::Acquire(Root* root)
{
    if (root != nullptr)
        root->references.fetch_add(1, std::memory_order_relaxed);
    return root;
}

void CorvanExceptionWrapper::Release(Root* root)
{
    if (root != nullptr && root->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // A cached block must not keep the last exception alive.
        root->exception = nullptr;
        if (!CacheRoot(root))
            corvan::gc::FreeFixed(root);
    }
}

// Never raises: a failed allocation leaves the exception unrooted rather than replacing it with another.
CorvanExceptionWrapper::CorvanExceptionWrapper(CorvanObject* raised) : exception(raised), m_Root(nullptr)
{
    if (raised == nullptr)
        return;
    void* block = TakeCachedRoot();
    if (block == nullptr)
    {
        // Native code may raise or pass an exception on after its thread detached.
        corvan::gc::ThreadRegistrationScope registered;
        block = corvan::gc::AllocateFixed(sizeof(Root));
    }
    if (block != nullptr)
    {
        m_Root = static_cast<Root*>(block);
        m_Root->exception = raised;
        new (&m_Root->references) std::atomic<int32_t>(1);
    }
}

CorvanExceptionWrapper::CorvanExceptionWrapper(const CorvanExceptionWrapper& other) noexcept
    : exception(other.exception), m_Root(Acquire(other.m_Root))
{
}

CorvanExceptionWrapper& CorvanExceptionWrapper::operator=(const CorvanExceptionWrapper& other) noexcept
{
    if (this != &other)
    {
        Root* previous = m_Root;
        exception = other.exception;
        m_Root = Acquire(other.m_Root);
        Release(previous);
    }
    return *this;
}

CorvanExceptionWrapper::~CorvanExceptionWrapper()
{
    Release(m_Root);
}
