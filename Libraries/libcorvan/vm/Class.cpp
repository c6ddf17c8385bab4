// Completing a class record on first use: the order of the set-up steps, the single-part builds that member
// queries use, and the state set-up keeps beside the records.
#include "Libraries/libcorvan/vm/Class.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/ClassSetupSteps.h"
#include "Libraries/libcorvan/vm/ClassThreadStatics.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// Deeper set-up of a generic instance (through its own arguments) gets no runtime generic context: the context of
// such deep instances would itself recurse without end.
constexpr uint8_t kMaxRecursionForGenericContext = 7;

bool IsArrayClass(const VmClassRecord* klass)
{
    return klass->byval_arg != nullptr &&
           (klass->byval_arg->type == kElementSzArray || klass->byval_arg->type == kElementArray);
}

void BuildRuntimeGenericContext(VmClassRecord* klass)
{
    if (klass->generic_class == nullptr || klass->rgctx_data != nullptr ||
        klass->setup_recursion_count > kMaxRecursionForGenericContext)
        return;
    const VmClassRecord* definition = GenericDefinitionClass(klass);
    const TypeDefinitionRecord* record = definition != nullptr ? definition->type_definition : nullptr;
    if (record == nullptr || record->rgctx_start_index == kNoIndex || record->rgctx_count <= 0)
        return;
    void** data = InflateRuntimeGenericContext(record->rgctx_start_index, static_cast<int16_t>(record->rgctx_count),
                                               &klass->generic_class->context);
    klass->rgctx_data = reinterpret_cast<const RuntimeGenericContextData*>(data);
}
} // namespace

bool ClassIsInitialized(const VmClassRecord* klass)
{
    return ClassFlagAcquire(klass, kClassFlagInitialized);
}

void EnsureClassInitialized(VmClassRecord* klass)
{
    if (ClassFlagAcquire(klass, kClassFlagInitialized))
        return;
    os::OsLock::AutoLock lock(GlobalClassLock());
    CompleteClassSetup(klass);
}

void CompleteClassSetup(VmClassRecord* klass)
{
    if (ClassFlagAcquire(klass, kClassFlagInitialized))
        return;
    ClassFlagSetRelease(klass, kClassFlagSetupInProgress);
    if (klass->setup_recursion_count != UINT8_MAX)
        ++klass->setup_recursion_count;

    if (klass->generic_class != nullptr)
        if (VmClassRecord* definition = GenericDefinitionClass(klass); definition != nullptr && definition != klass)
            EnsureClassInitialized(definition);
    if (IsArrayClass(klass) && klass->element_class != nullptr && klass->element_class != klass)
        EnsureClassInitialized(klass->element_class);
    LoadInterfaceList(klass);
    ResolveClassParent(klass);
    if (klass->parent != nullptr)
        EnsureClassInitialized(klass->parent);
    LoadMethodRecords(klass);
    BuildSupertypeTable(klass);
    BuildVTable(klass);
    if (!ClassFlagAcquire(klass, kClassFlagFieldsLaidOut))
        LayOutClassFields(klass);
    LoadEventRecords(klass);
    LoadPropertyRecords(klass);
    LoadNestedTypes(klass);
    if (klass->parent == nullptr && !ClassIsInterface(klass) && klass->namespaze != nullptr &&
        klass->name != nullptr && strcmp(klass->namespaze, "System") == 0 && strcmp(klass->name, "Object") == 0)
        RecordFinalizerSlot(klass);
    if (!klass->is_generic)
        BuildGCDescriptor(klass);
    BuildRuntimeGenericContext(klass);

    // One release store clears set-up-in-progress and sets initialized: every field above is visible with it.
    uint8_t* flags = ClassFlagByte(klass, kClassFlagInitialized);
    const uint8_t value = static_cast<uint8_t>((*flags | ClassFlagMask(kClassFlagInitialized)) &
                                               ~ClassFlagMask(kClassFlagSetupInProgress));
    __atomic_store_n(flags, value, __ATOMIC_RELEASE);
}

void SetupClassMethods(VmClassRecord* klass)
{
    if (LoadArray(&klass->methods) != nullptr)
        return;
    os::OsLock::AutoLock lock(GlobalClassLock());
    LoadMethodRecords(klass);
}

void SetupClassFields(VmClassRecord* klass)
{
    if (ClassFlagAcquire(klass, kClassFlagFieldsLaidOut))
        return;
    os::OsLock::AutoLock lock(GlobalClassLock());
    LayOutClassFields(klass);
}

void SetupClassInterfaces(VmClassRecord* klass)
{
    if (LoadArray(&klass->implemented_interfaces) != nullptr)
        return;
    // A class that implements nothing has no list to load (its count is fixed when its record is made; an array's is
    // set with its list): its type tests must not take the class lock every time.
    if (klass->interfaces_count == 0 && !IsArrayClass(klass))
        return;
    os::OsLock::AutoLock lock(GlobalClassLock());
    LoadInterfaceList(klass);
}

void SetupClassSupertypes(VmClassRecord* klass)
{
    if (LoadArray(&klass->supertypes) != nullptr)
        return;
    os::OsLock::AutoLock lock(GlobalClassLock());
    BuildSupertypeTable(klass);
}

void SetupClassVTable(VmClassRecord* klass)
{
    if (ClassFlagAcquire(klass, kClassFlagVTableBuilt))
        return;
    os::OsLock::AutoLock lock(GlobalClassLock());
    BuildVTable(klass);
}

void ClearClassSetupState()
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    ClearFinalizerSlot();
    ClearGenericParameterClasses();
    ClearClassesWithStaticData();
    ClearThreadStaticBlocks();
}
} // namespace corvan::vm
