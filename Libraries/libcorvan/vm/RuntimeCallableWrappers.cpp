/*
 * Pairs native COM objects with managed ones through a locked table of weak collector handles,
 * keyed by the pointer that a query for IUnknown returns. GetOrCreateObjectForNative finds or adds
 * an entry, and CleanupRuntimeCallableWrapper takes one out without releasing the native reference
 * that the object holds.
 */
#include "Libraries/libcorvan/vm/RuntimeCallableWrappers.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/GenericWrappedKey.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <functional>

namespace corvan::vm
{
namespace
{
size_t HashIdentity(CorvanIUnknown* const& identity)
{
    return std::hash<const void*>{}(identity);
}

bool SameIdentity(CorvanIUnknown* const& a, CorvanIUnknown* const& b)
{
    return a == b;
}

// Identity → weak handle of its managed object.
struct IdentityTable
{
    os::OsLock lock;
    WrappedKeyMap<CorvanIUnknown*, uint32_t, HashIdentity, SameIdentity> map;
};

// Built at the first call; the language runs this initialisation once even when threads race to
// it.
IdentityTable& Identities()
{
    static IdentityTable table;
    return table;
}

bool CanHoldIdentity(const VmClassRecord* klass)
{
    return !klass->valuetype && klass->instance_size >= sizeof(CorvanObject) + sizeof(CorvanIUnknown*);
}

// The managed object behind one of the runtime's own wrappers, or null for a foreign pointer.
CorvanObject* OwnWrapperObject(CorvanIUnknown* native)
{
    void* answer = nullptr;
    if (!ComSucceeded(native->QueryInterface(kIidManagedObjectHolder, &answer)) || answer == nullptr)
        return nullptr;
    auto* holder = static_cast<CorvanIManagedObjectHolder*>(static_cast<CorvanIUnknown*>(answer));
    CorvanObject* object = holder->GetManagedObject();
    // Gives back the reference that QueryInterface added, after the object has been read from the
    // holder.
    holder->Release();
    return object;
}
} // namespace

CorvanObject* GetOrCreateObjectForNative(CorvanIUnknown* native, VmClassRecord* klass)
{
    if (native == nullptr)
        return nullptr;
    if (CorvanObject* own = OwnWrapperObject(native))
        return own;
    if (klass == nullptr)
        RaiseManagedException(MakeArgumentNullException("klass"));
    if (!CanHoldIdentity(klass))
        RaiseManagedException(MakeArgumentException("klass", "The class cannot hold the identity of a native object."));

    // COM promises the same IUnknown pointer for one object whichever interface is asked, while
    // its other interface pointers may differ. The answer, not `native`, is therefore the key.
    void* answer = nullptr;
    const HResult result = native->QueryInterface(kIidIUnknown, &answer);
    if (!ComSucceeded(result))
        RaiseExceptionForHResult(result, true);
    if (answer == nullptr)
        RaiseExceptionForHResult(kComNullPointer, true);
    auto* identity = static_cast<CorvanIUnknown*>(answer);

    IdentityTable& table = Identities();
    // Held from the lookup to the insertion, so two threads that bring the same identity cannot
    // both make an object for it.
    os::OsLock::AutoLock lock(table.lock);
    if (const auto found = table.map.find(RealKey(identity)); found != table.map.end())
    {
        if (CorvanObject* live = gc::GCHandleGetTarget(found->second))
        {
            identity->Release(); // the live object holds its own reference
            return live;
        }
        // The entry outlived its object: the handle is freed and the entry removed before a new
        // object takes the identity.
        gc::GCHandleFree(found->second);
        table.map.erase(found);
    }

    CorvanObject* object = nullptr;
    // Until the new object stores the identity, this function owns the reference and has to
    // release it when the allocation raises.
    try
    {
        object = AllocateManagedObject(klass);
    }
    catch (const CorvanExceptionWrapper&)
    {
        identity->Release();
        throw;
    }
    ImportedObjectIdentity(object) = identity;
    // Without a handle the object still works; it is only not found again by its identity.
    if (const uint32_t handle = gc::GCHandleNewWeak(object, false); handle != 0)
        table.map[RealKey(identity)] = handle;
    return object;
}

void CleanupRuntimeCallableWrapper(CorvanObject* object)
{
    if (object == nullptr || !CanHoldIdentity(ObjectClass(object)))
        return;
    CorvanIUnknown* identity = ImportedObjectIdentity(object);
    IdentityTable& table = Identities();
    os::OsLock::AutoLock lock(table.lock);
    const auto found = table.map.find(RealKey(identity));
    if (found == table.map.end())
        return;
    CorvanObject* target = gc::GCHandleGetTarget(found->second);
    // The identity may belong to a newer object by now. If A was collected and B was made for the
    // same pointer, a late cleanup of A finds B here and must leave B's entry in place.
    if (target != nullptr && target != object)
        return;
    gc::GCHandleFree(found->second);
    table.map.erase(found);
}
} // namespace corvan::vm
