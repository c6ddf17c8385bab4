#include "Libraries/libcorvan/vm/ObjectMemory.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <cstring>

namespace corvan::vm
{
CorvanObject* AllocateObjectMemorySlow(VmClassRecord* klass, size_t size)
{
    // A small size here is one the collector could not refill the thread's list for.
    if (size <= gc::kSmallObjectLimit)
        RaiseOutOfMemoryException();
    if (klass->has_references)
    {
        // Scanned memory arrives zeroed; typed allocation stores the class word itself.
        CorvanObject* object = gc::AllocateTyped(size, klass);
        if (object == nullptr)
            RaiseOutOfMemoryException();
        return object;
    }
    CorvanObject* object = AllocatePointerFreeObjectMemory(klass, size);
    if (size > sizeof(CorvanObject))
        memset(reinterpret_cast<uint8_t*>(object) + sizeof(CorvanObject), 0, size - sizeof(CorvanObject));
    return object;
}

CorvanObject* AllocatePointerFreeObjectMemory(VmClassRecord* klass, size_t size)
{
    auto* object = static_cast<CorvanObject*>(gc::AllocatePointerFree(size));
    if (object == nullptr)
        RaiseOutOfMemoryException();
    object->klass = klass;
    object->monitor = nullptr;
    return object;
}
} // namespace corvan::vm
