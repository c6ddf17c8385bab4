// Instances of classes: allocation by the class's kind, finalizer registration, cloning and the address hash.
#include "Libraries/libcorvan/vm/Object.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/ObjectMemory.h"
#include "Libraries/libcorvan/vm/TypeInitializer.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
size_t InstanceBytes(const VmClassRecord* klass)
{
    // Never less than the header the allocation writes.
    return klass->instance_size > sizeof(CorvanObject) ? klass->instance_size : sizeof(CorvanObject);
}
} // namespace

CorvanObject* AllocateManagedObject(VmClassRecord* klass)
{
    // The common case in a few loads: a set-up class that is no generic instance (so no Nullable), has no finalizer
    // and whose static constructor has run or does not exist.
    if (ClassFlagAcquire(klass, kClassFlagInitialized) && klass->generic_class == nullptr && !klass->has_finalizer &&
        (!klass->has_type_initializer || TypeInitializerHasRun(klass)))
        return AllocateObjectMemory(klass, InstanceBytes(klass));
    EnsureClassInitialized(klass);
    // A Nullable instance on the heap is always its boxed argument.
    if (ClassIsNullable(klass))
    {
        klass = NullableArgumentClass(klass);
        EnsureClassInitialized(klass);
    }
    CorvanObject* object = AllocateObjectMemory(klass, InstanceBytes(klass));
    if (klass->has_finalizer)
        gc::RegisterFinalizer(object);
    RunClassConstructor(klass);
    return object;
}

CorvanObject* AllocateManagedObjectCore(VmClassRecord* klass)
{
    return AllocateManagedObject(klass);
}

CorvanObject* CloneObject(CorvanObject* object)
{
    VmClassRecord* klass = object->klass;
    // Arrays and strings are longer than their class's instance size.
    if (klass->rank > 0 || (klass->byval_arg != nullptr && klass->byval_arg->type == kElementSzArray))
        return &CloneArray(reinterpret_cast<ManagedArrayHeader*>(object))->object;
    if (klass == CoreClasses().string_class)
    {
        auto* string = reinterpret_cast<ManagedStringHeader*>(object);
        return &NewStringFromUtf16(string->chars, string->length)->object;
    }
    const size_t size = InstanceBytes(klass);
    auto* copy = static_cast<CorvanObject*>(gc::Allocate(size));
    if (copy == nullptr)
        RaiseOutOfMemoryException();
    copy->klass = klass;
    // The monitor stays null: the clone starts unlocked whatever the source's state.
    memcpy(reinterpret_cast<uint8_t*>(copy) + sizeof(CorvanObject), reinterpret_cast<const uint8_t*>(object) + sizeof(CorvanObject),
           size - sizeof(CorvanObject));
    if (klass->has_finalizer)
        gc::RegisterFinalizer(copy);
    return copy;
}

uint32_t ObjectHash(const CorvanObject* object)
{
    // Objects never move, so the address is stable; the multiply spreads neighbouring objects apart.
    const uint32_t address = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(object) >> 3) & 0x1fffffffu);
    return address * 0x9E3779B1u;
}
} // namespace corvan::vm
