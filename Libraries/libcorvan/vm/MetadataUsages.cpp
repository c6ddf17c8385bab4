#include "Libraries/libcorvan/vm/MetadataUsages.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/FirstUseStates.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"

namespace corvan::vm
{
namespace
{
void* FieldUsage(int32_t fieldRefIndex)
{
    const FieldRefRecord* reference = FieldRefByIndex(fieldRefIndex);
    if (reference == nullptr)
        return nullptr;
    VmClassRecord* klass = ClassForUsageTypeIndex(reference->type_index);
    if (klass == nullptr || klass->fields == nullptr || reference->field_index < 0 ||
        reference->field_index >= klass->field_count)
        return nullptr;
    return &klass->fields[reference->field_index];
}

void* UsageValue(uint32_t source)
{
    const auto index = static_cast<int32_t>(EncodedIndex(source));
    switch (EncodedKind(source))
    {
        case kEncodedClass: return ClassForUsageTypeIndex(index);
        case kEncodedType: return const_cast<TypeDescriptor*>(TypeByIndex(index));
        case kEncodedMethodDefinition:
        case kEncodedMethodSpec: return const_cast<VmMethodRecord*>(MethodForEncodedIndex(source));
        case kEncodedFieldRef: return FieldUsage(index);
        case kEncodedStringLiteral: return StringLiteralForIndex(index);
        default: return nullptr;
    }
}
} // namespace

VmClassRecord* ClassForUsageTypeIndex(int32_t typeIndex)
{
    if (VmClassRecord* cached = CachedClassForTypeIndex(typeIndex))
        return cached;
    VmClassRecord* klass = ClassFromType(TypeByIndex(typeIndex));
    if (klass == nullptr)
        return nullptr;
    EnsureClassInitialized(klass);
    StoreClassForTypeIndex(typeIndex, klass);
    return klass;
}

void ResolveMethodMetadataUsages(uint32_t usageListId)
{
    const UsageListRecord* list = UsageListByIndex(static_cast<int32_t>(usageListId));
    if (list == nullptr || list->count == 0)
        return;
    const MetadataRegistration* registration = GetMetadataRegistration();
    for (uint32_t p = list->start; p < list->start + list->count; ++p)
    {
        const UsagePairRecord* pair = UsagePairByIndex(static_cast<int32_t>(p));
        if (pair == nullptr)
            return;
        const EncodedIndexKind kind = EncodedKind(pair->encoded_source_index);
        if (kind < kEncodedClass || kind > kEncodedMethodSpec)
            continue;
        if (registration == nullptr || pair->destination_index >= registration->metadata_usages_count)
            continue;
        void** slot = registration->metadata_usages[pair->destination_index];
        if (slot == nullptr)
            continue;
        // Racing first calls write equal values; the release store pairs with the prologue's flag. A slot that
        // another method's resolution filled already is left alone: that method's code reads it with plain loads,
        // and writing the same value again raced those reads. The acquire load orders this method's readers after
        // the write that filled it.
        void* const value = UsageValue(pair->encoded_source_index);
        if (__atomic_load_n(slot, __ATOMIC_ACQUIRE) != value)
            __atomic_store_n(slot, value, __ATOMIC_RELEASE);
    }
}

void ResolveAssemblyMethodUsages(uint8_t& initializedFlag, const uint32_t& assemblyListBase, uint32_t listInAssembly)
{
    ResolveMethodMetadataUsages(assemblyListBase + listInAssembly);
    // Cleared at shutdown, so a restarted runtime resolves the slots again.
    NoteFirstUseState(&initializedFlag);
    // Published after every slot: a thread that sees the flag also sees the slots.
    __atomic_store_n(&initializedFlag, uint8_t{1}, __ATOMIC_RELEASE);
}
} // namespace corvan::vm
