// Assignability, instance tests and the target of virtual and interface calls. Casts that fail are turned into
// System.InvalidCastException by the caller.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

namespace corvan::vm
{
// Interface flag, or a generic parameter's class (VAR/MVAR).
bool ClassIsInterfaceLike(const VmClassRecord* klass);
bool ClassIsNullable(const VmClassRecord* klass);

// Can a value of class `from` be stored where `to` is expected.
bool IsClassAssignableFrom(VmClassRecord* to, VmClassRecord* from);
bool IsClassSubclassOf(VmClassRecord* klass, VmClassRecord* other, bool checkInterfaces);
bool ClassHasParent(VmClassRecord* klass, VmClassRecord* other);
// The object or null.
CorvanObject* IsInstanceOfClass(CorvanObject* object, VmClassRecord* klass);
// The method a virtual call on the object reaches.
const VmMethodRecord* VirtualMethodOf(CorvanObject* object, const VmMethodRecord* method);
// Raises System.MethodAccessException when the object's class does not implement the interface.
const VmVTableEntry* InterfaceSlotFallback(CorvanObject* object, VmClassRecord* interfaceClass, uint32_t slot);
} // namespace corvan::vm
