// What the typed call stubs and usage accessors of generated headers stand on: which generated struct may stand for
// which (a class's struct for any of its ancestors'), the upcast that follows from it, and the vtable and interface
// calls through a slot number known when the header was generated.
#pragma once

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/MethodPrologue.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <type_traits>

namespace corvan::vm
{
// Specialised by the generated headers for every (class, ancestor) pair; a struct stands for itself.
template <typename Derived, typename Base>
struct IsManagedSubclass : std::is_same<Derived, Base>
{
};

template <typename Derived, typename Base>
concept ManagedSubclassOf = IsManagedSubclass<std::remove_cv_t<Derived>, std::remove_cv_t<Base>>::value;

// Any generated object layout (it starts with the object header), or the header itself.
template <typename T>
concept ManagedObjectLayout = std::is_same_v<std::remove_cv_t<T>, CorvanObject> ||
                              std::is_same_v<std::remove_cv_t<decltype(T::object)>, CorvanObject>;

// A class's struct seen as one of its ancestors' structs: the layouts agree on every field the ancestor has.
template <typename Base, typename Derived>
    requires ManagedSubclassOf<Derived, Base>
inline Base* AsBase(Derived* object)
{
    return reinterpret_cast<Base*>(object);
}

// An instance of a generic class over reference arguments where a template takes the shared `object` instance
// (`Box<string>` where `Box<CorvanObject*>` is spelt): the runtime lays both out alike.
template <typename Instance>
struct SharedInstanceReference
{
    Instance* instance;
    template <typename Shared>
    operator Shared*() const
    {
        return reinterpret_cast<Shared*>(instance);
    }
};

template <typename Instance>
inline SharedInstanceReference<Instance> AsSharedInstance(Instance* instance)
{
    return {instance};
}

template <ManagedObjectLayout T>
inline CorvanObject* AsObject(T* object)
{
    return reinterpret_cast<CorvanObject*>(object);
}

// `newobj`'s allocation, typed: a new zeroed object of `klass` seen through its generated struct (the constructor is
// then called as an ordinary call).
template <ManagedObjectLayout T>
inline T* NewObject(VmClassRecord* klass)
{
    return reinterpret_cast<T*>(AllocateManagedObject(klass));
}

// `callvirt` through a vtable slot fixed at generation time, on a receiver that may be null.
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallVirtualSlot(uint16_t slot, Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallVTableEntry<Result>(obj->klass->vtable[slot], receiver, arguments...);
}

// `callvirt` of slot `slot` of the interface `itf` (its class record from the stub's own usage slot).
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallInterfaceSlot(VmClassRecord* itf, uint16_t slot, Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallVTableEntry<Result>(GetInterfaceInvokeDataFromVTable(obj, itf, slot), receiver, arguments...);
}

// The same with the calling stub's cache of the last receiver class (GetInterfaceInvokeDataCached).
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallInterfaceSlotCached(VmClassRecord* itf, uint16_t slot, std::atomic<uint64_t>& cache,
                                      Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    return CallVTableEntry<Result>(GetInterfaceInvokeDataCached(obj, itf, slot, cache), receiver, arguments...);
}

// A typed interface stub keeps, for its own call site, the receiver class it met last and where that class's record
// holds the pair the call reached, packed into one word (class record << 16 | the pair's byte offset in the record)
// so no reader pairs one class with another's pair. A hit is then the compare and the pair's load straight from the
// class record, with no interface offset or slot arithmetic. Class records live as long as the runtime, so a
// remembered address always names the same class; a pair outside the record's first 64 KiB, or a record above the
// 48-bit address range, is never remembered.
inline uint64_t InterfaceCallSiteWord(const VmClassRecord* klass, const VmVTableEntry& entry)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(klass);
    const intptr_t offset = reinterpret_cast<const char*>(&entry) - reinterpret_cast<const char*>(klass);
    if ((address >> 48) != 0 || offset < 0 || offset > 0xffff)
        return 0;
    return (static_cast<uint64_t>(address) << 16) | static_cast<uint64_t>(offset);
}

// A typed interface stub's miss: the stub's usage list (which holds the interface class) is resolved only here, so
// a call that meets the class it met last reads neither the list's flag nor the interface.
template <typename Result, typename Receiver, typename... Arguments>
__attribute__((noinline)) Result CallInterfaceStubMiss(uint8_t& initializedFlag, const uint32_t& assemblyListBase,
                                                       uint32_t listInAssembly, VmClassRecord* const& itf,
                                                       uint16_t slot, std::atomic<uint64_t>& cache,
                                                       Receiver* receiver, Arguments... arguments)
{
    EnsureMethodUsagesResolved(initializedFlag, assemblyListBase, listInAssembly);
    const auto* obj = reinterpret_cast<const CorvanObject*>(receiver);
    const VmVTableEntry& entry = GetInterfaceInvokeDataFromVTable(obj, itf, slot);
    if (const uint64_t word = InterfaceCallSiteWord(obj->klass, entry))
    {
        // A restarted runtime may put another class where this one was: the cache is cleared at shutdown.
        if (cache.load(std::memory_order_relaxed) == 0)
            NoteFirstUseState(&cache);
        cache.store(word, std::memory_order_relaxed);
    }
    return CallVTableEntry<Result>(entry, receiver, arguments...);
}

// What a typed interface stub calls: the call site's class compare and the pair's load; everything else on a miss.
template <typename Result, typename Receiver, typename... Arguments>
inline Result CallInterfaceStub(uint8_t& initializedFlag, const uint32_t& assemblyListBase, uint32_t listInAssembly,
                                VmClassRecord* const& itf, uint16_t slot, std::atomic<uint64_t>& cache,
                                Receiver* receiver, Arguments... arguments)
{
    const auto* obj = reinterpret_cast<const CorvanObject*>(CodegenNullCheck(receiver));
    const VmClassRecord* klass = obj->klass;
    const uint64_t seen = cache.load(std::memory_order_relaxed);
    if (__builtin_expect((seen >> 16) == reinterpret_cast<uintptr_t>(klass), 1))
        return CallVTableEntry<Result>(
            *reinterpret_cast<const VmVTableEntry*>(reinterpret_cast<const char*>(klass) + (seen & 0xffff)), receiver,
            arguments...);
    return CallInterfaceStubMiss<Result>(initializedFlag, assemblyListBase, listInAssembly, itf, slot, cache, receiver,
                                         arguments...);
}
} // namespace corvan::vm
