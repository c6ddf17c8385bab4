// Managed objects handed to native code as COM interface pointers. Each object gets at most one wrapper, kept in a
// process-wide map until the object is collected; then the wrapper clean-up, registered as the object's finalizer,
// destroys the wrapper and runs the finalizer the object had before.
#pragma once

#include "Libraries/libcorvan/vm/ComInterfaces.h"

struct CorvanObject;

namespace corvan::vm
{
// The object's answer for `iid`, with a reference added; null for a null object. An object of an imported class
// answers through its native identity. A failed answer raises the exception of its HRESULT (COM exception by
// default).
CorvanIUnknown* GetOrCreateComCallableWrapper(CorvanObject* object, const ComGuid& iid);
// A new wrapper of the kind made for ordinary objects, outside the map, with no reference taken.
CorvanIManagedObjectHolder* CreateComCallableWrapper(CorvanObject* object);
// The wrapper clean-up the collector runs when a wrapped object dies; nothing for an object without a wrapper.
void CleanupComCallableWrapper(CorvanObject* object);
// True when the object has a wrapper; its finalizer then no longer runs after the clean-up. The collector calls
// this when the class library suppresses an object's finalization.
bool SuppressWrappedObjectFinalizer(CorvanObject* object);
} // namespace corvan::vm
