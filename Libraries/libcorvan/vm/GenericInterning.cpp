// Interning of argument lists and of generic method references: equal lists (and equal definition/context
// triples) give one record for the life of the runtime, so the caches keyed by them can compare addresses cheaply
// and records built from them are shared.
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/GenericMetadataLifecycle.h"
#include "Libraries/libcorvan/vm/GenericWrappedKey.h"
#include "Libraries/libcorvan/vm/GenericClassSet.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

#include <cstring>
#include <vector>

namespace corvan::vm
{
namespace
{
using GenericInstSet = WrappedKeyMap<const GenericInstRecord*, const GenericInstRecord*, GenericInstHash, GenericInstEquals>;
using GenericMethodSet =
    WrappedKeyMap<const GenericMethodRecord*, const GenericMethodRecord*, GenericMethodHash, GenericMethodEquals>;

struct InstanceInterning
{
    os::OsLock lock;
    GenericInstSet set;
    std::vector<GenericInstRecord*> owned;  // made here (the generated lists belong to the registration)
};

struct MethodInterning
{
    os::OsLock lock;
    GenericMethodSet set;
};

InstanceInterning& Instances()
{
    // Never destroyed: records interned since the last clear stay in use until the process ends (static destructors
    // of other files may still compare them), and the list is what keeps them reachable.
    static InstanceInterning* interning = new InstanceInterning();
    return *interning;
}

MethodInterning& Methods()
{
    static MethodInterning interning;
    return interning;
}

// One entry per method specification of the registration; filled without a lock (racing callers store the same
// interned record).
const GenericMethodRecord** s_MethodBySpec = nullptr;
int32_t s_MethodSpecCount = 0;

constexpr uint32_t kStackArguments = 16;
} // namespace

const GenericInstRecord* InternGenericInst(const TypeDescriptor* const* types, uint32_t count)
{
    if (count != 0 && types == nullptr)
        return nullptr;
    // The key points at a copy, so a caller's buffer that changes under another thread cannot change the lookup.
    const TypeDescriptor* stackCopy[kStackArguments];
    std::vector<const TypeDescriptor*> heapCopy;
    const TypeDescriptor** copy = stackCopy;
    if (count > kStackArguments)
    {
        heapCopy.assign(types, types + count);
        copy = heapCopy.data();
    }
    else if (count != 0)
    {
        memcpy(copy, types, count * sizeof(*types));
    }
    const GenericInstRecord key{count, copy};

    InstanceInterning& interning = Instances();
    os::OsLock::AutoLock lock(interning.lock);
    if (const GenericInstRecord* found = interning.set.Find(&key, nullptr))
        return found;
    // The record and its arguments in one block.
    auto* record = static_cast<GenericInstRecord*>(
        utils::HookMalloc(sizeof(GenericInstRecord) + static_cast<size_t>(count) * sizeof(TypeDescriptor*)));
    if (record == nullptr)
        return nullptr;
    record->type_argc = count;
    record->type_argv = reinterpret_cast<const TypeDescriptor**>(record + 1);
    if (count != 0)
        memcpy(record->type_argv, copy, count * sizeof(*copy));
    interning.owned.push_back(record);
    interning.set.insert({RealKey<const GenericInstRecord*>(record), record});
    return record;
}

const GenericInstRecord* InternGenericInstFromList(const std::vector<const TypeDescriptor*>& types)
{
    return InternGenericInst(types.data(), static_cast<uint32_t>(types.size()));
}

const GenericMethodRecord* InternGenericMethod(const VmMethodRecord* definition, const GenericInstRecord* classInst,
                                               const GenericInstRecord* methodInst)
{
    if (definition == nullptr)
        return nullptr;
    const GenericMethodRecord key{definition, GenericContext{classInst, methodInst}};
    MethodInterning& interning = Methods();
    os::OsLock::AutoLock lock(interning.lock);
    if (const GenericMethodRecord* found = interning.set.Find(&key, nullptr))
        return found;
    GenericMethodRecord* record = AllocGenericMethodRecord();
    if (record == nullptr)
        return nullptr;
    *record = key;
    interning.set.insert({RealKey<const GenericMethodRecord*>(record), record});
    return record;
}

const GenericMethodRecord* GenericMethodForSpec(int32_t index)
{
    const MetadataRegistration* metadata = GetMetadataRegistration();
    if (metadata == nullptr || s_MethodBySpec == nullptr || index < 0 || index >= s_MethodSpecCount ||
        index >= metadata->method_specs_count)
        return nullptr;
    const GenericMethodRecord** slot = &s_MethodBySpec[index];
    if (const GenericMethodRecord* cached = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return cached;
    const MethodSpecRecord& spec = metadata->method_specs[index];
    const VmMethodRecord* method = MethodForDefinition(spec.method_definition_index);
    if (method == nullptr)
        return nullptr;
    auto instance = [metadata](int32_t instanceIndex) -> const GenericInstRecord* {
        if (instanceIndex < 0 || instanceIndex >= metadata->generic_insts_count)
            return nullptr;
        return metadata->generic_insts[instanceIndex];
    };
    const GenericMethodRecord* record =
        InternGenericMethod(method, instance(spec.class_inst_index), instance(spec.method_inst_index));
    if (record != nullptr)
        __atomic_store_n(slot, record, __ATOMIC_RELEASE);
    return record;
}

// --- Life cycle ----------------------------------------------------------------------------------------------------

void EnterGeneratedGenericRecords(const MetadataRegistration* metadata)
{
    ClearGenericInterning();
    ClearGenericClasses();
    if (metadata == nullptr)
        return;
    InstanceInterning& interning = Instances();
    if (metadata->generic_insts != nullptr)
    {
        os::OsLock::AutoLock lock(interning.lock);
        for (int32_t i = 0; i < metadata->generic_insts_count; ++i)
            if (const GenericInstRecord* generated = metadata->generic_insts[i])
                interning.set.insert({RealKey(generated), generated});  // the first of equal lists stays
    }
    // Records with definition index -1 stay in the table but are not entered.
    if (metadata->generic_classes != nullptr)
        for (int32_t i = 0; i < metadata->generic_classes_count; ++i)
            RegisterGenericClass(metadata->generic_classes[i]);
}

bool StartGenericMethodSpecTable(const MetadataRegistration* metadata)
{
    utils::HookFree(s_MethodBySpec);
    s_MethodBySpec = nullptr;
    s_MethodSpecCount = 0;
    const int32_t count = metadata != nullptr && metadata->method_specs != nullptr ? metadata->method_specs_count : 0;
    s_MethodBySpec = static_cast<const GenericMethodRecord**>(
        utils::HookCalloc(count > 0 ? static_cast<size_t>(count) : 1, sizeof(GenericMethodRecord*)));
    if (s_MethodBySpec == nullptr)
        return false;
    s_MethodSpecCount = count > 0 ? count : 0;
    return true;
}

void ClearGenericInterning()
{
    {
        InstanceInterning& interning = Instances();
        os::OsLock::AutoLock lock(interning.lock);
        interning.set.clear();
        for (GenericInstRecord* record : interning.owned)
            utils::HookFree(record);
        interning.owned.clear();
    }
    {
        // The records themselves live in the generic-method pool, released with the other pools.
        MethodInterning& interning = Methods();
        os::OsLock::AutoLock lock(interning.lock);
        interning.set.clear();
    }
    utils::HookFree(s_MethodBySpec);
    s_MethodBySpec = nullptr;
    s_MethodSpecCount = 0;
}
} // namespace corvan::vm
