#include "Libraries/libcorvan/vm/ComObject.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/os/OsCom.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/Utf16Conversion.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace corvan::vm
{
namespace
{
os::OsLock& HandleTransitionLock()
{
    static os::OsLock lock;
    return lock;
}
} // namespace

void UpdateWrapperHandle(const std::atomic<uint32_t>& referenceCount, CorvanObject* managedObject,
                         std::atomic<uint32_t>* handle)
{
    os::OsLock::AutoLock lock(HandleTransitionLock());
    const uint32_t count = referenceCount.load(std::memory_order_acquire);
    const uint32_t held = handle->load(std::memory_order_relaxed);
    if (count > 0 && held == 0)
        handle->store(gc::GCHandleNew(managedObject, false), std::memory_order_release);
    else if (count == 0 && held != 0)
    {
        gc::GCHandleFree(held);
        handle->store(0, std::memory_order_release);
    }
}

void ReleaseWrapperHandle(std::atomic<uint32_t>* handle)
{
    os::OsLock::AutoLock lock(HandleTransitionLock());
    const uint32_t held = handle->exchange(0, std::memory_order_acq_rel);
    if (held != 0)
        gc::GCHandleFree(held);
}

ComObjectBase::~ComObjectBase()
{
    if (CorvanIMarshal* marshaler = m_FreeThreadedMarshaler.load(std::memory_order_acquire))
        marshaler->Release();
}

HResult ComObjectBase::GetIids(uint32_t* count, ComGuid** iids)
{
    if (count == nullptr || iids == nullptr)
        return kComNullPointer;
    *count = 0;
    *iids = nullptr;
    return kComOk;
}

HResult ComObjectBase::GetRuntimeClassName(void** className)
{
    if (className == nullptr)
        return kComNullPointer;
    *className = nullptr;
    // A value type or string would first be wrapped in the Windows-runtime reference interface class; that class
    // comes only with the Windows-runtime metadata, which this system never loads.
    const char* name = WindowsRuntimeNameOfClass(ObjectClass(GetManagedObject()));
    if (name == nullptr)
        return kComOk;
    const std::u16string units = utils::Utf8ToUtf16(name);
    return os::OsCom::CreatePlatformString(units.data(), static_cast<uint32_t>(units.size()), className);
}

HResult ComObjectBase::GetTrustLevel(int32_t* trustLevel)
{
    if (trustLevel == nullptr)
        return kComNullPointer;
    *trustLevel = 0;
    return kComOk;
}

HResult ComObjectBase::FreeThreadedMarshaler(CorvanIMarshal** marshaler)
{
    CorvanIMarshal* cached = m_FreeThreadedMarshaler.load(std::memory_order_acquire);
    if (cached == nullptr)
    {
        void* created = nullptr;
        HResult result = os::OsCom::CreateFreeThreadedMarshaler(static_cast<CorvanIInspectable*>(this), &created);
        if (!ComSucceeded(result))
            return result;
        if (created == nullptr)
            return kComNullPointer;
        auto* unknown = static_cast<CorvanIUnknown*>(created);
        void* answer = nullptr;
        result = unknown->QueryInterface(kIidIMarshal, &answer);
        unknown->Release();
        if (!ComSucceeded(result))
            return result;
        auto* made = static_cast<CorvanIMarshal*>(static_cast<CorvanIUnknown*>(answer));
        // Threads racing here each made one; the first stored wins and the others release theirs.
        if (m_FreeThreadedMarshaler.compare_exchange_strong(cached, made, std::memory_order_acq_rel))
            cached = made;
        else
            made->Release();
    }
    *marshaler = cached;
    return kComOk;
}

HResult ComObjectBase::GetUnmarshalClass(const ComGuid& iid, void* object, uint32_t destinationContext, void* reserved,
                                         uint32_t flags, ComGuid* classId)
{
    return ForwardToMarshaler([&](CorvanIMarshal* marshaler) {
        return marshaler->GetUnmarshalClass(iid, object, destinationContext, reserved, flags, classId);
    });
}

HResult ComObjectBase::GetMarshalSizeMax(const ComGuid& iid, void* object, uint32_t destinationContext, void* reserved,
                                         uint32_t flags, uint32_t* size)
{
    return ForwardToMarshaler([&](CorvanIMarshal* marshaler) {
        return marshaler->GetMarshalSizeMax(iid, object, destinationContext, reserved, flags, size);
    });
}

HResult ComObjectBase::MarshalInterface(void* stream, const ComGuid& iid, void* object, uint32_t destinationContext,
                                        void* reserved, uint32_t flags)
{
    return ForwardToMarshaler([&](CorvanIMarshal* marshaler) {
        return marshaler->MarshalInterface(stream, iid, object, destinationContext, reserved, flags);
    });
}

HResult ComObjectBase::UnmarshalInterface(void* stream, const ComGuid& iid, void** object)
{
    return ForwardToMarshaler([&](CorvanIMarshal* marshaler) {
        return marshaler->UnmarshalInterface(stream, iid, object);
    });
}

HResult ComObjectBase::ReleaseMarshalData(void* stream)
{
    return ForwardToMarshaler([&](CorvanIMarshal* marshaler) {
        return marshaler->ReleaseMarshalData(stream);
    });
}

HResult ComObjectBase::DisconnectObject(uint32_t reserved)
{
    return ForwardToMarshaler([&](CorvanIMarshal* marshaler) {
        return marshaler->DisconnectObject(reserved);
    });
}
} // namespace corvan::vm
