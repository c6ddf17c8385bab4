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

CorvanExceptionWrapper::Root* CorvanExceptionWrapper::Acquire(Root* root)
{
    if (root != nullptr)
        root->references.fetch_add(1, std::memory_order_relaxed);
    return root;
}

void CorvanExceptionWrapper::Release(Root* root)
{
    if (root != nullptr && root->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        corvan::gc::FreeFixed(root);
}

// Never raises: a failed allocation leaves the exception unrooted rather than replacing it with another.
CorvanExceptionWrapper::CorvanExceptionWrapper(CorvanObject* raised) : exception(raised), m_Root(nullptr)
{
    if (raised == nullptr)
        return;
    // Native code may raise or pass an exception on after its thread detached.
    corvan::gc::ThreadRegistrationScope registered;
    if (void* block = corvan::gc::AllocateFixed(sizeof(Root)))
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
