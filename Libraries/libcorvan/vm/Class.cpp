// Placeholder until class set-up lands: records built from definitions only.
#include "Libraries/libcorvan/vm/Class.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <atomic>

namespace corvan::vm
{
bool ClassIsInitialized(const VmClassRecord* klass)
{
    return std::atomic_ref<const uint8_t>(*(reinterpret_cast<const uint8_t*>(&klass->packing_size) + 1)).load(std::memory_order_acquire) & 2;
}
void EnsureClassInitialized(VmClassRecord* klass)
{
    if (ClassIsInitialized(klass))
        return;
    os::OsLock::AutoLock lock(GlobalClassLock());
    CompleteClassSetup(klass);
}
void CompleteClassSetup(VmClassRecord* klass) { klass->initialized = 1; }
VmClassRecord* ClassFromType(const TypeDescriptor* type) { return ClassFromDefinitionType(type); }
VmClassRecord* PointerClassOf(VmClassRecord*) { return nullptr; }
VmClassRecord* GenericParameterClass(const GenericParameterRecord*) { return nullptr; }
VmClassRecord* GenericInstanceClass(GenericClassRecord*) { return nullptr; }
int32_t ArrayElementSize(const VmClassRecord*) { return 8; }
} // namespace corvan::vm
