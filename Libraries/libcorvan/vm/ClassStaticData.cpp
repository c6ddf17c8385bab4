// Static storage of classes: an uncollectable, zeroed collector block per class (so everything it references stays
// alive), and the list of classes that have one, which the heap liveness walk reads.
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

namespace corvan::vm
{
namespace
{
// Guarded by the global class lock for writes; the count is published with a release store after its entry.
VmClassRecord** s_Classes = nullptr;
uint32_t s_Capacity = 0;
uint32_t s_Count = 0;
} // namespace

void AllocateClassStaticData(VmClassRecord* klass)
{
    if (klass->static_fields_size == 0 || klass->static_data != nullptr)
        return;
    if (!gc::IsInitialized())
        gc::Initialize();
    void* block = gc::AllocateFixed(klass->static_fields_size);
    if (block == nullptr)
        RaiseOutOfMemoryException();
    klass->static_data = block;
    AddClassWithStaticData(klass);
}

void AddClassWithStaticData(VmClassRecord* klass)
{
    if (s_Count == s_Capacity)
    {
        const uint32_t capacity = s_Capacity == 0 ? 64 : s_Capacity * 2;
        // The old array is kept, since a reader without the lock may still be walking it: the slot past the new
        // array's last entry points at it, so every outgrown array stays reachable from the list (the leak checker
        // sees them held, as they are).
        auto* grown = static_cast<VmClassRecord**>(utils::HookCalloc(capacity + 1, sizeof(VmClassRecord*)));
        if (grown == nullptr)
            RaiseOutOfMemoryException();
        for (uint32_t i = 0; i < s_Count; ++i)
            grown[i] = s_Classes[i];
        grown[capacity] = reinterpret_cast<VmClassRecord*>(s_Classes);
        __atomic_store_n(&s_Classes, grown, __ATOMIC_RELEASE);
        s_Capacity = capacity;
    }
    s_Classes[s_Count] = klass;
    __atomic_store_n(&s_Count, s_Count + 1, __ATOMIC_RELEASE);
}

void ClearClassesWithStaticData()
{
    // Arrays outgrown earlier are kept on purpose (see above); this one goes with its records.
    __atomic_store_n(&s_Count, 0u, __ATOMIC_RELEASE);
}

uint32_t ClassesWithStaticDataCount()
{
    return __atomic_load_n(&s_Count, __ATOMIC_ACQUIRE);
}

VmClassRecord* ClassWithStaticData(uint32_t index)
{
    if (index >= __atomic_load_n(&s_Count, __ATOMIC_ACQUIRE))
        return nullptr;
    return __atomic_load_n(&s_Classes, __ATOMIC_ACQUIRE)[index];
}
} // namespace corvan::vm
