// Generated code of generic method instances: the registration's generic method table mapped by instance, looked
// up for the exact instance first and then for its shared form (reference arguments as System.Object).
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/GenericMetadataLifecycle.h"
#include "Libraries/libcorvan/vm/GenericWrappedKey.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/TypeKinds.h"

#include <vector>

namespace corvan::vm
{
namespace
{
using MethodTableMap =
    WrappedKeyMap<const GenericMethodRecord*, const GenericMethodTableEntry*, GenericMethodHash, GenericMethodEquals>;

// The keys are interned records but are hashed and compared by content, so a record built on the
// stack can probe the map. Inserts and clearing happen under the class lock, while finds run
// without it.
MethodTableMap& Table()
{
    static MethodTableMap map;
    return map;
}

// Set (release) once the map is complete; lookups after that take no lock.
bool s_TableBuilt = false;

// Tries the exact instance, then the shared form. For a method over string and int, the second
// probe asks for the same definition over object and int. A null result means that the table has
// code for neither form.
const GenericMethodTableEntry* FindEntry(const VmMethodRecord* definition, const GenericContext* context)
{
    if (definition == nullptr)
        return nullptr;
    // Must come before the first Find: its acquire load of the flag is what makes the finished map
    // visible to this thread.
    EnsureGenericMethodTable();
    const GenericContext exactContext = context != nullptr ? *context : GenericContext{nullptr, nullptr};
    const GenericMethodRecord exact{definition, exactContext};
    if (const GenericMethodTableEntry* entry = Table().Find(&exact, nullptr))
        return entry;
    // Each argument list is shared separately, and a null list stays null, so a method without
    // class arguments keeps an empty class part.
    const GenericMethodRecord shared{
        definition, GenericContext{SharedGenericInst(exactContext.class_inst), SharedGenericInst(exactContext.method_inst)}};
    return Table().Find(&shared, nullptr);
}

const TypeDescriptor* ByValueOf(const VmClassRecord* klass, const TypeDescriptor* fallback)
{
    return klass != nullptr && klass->byval_arg != nullptr ? klass->byval_arg : fallback;
}

// The type definition index is read only after the kind test, because the data member means
// something else for other kinds. Whatever is not an enum, or has no resolvable element type,
// comes back unchanged.
const TypeDescriptor* UnderlyingTypeOfEnum(const TypeDescriptor* type)
{
    if (type->type != kElementValueType)
        return type;
    const TypeDefinitionRecord* definition = TypeDefinitionByIndex(type->data.typeDefinitionIndex);
    if (definition == nullptr || (definition->bitfield & kTypeDefEnum) == 0)
        return type;
    const TypeDescriptor* underlying = TypeByIndex(definition->element_type_index);
    return underlying != nullptr ? underlying : type;
}

// Maps one argument to the type that stands for it in shared code. A string becomes object; an int
// stays int; with primitive sharing enabled, bool becomes byte and char becomes uint16. When the
// replacement class is not available, the argument itself is kept.
const TypeDescriptor* SharedArgument(const TypeDescriptor* argument)
{
    if (argument == nullptr)
        return nullptr;
    const CoreLibraryClassTable& core = CoreClasses();
    if (TypeIsReference(argument))
        return ByValueOf(core.object_class, argument);
    const CodeGenOptions* options = GetCodeGenOptions();
    if (options != nullptr && options->enable_primitive_value_type_generic_sharing)
    {
        // Enums are unwrapped before the two tests below, so an enum stored as char also ends up
        // as uint16.
        argument = UnderlyingTypeOfEnum(argument);
        if (argument->type == kElementBoolean)
            argument = ByValueOf(core.byte_class, argument);
        else if (argument->type == kElementChar)
            argument = ByValueOf(core.uint16_class, argument);
    }
    // Instances that count as references have already returned as object, so this handles value
    // type instances. Their own arguments are shared recursively: a struct over string becomes the
    // same struct over object.
    if (argument->type == kElementGenericInst && argument->data.genericClass != nullptr)
    {
        const GenericClassRecord* genericClass = argument->data.genericClass;
        const GenericInstRecord* sharedArguments = SharedGenericInst(genericClass->context.class_inst);
        GenericClassRecord* sharedClass = GetGenericClass(genericClass->type_definition_index, sharedArguments);
        VmClassRecord* klass = sharedClass != nullptr ? GenericInstanceClass(sharedClass) : nullptr;
        return ByValueOf(klass, argument);
    }
    return argument;
}
} // namespace

void EnsureGenericMethodTable()
{
    if (__atomic_load_n(&s_TableBuilt, __ATOMIC_ACQUIRE))
        return;
    // Building makes method records, so it runs under the class lock, never under an interning lock.
    os::OsLock::AutoLock lock(GlobalClassLock());
    // Another thread may have finished the map while this one waited for the lock. If the metadata
    // cache is not initialized yet, the flag stays unset, so a later call tries again.
    if (__atomic_load_n(&s_TableBuilt, __ATOMIC_ACQUIRE) || !MetadataCacheIsInitialized())
        return;
    const MetadataRegistration* metadata = GetMetadataRegistration();
    if (metadata != nullptr && metadata->generic_method_table != nullptr)
    {
        for (int32_t i = 0; i < metadata->generic_method_table_count; ++i)
        {
            // The map stores the address of this entry, so the registration's array must outlive
            // the map.
            const GenericMethodTableEntry& entry = metadata->generic_method_table[i];
            const GenericMethodRecord* instance = GenericMethodForSpec(entry.method_spec_index);
            if (instance != nullptr)
                Table().insert({RealKey(instance), &entry});  // the first entry for an instance stays
        }
    }
    // Stored after the last insert: a reader that sees true must also see the whole map. It is set
    // even when the registration has no table, and lookups then simply miss.
    __atomic_store_n(&s_TableBuilt, true, __ATOMIC_RELEASE);
}

// Resets the flag so that the next lookup rebuilds the map. Since finds take no lock, none may run
// during this call. The keys are interned records, which is why the interning tables are cleared
// after this one.
void ClearGenericMethodTable()
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    Table().clear();
    __atomic_store_n(&s_TableBuilt, false, __ATOMIC_RELEASE);
}

// Keeps the length and order of the list and replaces each element through SharedArgument, which
// calls back here for nested instances. The result is interned like any other argument list.
const GenericInstRecord* SharedGenericInst(const GenericInstRecord* instance)
{
    if (instance == nullptr)
        return nullptr;
    std::vector<const TypeDescriptor*> shared(instance->type_argc);
    for (uint32_t i = 0; i < instance->type_argc; ++i)
        shared[i] = SharedArgument(instance->type_argv[i]);
    return InternGenericInstFromList(shared);
}

CorvanMethodPointer GenericMethodCode(const VmMethodRecord* definition, const GenericContext* context)
{
    const GenericMethodTableEntry* entry = FindEntry(definition, context);
    const CodeRegistration* code = GetCodeRegistration();
    if (entry == nullptr || code == nullptr || code->generic_method_pointers == nullptr)
        return nullptr;
    // The cast turns a negative index such as -1 into 4294967295, so the single upper bound test
    // rejects it too.
    const uint32_t index = static_cast<uint32_t>(entry->generic_method_pointer_index);
    return index < code->generic_method_pointers_count ? code->generic_method_pointers[index] : nullptr;
}

CorvanMethodPointer GenericMethodCallEntry(const VmMethodRecord* definition, const GenericContext* context)
{
    const GenericMethodTableEntry* entry = FindEntry(definition, context);
    const CodeRegistration* code = GetCodeRegistration();
    if (entry == nullptr || code == nullptr || code->generic_method_call_entries == nullptr)
        return nullptr;
    const uint32_t index = static_cast<uint32_t>(entry->generic_method_pointer_index);
    // Call entries use the method pointer's index and count, but each slot holds the address of a
    // pointer. The slot can be null, so it is tested before being read through.
    const CorvanMethodPointer* kept =
        index < code->generic_method_pointers_count ? code->generic_method_call_entries[index] : nullptr;
    return kept != nullptr ? *kept : nullptr;
}

CorvanInvoker GenericMethodInvoker(const VmMethodRecord* definition, const GenericContext* context)
{
    const GenericMethodTableEntry* entry = FindEntry(definition, context);
    const CodeRegistration* code = GetCodeRegistration();
    if (entry == nullptr || code == nullptr || code->invoker_pointers == nullptr)
        return nullptr;
    // Invokers have their own index and count in the entry, independent of the method pointer's.
    const uint32_t index = static_cast<uint32_t>(entry->invoker_index);
    return index < code->invoker_pointers_count ? code->invoker_pointers[index] : nullptr;
}
} // namespace corvan::vm
