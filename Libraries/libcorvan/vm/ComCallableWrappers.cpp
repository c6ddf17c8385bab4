#include "Libraries/libcorvan/vm/ComCallableWrappers.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/ComObject.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericWrappedKey.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RuntimeCallableWrappers.h"

#include <functional>

namespace corvan::vm
{
namespace
{
// What a class's marshalling record may supply instead of the ordinary wrapper.
using WrapperFactory = CorvanIManagedObjectHolder* (*)(CorvanObject* object);

struct WrapperEntry
{
    CorvanIManagedObjectHolder* wrapper;
    bool runsObjectFinalizer; // the object had a finalizer, which the clean-up runs after destroying the wrapper
};

size_t HashObject(CorvanObject* const& object)
{
    return std::hash<const void*>{}(object);
}

bool SameObject(CorvanObject* const& a, CorvanObject* const& b)
{
    return a == b;
}

// The keys are not references the collector sees: an entry must not keep its object alive. The object's finalizer
// registration (the clean-up) removes the entry before the object's memory can be reused.
struct WrapperTable
{
    os::OsLock lock;
    WrappedKeyMap<CorvanObject*, WrapperEntry, HashObject, SameObject> map;
    bool suppressHookInstalled = false;
};

WrapperTable& Wrappers()
{
    // Never destroyed: wrappers handed out stay valid until the process ends, and the table keeps them reachable.
    static WrapperTable* table = new WrapperTable();
    return *table;
}

CorvanIManagedObjectHolder* MakeWrapper(CorvanObject* object)
{
    const VmClassRecord* klass = ObjectClass(object);
    // Classes of type definitions find their marshalling record on first use.
    const InteropDataRecord* interop =
        klass->interop_data != nullptr ? klass->interop_data : InteropRecordForType(klass->byval_arg);
    if (interop != nullptr && interop->create_ccw != nullptr)
        return reinterpret_cast<WrapperFactory>(interop->create_ccw)(object);
    return CreateComCallableWrapper(object);
}

CorvanIUnknown* QueryOrRaise(CorvanIUnknown* unknown, const ComGuid& iid)
{
    void* answer = nullptr;
    const HResult result = unknown->QueryInterface(iid, &answer);
    if (!ComSucceeded(result))
        RaiseExceptionForHResult(result, true);
    return static_cast<CorvanIUnknown*>(answer);
}

CorvanIManagedObjectHolder* WrapperOf(CorvanObject* object)
{
    WrapperTable& table = Wrappers();
    os::OsLock::AutoLock lock(table.lock);
    if (const auto found = table.map.find(RealKey(object)); found != table.map.end())
        return found->second.wrapper;
    if (!table.suppressHookInstalled)
    {
        gc::SetSuppressFinalizeHook(&SuppressWrappedObjectFinalizer);
        table.suppressHookInstalled = true;
    }
    CorvanIManagedObjectHolder* wrapper = MakeWrapper(object);
    if (wrapper == nullptr)
        RaiseOutOfMemoryException();
    // The Windows-runtime Uri projection, whose objects would keep their own finalizer, never loads here.
    const bool hadFinalizer = gc::RegisterNativeFinalizer(object, &CleanupComCallableWrapper);
    table.map[RealKey(object)] = WrapperEntry{wrapper, hadFinalizer};
    return wrapper;
}
} // namespace

CorvanIUnknown* GetOrCreateComCallableWrapper(CorvanObject* object, const ComGuid& iid)
{
    if (object == nullptr)
        return nullptr;
    if (ObjectClass(object)->is_import_or_windows_runtime)
    {
        CorvanIUnknown* identity = ImportedObjectIdentity(object);
        if (identity == nullptr)
            RaiseExceptionForHResult(kComNullPointer, true);
        return QueryOrRaise(identity, iid);
    }
    // The object is alive on this stack, so its entry cannot be cleaned up while it is asked.
    return QueryOrRaise(WrapperOf(object), iid);
}

CorvanIManagedObjectHolder* CreateComCallableWrapper(CorvanObject* object)
{
    return new ManagedObject(object);
}

void CleanupComCallableWrapper(CorvanObject* object)
{
    WrapperEntry entry{};
    {
        WrapperTable& table = Wrappers();
        os::OsLock::AutoLock lock(table.lock);
        const auto found = table.map.find(RealKey(object));
        if (found == table.map.end())
            return;
        entry = found->second;
        table.map.erase(found);
    }
    entry.wrapper->Destroy();
    if (entry.runsObjectFinalizer)
        FinalizeManagedObject(object);
}

bool SuppressWrappedObjectFinalizer(CorvanObject* object)
{
    WrapperTable& table = Wrappers();
    os::OsLock::AutoLock lock(table.lock);
    const auto found = table.map.find(RealKey(object));
    if (found == table.map.end())
        return false;
    found->second.runsObjectFinalizer = false;
    return true;
}
} // namespace corvan::vm
