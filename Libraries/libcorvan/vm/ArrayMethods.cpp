// The methods of array classes: the runtime-implemented constructors and accessors every array has, and for vectors
// the generic collection interface methods, implemented by System.Array's generic "InternalArray__" methods
// instantiated over each interface's element type.
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
// Method and implementation flags with the values ECMA-335 gives them.
constexpr uint16_t kMethodPublic = 0x0006;
constexpr uint16_t kMethodSpecialNames = 0x1800;  // SpecialName | RTSpecialName
constexpr uint16_t kImplInternalCall = 0x1000;
constexpr uint16_t kImplRuntime = 0x0003;
// A starting capacity, not a limit; the list grows if System.Array offers more methods.
constexpr size_t kGenericArrayMethodsReserved = 13;

// Ties a method of System.Array to the interface method it implements. One entry serves all array
// classes; the element type comes in when InterfaceImplementation instantiates it.
struct GenericArrayMethod
{
    // Interface name and method name, as in "System.Collections.Generic.IList`1.get_Item".
    std::string qualifiedName;
    const VmMethodRecord* arrayMethod;
    // Method of the open interface definition: it tells which interface the entry belongs to and
    // gives the slot within that interface.
    const VmMethodRecord* interfaceMethod;
};

// Built once under the class lock; read afterwards without it.
std::vector<GenericArrayMethod>& GenericArrayMethods()
{
    static std::vector<GenericArrayMethod> list;
    return list;
}

// Set once the list is complete. It is separate from the list being empty, so a call made before
// the core classes are known leaves it false and a later call can still build.
bool s_GenericArrayMethodsBuilt = false;

bool StartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The last method of `klass` named `name`.
const VmMethodRecord* LastMethodNamed(VmClassRecord* klass, const char* name)
{
    SetupClassMethods(klass);
    const VmMethodRecord* found = nullptr;
    for (uint16_t i = 0; i < klass->method_count; ++i)
    {
        const VmMethodRecord* method = klass->methods != nullptr ? klass->methods[i] : nullptr;
        // Names alone are compared, not parameters, and the search goes on after a hit, so the
        // last of several overloads wins.
        if (method != nullptr && method->name != nullptr && strcmp(method->name, name) == 0)
            found = method;
    }
    return found;
}

// Collects the methods of System.Array whose names carry the prefix and pairs each with its
// interface method by name. SetupArrayMethods calls it with the class lock held, which keeps two
// threads from filling the list together.
void BuildGenericArrayMethodList()
{
    if (__atomic_load_n(&s_GenericArrayMethodsBuilt, __ATOMIC_ACQUIRE))
        return;
    const CoreLibraryClassTable& core = CoreClasses();
    VmClassRecord* arrayClass = core.array_class;
    if (arrayClass == nullptr || core.generic_ilist_class == nullptr || core.generic_icollection_class == nullptr ||
        core.generic_ienumerable_class == nullptr)
        return;
    std::vector<GenericArrayMethod>& list = GenericArrayMethods();
    list.clear();
    list.reserve(kGenericArrayMethodsReserved);
    SetupClassMethods(arrayClass);
    static const char kPrefix[] = "InternalArray__";
    static const char kCollectionPrefix[] = "InternalArray__ICollection_";
    static const char kEnumerablePrefix[] = "InternalArray__IEnumerable_";
    for (uint16_t i = 0; i < arrayClass->method_count; ++i)
    {
        const VmMethodRecord* method = arrayClass->methods != nullptr ? arrayClass->methods[i] : nullptr;
        if (method == nullptr || method->name == nullptr || !StartsWith(method->name, kPrefix))
            continue;
        // IList is the default because its methods carry just the plain prefix. The longer
        // prefixes begin with that same text, so they are tested afterwards and override it:
        // "InternalArray__ICollection_Add" becomes "Add" of ICollection, and
        // "InternalArray__get_Item" becomes "get_Item" of IList.
        VmClassRecord* interface = core.generic_ilist_class;
        const char* bareName = method->name + strlen(kPrefix);
        const char* qualifier = "System.Collections.Generic.IList`1.";
        if (StartsWith(method->name, kCollectionPrefix))
        {
            interface = core.generic_icollection_class;
            bareName = method->name + strlen(kCollectionPrefix);
            qualifier = "System.Collections.Generic.ICollection`1.";
        }
        else if (StartsWith(method->name, kEnumerablePrefix))
        {
            interface = core.generic_ienumerable_class;
            bareName = method->name + strlen(kEnumerablePrefix);
            qualifier = "System.Collections.Generic.IEnumerable`1.";
        }
        // A method without an interface counterpart is left out.
        if (const VmMethodRecord* interfaceMethod = LastMethodNamed(interface, bareName))
            list.push_back({std::string(qualifier) + bareName, method, interfaceMethod});
    }
    // Stored after the last entry with release order, so a thread that sees true also sees the
    // whole list.
    __atomic_store_n(&s_GenericArrayMethodsBuilt, true, __ATOMIC_RELEASE);
}

// Compares type definition indexes because the entry names the open interface, while the array's
// pairs name instances such as IList over String; both share one definition.
bool BelongsTo(const VmMethodRecord* method, int32_t typeDefinitionIndex)
{
    return method->declaring_class != nullptr && TypeDefinitionIndexOfClass(method->declaring_class) == typeDefinitionIndex;
}

// Method records need their own copy of the name, since ClearGenericArrayMethodList destroys the
// strings in the list. The size includes the terminator.
char* OwnedCopy(const std::string& text)
{
    auto* copy = static_cast<char*>(MetadataMalloc(text.size() + 1));
    if (copy != nullptr)
        memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The implementation of `entry` on `arrayClass` for the interface instance over `elementArguments`.
VmMethodRecord* InterfaceImplementation(VmClassRecord* arrayClass, const GenericArrayMethod& entry,
                                        const GenericInstRecord* elementArguments)
{
    auto* record = static_cast<VmMethodRecord*>(MetadataCalloc(1, sizeof(VmMethodRecord)));
    char* name = OwnedCopy(entry.qualifiedName);
    if (record == nullptr || name == nullptr)
        return nullptr;
    const VmMethodRecord* source = entry.arrayMethod;
    // A generic method is instantiated with the interface's element type, so IList over String
    // uses get_Item over String. The class arguments are null because System.Array itself is not
    // generic. A method that is not generic is used as it is for all element types.
    if (entry.arrayMethod->is_generic)
    {
        const GenericMethodRecord* instance = InternGenericMethod(entry.arrayMethod, nullptr, elementArguments);
        const VmMethodRecord* inflated = GetInflatedMethod(instance);
        if (inflated == nullptr)
            return nullptr;
        source = inflated;
        record->is_inflated = 1;
        record->generic_method = instance;
        record->rgctx_data = inflated->rgctx_data;
    }
    record->name = name;
    record->declaring_class = arrayClass;
    // This is the slot of the System.Array method, not the place in the array's vtable;
    // SetupArrayMethods works that out from the interface offset.
    record->slot = source->slot;
    record->parameter_count = source->parameter_count;
    record->parameters = source->parameters;
    record->return_type = source->return_type;
    record->code = source->code;
    record->call_entry = source->call_entry;
    record->invoker = source->invoker;
    return record;
}
} // namespace

const VmMethodRecord* CreateArrayMethod(VmClassRecord* arrayClass, const char* name, const TypeDescriptor* returnType,
                                        uint32_t parameterCount, const TypeDescriptor* const* parameterTypes)
{
    // The record stores the parameter count in 8 bits. The longest list made here is 2 × 32 = 64,
    // for the second constructor at the highest rank.
    if (parameterCount > UINT8_MAX)
        return nullptr;
    auto* method = static_cast<VmMethodRecord*>(MetadataCalloc(1, sizeof(VmMethodRecord)));
    auto* parameters = static_cast<VmParameterRecord*>(
        MetadataCalloc(parameterCount == 0 ? 1 : parameterCount, sizeof(VmParameterRecord)));
    if (method == nullptr || parameters == nullptr)
        return nullptr;
    const bool constructor = strcmp(name, ".ctor") == 0;
    // The name and the type descriptors are kept as pointers and must outlive the record. The
    // parameterTypes array itself is read just during the call, so the caller may reuse it.
    method->name = name;
    method->return_type = returnType;
    method->declaring_class = arrayClass;
    method->flags = static_cast<uint16_t>(kMethodPublic | (constructor ? kMethodSpecialNames : 0));
    method->iflags = static_cast<uint16_t>(kImplInternalCall | (constructor ? 0 : kImplRuntime));
    // These methods take no part in virtual dispatch, so they get no vtable slot.
    method->slot = kNoVTableSlot;
    method->parameter_count = static_cast<uint8_t>(parameterCount);
    for (uint32_t i = 0; i < parameterCount; ++i)
    {
        parameters[i].position = static_cast<int32_t>(i);
        parameters[i].parameter_type = parameterTypes[i];
    }
    method->parameters = parameters;
    return method;
}

// Makes the accessors first and then the interface methods, for which the offset pairs must be in
// place. An early return leaves `methods` null, so a later call starts over.
void SetupArrayMethods(VmClassRecord* arrayClass)
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    // Tested under the lock, so a thread that waited for another one's set-up finds the finished
    // table and leaves it alone.
    if (arrayClass->methods != nullptr)
        return;
    const CoreLibraryClassTable& core = CoreClasses();
    VmClassRecord* element = arrayClass->element_class;
    if (element == nullptr || core.int32_class == nullptr || core.void_class == nullptr)
        return;
    BuildGenericArrayMethodList();
    const std::vector<GenericArrayMethod>& list = GenericArrayMethods();
    const uint32_t rank = arrayClass->rank;

    // Interface methods: one per list entry and generic interface instance among the pairs.
    uint32_t interfaceMethodCount = 0;
    // The first pass just counts, so the table can be allocated once. Interfaces that are not
    // generic are skipped here and below, and keep the slots copied from System.Array.
    for (uint16_t p = 0; p < arrayClass->iface_offset_count; ++p)
    {
        const VmClassRecord* interface = arrayClass->iface_offsets[p].interface_class;
        if (interface == nullptr || interface->generic_class == nullptr)
            continue;
        for (const GenericArrayMethod& entry : list)
            interfaceMethodCount += BelongsTo(entry.interfaceMethod, interface->generic_class->type_definition_index);
    }
    // The 4 are one constructor, Set, Address and Get; from rank 2 on there is a second
    // constructor. A vector with two convertible types and 13 list entries gets 4 + 2 × 13 = 30.
    const uint32_t methodCount = 4 + (rank > 1 ? 1 : 0) + interfaceMethodCount;
    if (methodCount > UINT16_MAX)
    {
        fprintf(stderr, "The array class %s would have %u methods, more than a class can hold.\n", arrayClass->name,
                methodCount);
        return;
    }
    auto** methods = static_cast<const VmMethodRecord**>(MetadataCalloc(methodCount, sizeof(VmMethodRecord*)));
    // Sized for the longest parameter list at any rank: 2 × rank for the second constructor, or
    // rank + 1 for Set. Every entry starts as Int32.
    std::vector<const TypeDescriptor*> indexes(2 * rank + 1, core.int32_class->byval_arg);
    if (methods == nullptr)
        return;
    const TypeDescriptor* voidType = core.void_class->byval_arg;
    uint32_t made = 0;
    methods[made++] = CreateArrayMethod(arrayClass, ".ctor", voidType, rank, indexes.data());
    // The longer constructor takes a lower bound and a length for each dimension, so Int32[,] has
    // one with two parameters and one with four.
    if (rank >= 2)
        methods[made++] = CreateArrayMethod(arrayClass, ".ctor", voidType, 2 * rank, indexes.data());
    // Must follow the second constructor, which reads this entry as Int32. From here on it is the
    // value parameter of Set; Address and Get read just the entries before it.
    indexes[rank] = element->byval_arg;
    methods[made++] = CreateArrayMethod(arrayClass, "Set", voidType, rank + 1, indexes.data());
    // Address returns the by-reference form of the element type, while Get returns the element by
    // value.
    methods[made++] = CreateArrayMethod(arrayClass, "Address", element->this_arg, rank, indexes.data());
    methods[made++] = CreateArrayMethod(arrayClass, "Get", element->byval_arg, rank, indexes.data());

    for (uint16_t p = 0; p < arrayClass->iface_offset_count; ++p)
    {
        const VmInterfaceOffset& pair = arrayClass->iface_offsets[p];
        const VmClassRecord* interface = pair.interface_class;
        if (interface == nullptr || interface->generic_class == nullptr)
            continue;
        const GenericClassRecord* genericClass = interface->generic_class;
        const GenericInstRecord* arguments = genericClass->context.class_inst;
        if (arguments == nullptr || arguments->type_argc == 0)
            continue;
        // The interface's single type argument becomes the type argument of the System.Array
        // method.
        const GenericInstRecord* elementArguments = InternGenericInst(arguments->type_argv, 1);
        for (const GenericArrayMethod& entry : list)
        {
            if (!BelongsTo(entry.interfaceMethod, genericClass->type_definition_index))
                continue;
            VmMethodRecord* method = InterfaceImplementation(arrayClass, entry, elementArguments);
            // A skipped method does not advance `made`, so the table has no gap and method_count
            // gives the entries actually used.
            if (method == nullptr || made >= methodCount)
                continue;
            methods[made++] = method;
            // The interface's first slot plus the method's place within it: an interface at offset
            // 23 and a method with slot 2 give slot 25.
            const uint32_t slot = static_cast<uint32_t>(pair.offset) + entry.interfaceMethod->slot;
            // The vtable is a fixed block behind the class record, so a slot outside it must not
            // be written; the method still stays in the table.
            if (pair.offset >= 0 && slot < arrayClass->vtable_count)
                arrayClass->vtable[slot] = {method->code, method};
        }
    }
    arrayClass->method_count = static_cast<uint16_t>(made);
    // Published last with release order, so a thread that loads the table with acquire order also
    // sees method_count and the vtable entries.
    __atomic_store_n(&arrayClass->methods, methods, __ATOMIC_RELEASE);
}

void ClearGenericArrayMethodList()
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    GenericArrayMethods().clear();
    // Resetting the flag makes the next SetupArrayMethods build the list from the System.Array
    // known by then; with the flag still true it would work with an empty list.
    __atomic_store_n(&s_GenericArrayMethodsBuilt, false, __ATOMIC_RELEASE);
}
} // namespace corvan::vm
