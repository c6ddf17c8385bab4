// Native COM objects seen by managed code: one managed object of an imported class per native identity (the
// object's IUnknown answer), found again while that object lives. The map holds the objects weakly.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/ComInterfaces.h"

namespace corvan::vm
{
// The native identity an object of an imported class holds, in the word after its header. The object owns the
// reference; the map does not.
inline CorvanIUnknown*& ImportedObjectIdentity(CorvanObject* object)
{
    return *reinterpret_cast<CorvanIUnknown**>(object + 1);
}

// Null for null. One of the runtime's own wrappers gives its managed object back. Otherwise the managed object of
// the pointer's identity: the live one made before, or a new instance of `klass` holding the identity. A null class
// raises System.ArgumentNullException("klass"), one that cannot hold an identity (a value type, no room after the
// header) System.ArgumentException("klass"); a failed identity query raises the exception of its HRESULT.
CorvanObject* GetOrCreateObjectForNative(CorvanIUnknown* native, VmClassRecord* klass);
// Forgets the object's identity when the map still names the object (or a collected one) for it.
void CleanupRuntimeCallableWrapper(CorvanObject* object);
} // namespace corvan::vm
