// The COM-callable wrapper of a managed object: its Inspectable and Marshal interfaces (ComObjectBase), the
// reference count that keeps the object alive while native code holds the wrapper (CachedCCWBase) and the wrapper
// made for ordinary objects (ManagedObject). A wrapper lives until its managed object is collected; the wrapper
// clean-up (ComCallableWrappers.h) destroys it then.
#pragma once

#include "Libraries/libcorvan/vm/ComInterfaces.h"

#include <atomic>
#include <cstdint>

namespace corvan::vm
{
// Takes or drops the strong handle of a wrapper whose count crossed 0. The count is read again under one lock, so a
// release to 0 racing an add from 0 cannot free the handle the add relies on.
void UpdateWrapperHandle(const std::atomic<uint32_t>& referenceCount, CorvanObject* managedObject,
                         std::atomic<uint32_t>* handle);
void ReleaseWrapperHandle(std::atomic<uint32_t>* handle);

// Declared in the order of the primary interface's slots: the Inspectable ones, the managed-object getter, the
// Marshal ones and the destructor.
class ComObjectBase : public CorvanIInspectable, public CorvanIMarshal
{
public:
    HResult GetIids(uint32_t* count, ComGuid** iids) override;
    HResult GetRuntimeClassName(void** className) override;
    HResult GetTrustLevel(int32_t* trustLevel) override;
    virtual CorvanObject* GetManagedObject() = 0;

    // Each forwards to the free-threaded marshaler, made on first use; its failure to be made is the answer.
    HResult GetUnmarshalClass(const ComGuid& iid, void* object, uint32_t destinationContext, void* reserved,
                              uint32_t flags, ComGuid* classId) override;
    HResult GetMarshalSizeMax(const ComGuid& iid, void* object, uint32_t destinationContext, void* reserved,
                              uint32_t flags, uint32_t* size) override;
    HResult MarshalInterface(void* stream, const ComGuid& iid, void* object, uint32_t destinationContext,
                             void* reserved, uint32_t flags) override;
    HResult UnmarshalInterface(void* stream, const ComGuid& iid, void** object) override;
    HResult ReleaseMarshalData(void* stream) override;
    HResult DisconnectObject(uint32_t reserved) override;

    virtual void Destroy() = 0;

protected:
    ComObjectBase() = default;
    ~ComObjectBase();
    ComObjectBase(const ComObjectBase&) = delete;
    ComObjectBase& operator=(const ComObjectBase&) = delete;

private:
    HResult FreeThreadedMarshaler(CorvanIMarshal** marshaler);
    template <typename Call>
    HResult ForwardToMarshaler(Call call)
    {
        CorvanIMarshal* marshaler = nullptr;
        const HResult result = FreeThreadedMarshaler(&marshaler);
        return ComSucceeded(result) ? call(marshaler) : result;
    }

    std::atomic<CorvanIMarshal*> m_FreeThreadedMarshaler{nullptr};
};

// The reference count and the strong collector handle it owns while it is above 0. `Wrapper` is the final class,
// which Destroy deletes.
template <typename Wrapper>
class CachedCCWBase : public ComObjectBase, public CorvanIManagedObjectHolder
{
public:
    // IUnknown, Inspectable and agile-object answer the primary interface, the holder and Marshal identifiers
    // their own; anything else E_NOINTERFACE with null. A successful answer adds a reference.
    HResult QueryInterface(const ComGuid& iid, void** object) override;
    uint32_t AddRef() override;
    // Never counts below 0.
    uint32_t Release() override;
    CorvanObject* GetManagedObject() override { return m_ManagedObject; }
    void Destroy() override;

    uint32_t ReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }
    // The strong handle held while the count is above 0; 0 otherwise.
    uint32_t StrongHandle() const { return m_GCHandle.load(std::memory_order_acquire); }

protected:
    // The object is not referenced from collected memory: the wrapper must not keep it alive by itself.
    explicit CachedCCWBase(CorvanObject* managedObject) : m_ManagedObject(managedObject) {}
    ~CachedCCWBase() { ReleaseWrapperHandle(&m_GCHandle); }

private:
    CorvanObject* const m_ManagedObject;
    std::atomic<uint32_t> m_ReferenceCount{0};
    std::atomic<uint32_t> m_GCHandle{0}; // changed only by UpdateWrapperHandle and ReleaseWrapperHandle
};

template <typename Wrapper>
HResult CachedCCWBase<Wrapper>::QueryInterface(const ComGuid& iid, void** object)
{
    if (object == nullptr)
        return kComNullPointer;
    CorvanIUnknown* answer = nullptr;
    if (iid == kIidIUnknown || iid == kIidIInspectable || iid == kIidIAgileObject)
        answer = static_cast<CorvanIInspectable*>(this);
    else if (iid == kIidManagedObjectHolder)
        answer = static_cast<CorvanIManagedObjectHolder*>(this);
    else if (iid == kIidIMarshal)
        answer = static_cast<CorvanIMarshal*>(this);
    *object = answer;
    if (answer == nullptr)
        return kComNoInterface;
    AddRef();
    return kComOk;
}

template <typename Wrapper>
uint32_t CachedCCWBase<Wrapper>::AddRef()
{
    const uint32_t count = m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (count == 1)
        UpdateWrapperHandle(m_ReferenceCount, m_ManagedObject, &m_GCHandle);
    return count;
}

template <typename Wrapper>
uint32_t CachedCCWBase<Wrapper>::Release()
{
    uint32_t count = m_ReferenceCount.load(std::memory_order_acquire);
    do
    {
        if (count == 0)
            return 0; // an unbalanced release must not wrap the count around
    } while (!m_ReferenceCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    if (count == 1)
        UpdateWrapperHandle(m_ReferenceCount, m_ManagedObject, &m_GCHandle);
    return count - 1;
}

template <typename Wrapper>
void CachedCCWBase<Wrapper>::Destroy()
{
    delete static_cast<Wrapper*>(this);
}

class ManagedObject final : public CachedCCWBase<ManagedObject>
{
public:
    explicit ManagedObject(CorvanObject* managedObject) : CachedCCWBase(managedObject) {}
};

} // namespace corvan::vm
