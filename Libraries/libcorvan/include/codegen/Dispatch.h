// Virtual, interface and generic virtual calls of generated code: the {code, method record} pair a call reaches
// through the receiver's class, and call forms that pass the pair's record as the hidden last argument.
#pragma once

#include "Libraries/libcorvan/include/codegen/CallShape.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/AotCode.h"
#include "Libraries/libcorvan/vm/InvocationGenericVirtual.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <atomic>
#include <cassert>
#include <cstdint>

namespace corvan::vm
{
// Pair `slot` of the receiver's vtable. The receiver is not null (the caller checked it).
inline const VmVTableEntry& corvan_codegen_get_virtual_invoke_data(uint16_t slot, const CorvanObject* obj)
{
    assert(slot != 65535 && "corvan_codegen_get_virtual_invoke_data got called on a non-virtual method");
    return obj->klass->vtable[slot];
}

// The pair of slot `slot` of interface `itf` in the receiver's vtable, found by a linear scan of its interface
// offsets (the list is short); when the interface is not listed, the runtime supplies the pair or raises
// System.MethodAccessException for a class that does not implement it.
inline const VmVTableEntry& GetInterfaceInvokeDataFromVTable(const CorvanObject* obj, VmClassRecord* itf, uint16_t slot)
{
    const VmClassRecord* klass = obj->klass;
    assert(klass->initialized);
    assert(slot < itf->method_count);
    for (uint16_t i = 0; i < klass->iface_offset_count; ++i)
        if (klass->iface_offsets[i].interface_class == itf)
        {
            const int32_t offset = klass->iface_offsets[i].offset;
            assert(offset != -1);
            assert(offset + slot < klass->vtable_count);
            return klass->vtable[offset + slot];
        }
    return *InterfaceSlotFallback(const_cast<CorvanObject*>(obj), itf, slot);
}

// The same through a call site's cache, which remembers the last receiver class and where the interface's slots
// start in its vtable, packed into one word (class record << 16 | offset) so that no reader pairs one class with
// another's offset: a call on a receiver of that class is then one compare and the vtable load, as a virtual call
// is. Class records live as long as the runtime, so a remembered address always names the same class. A class
// record above the 48-bit address range (none on the supported systems) is never remembered.
inline const VmVTableEntry& GetInterfaceInvokeDataCached(const CorvanObject* obj, VmClassRecord* itf, uint16_t slot,
                                                         std::atomic<uint64_t>& cache)
{
    const VmClassRecord* klass = obj->klass;
    const uintptr_t address = reinterpret_cast<uintptr_t>(klass);
    const uint64_t seen = cache.load(std::memory_order_relaxed);
    if (__builtin_expect((seen >> 16) == address, 1))
        return klass->vtable[(seen & 0xffff) + slot];
    for (uint16_t i = 0; i < klass->iface_offset_count; ++i)
        if (klass->iface_offsets[i].interface_class == itf)
        {
            const int32_t offset = klass->iface_offsets[i].offset;
            assert(offset + slot < klass->vtable_count);
            if ((address >> 48) == 0 && offset >= 0 && offset <= 0xffff)
                cache.store((static_cast<uint64_t>(address) << 16) | static_cast<uint64_t>(offset),
                            std::memory_order_relaxed);
            return klass->vtable[offset + slot];
        }
    return *InterfaceSlotFallback(const_cast<CorvanObject*>(obj), itf, slot);
}

inline const VmVTableEntry& corvan_codegen_get_interface_invoke_data(uint16_t slot, const CorvanObject* obj,
                                                                     VmClassRecord* itf)
{
    assert(slot != 65535 && "corvan_codegen_get_interface_invoke_data got called on a non-virtual method");
    return GetInterfaceInvokeDataFromVTable(obj, itf, slot);
}

// Calls `code`, the code of `method` or of a slot holding `method`, with the arguments and the record: through the
// record's call entry, since the caller's argument types are those of the method it was written against (an
// override's receiver, a shared instance's parameters and an adjustor's boxed receiver are spelt otherwise). A slot
// whose method has no code holds an unresolved-call stand-in, which only raises the no-code error: that is raised
// here. A record without a call entry (made by hand, a native function's) is called as the caller's types say.
template <typename Result, typename... Arguments>
inline Result CallCodeOfMethod(CorvanMethodPointer code, const VmMethodRecord* method, Arguments... arguments)
{
    if (__builtin_expect(method != nullptr && method->call_entry != nullptr, 1))
        return CallThroughEntry<Result>(method->call_entry, arguments..., method);
    if (method != nullptr && method->code == nullptr)
        RaiseNoAotCodeError(method);
    using Code = Result (*)(Arguments..., const VmMethodRecord*);
    return reinterpret_cast<Code>(code)(arguments..., method);
}

// Calls a pair with the receiver, the arguments and the pair's record (the record of the overriding method). A pair
// without code (an abstract slot left empty, a method the translator generated nothing for) raises
// System.ExecutionEngineException instead of jumping to null.
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallVTableEntry(const VmVTableEntry& entry, Receiver* receiver, Arguments... arguments)
{
    if (__builtin_expect(entry.code == nullptr, 0))
        RaiseNoAotCodeError(entry.method);
    return CallCodeOfMethod<Result>(entry.code, entry.method, receiver, arguments...);
}

// `callvirt` of `method` (from a usage slot or a generic context table) on a receiver that may be null.
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallVirtual(const VmMethodRecord* method, Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallVTableEntry<Result>(corvan_codegen_get_virtual_invoke_data(method->slot, obj), receiver, arguments...);
}

// `callvirt` of an interface method: `method->declaring_class` is the interface.
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallInterface(const VmMethodRecord* method, Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallVTableEntry<Result>(
        corvan_codegen_get_interface_invoke_data(method->slot, obj, method->declaring_class), receiver, arguments...);
}

// A call through a method record (a non-virtual call of shared code, an entry of a generic context table, the
// instance a generic virtual call resolves to): its code with the record as the hidden argument.
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallMethod(const VmMethodRecord* method, Receiver* receiver, Arguments... arguments)
{
    RequireAotCode(method);
    return CallCodeOfMethod<Result>(method->code, method, receiver, arguments...);
}

// The same for a static method (a static method of a generic class instance, called with its exact record so shared
// code reads that instance's context and statics).
template <typename Result, typename... Arguments>
inline Result CallStaticMethod(const VmMethodRecord* method, Arguments... arguments)
{
    RequireAotCode(method);
    return CallCodeOfMethod<Result>(method->code, method, arguments...);
}

// The instance a call of the generic virtual method `method` (carrying its method instantiation) reaches: the vtable
// method of the receiver's class, instantiated over the called method's arguments. Raises the no-code error when
// that instance has no generated code.
inline const VmMethodRecord* GetGenericVirtualInvokeData(const VmMethodRecord* method, const CorvanObject* obj)
{
    return ResolveGenericVirtualMethod(corvan_codegen_get_virtual_invoke_data(method->slot, obj).method, method);
}

inline const VmMethodRecord* GetGenericInterfaceInvokeData(const VmMethodRecord* method, const CorvanObject* obj)
{
    return ResolveGenericVirtualMethod(
        corvan_codegen_get_interface_invoke_data(method->slot, obj, method->declaring_class).method, method);
}

template <typename Result, typename Receiver, typename... Arguments>
inline Result CallGenericVirtual(const VmMethodRecord* method, Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallMethod<Result>(GetGenericVirtualInvokeData(method, obj), receiver, arguments...);
}

template <typename Result, typename Receiver, typename... Arguments>
inline Result CallGenericInterface(const VmMethodRecord* method, Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallMethod<Result>(GetGenericInterfaceInvokeData(method, obj), receiver, arguments...);
}
} // namespace corvan::vm
