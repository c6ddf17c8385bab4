// Substituting type arguments into type descriptors, parameter lists, generic method references and runtime
// generic context tables. Everything made here comes from the metadata pool and lives for the runtime.
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/GenericClassSet.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <algorithm>
#include <vector>

namespace corvan::vm
{
namespace
{
// Tells InflateRuntimeGenericContext what an entry's data index refers to and what its slot will
// hold. Any other kind leaves the slot null.
enum RgctxEntryKind : int32_t
{
    kRgctxType = 1,
    kRgctxClass = 2,
    kRgctxMethod = 3,
};

// The general pool has no lock of its own: its users hold the (recursive) class lock.
void* PoolCalloc(size_t count, size_t size)
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    return MetadataCalloc(count, size);
}

// A shallow copy: the data union still points at the source's element, shape or generic class, so
// a caller that inflates one of these has to replace the pointer in the copy. Null when the pool
// gives no memory.
TypeDescriptor* CopyOf(const TypeDescriptor* type)
{
    auto* copy = static_cast<TypeDescriptor*>(PoolCalloc(1, sizeof(TypeDescriptor)));
    if (copy != nullptr)
        *copy = *type;
    return copy;
}

// The parameter's number is its position in the argument list. With two arguments, number 1 gives
// type_argv[1], while number 2 is out of range and gives null, as does a missing list or parameter
// record.
const TypeDescriptor* ArgumentOf(const GenericInstRecord* instance, const TypeDescriptor* parameterType)
{
    const GenericParameterRecord* parameter = GenericParameterByIndex(parameterType->data.genericParameterIndex);
    if (instance == nullptr || parameter == nullptr || parameter->num >= instance->type_argc)
        return nullptr;
    return instance->type_argv[parameter->num];
}

// The argument in place of a type or method parameter, keeping the use's by-reference flag and attribute bits.
const TypeDescriptor* SubstituteParameter(const TypeDescriptor* type, const GenericInstRecord* instance)
{
    const TypeDescriptor* argument = ArgumentOf(instance, type);
    // A parameter that the context cannot bind stays itself rather than turning into a wrong type.
    if (argument == nullptr)
        return type;
    // The argument's descriptor is shared with the list it came from, so the use's flags go into a
    // copy. For a by-reference T bound to int, the result is a new int descriptor with byref set,
    // and the int in the list stays as it was.
    TypeDescriptor* result = CopyOf(argument);
    if (result == nullptr)
        return type;
    result->byref = type->byref;
    result->attrs = type->attrs;
    return result;
}

// Inflates every argument of `instance` and interns the list; null stays null.
const GenericInstRecord* InflateInstance(const GenericInstRecord* instance, const GenericContext* context)
{
    // Null means that there are no arguments of this sort at all. An empty list is different: it
    // goes through the interning and comes back as a record with no arguments.
    if (instance == nullptr)
        return nullptr;
    std::vector<const TypeDescriptor*> arguments(instance->type_argc);
    for (uint32_t i = 0; i < instance->type_argc; ++i)
        arguments[i] = InflateType(instance->type_argv[i], context);
    // The vector is only scratch space, since the interning copies the pointers before it keeps
    // them.
    return InternGenericInstFromList(arguments);
}
} // namespace

// Walks the descriptor recursively. Types without parts to substitute come back as the same
// pointer, but arrays and generic instances are copied even if they contain no parameter, so a new
// address does not mean a different type. When memory runs out at some level, the descriptor of
// that level is returned uninflated rather than null.
const TypeDescriptor* InflateType(const TypeDescriptor* type, const GenericContext* context)
{
    if (type == nullptr || context == nullptr)
        return type;
    switch (type->type)
    {
        case kElementVar:
            return SubstituteParameter(type, context->class_inst);
        case kElementMVar:
            // With class arguments only, a method parameter stays open and can still be bound by a
            // later call that has the method arguments.
            return context->method_inst != nullptr ? SubstituteParameter(type, context->method_inst) : type;
        case kElementArray:
        {
            const ArrayTypeRecord* shape = type->data.arrayType;
            if (shape == nullptr)
                return type;
            // The shape is a record of its own that the source descriptor keeps using, so it is
            // copied as well. Only the element type changes; the other fields of the shape carry
            // over.
            auto* inflatedShape = static_cast<ArrayTypeRecord*>(PoolCalloc(1, sizeof(ArrayTypeRecord)));
            TypeDescriptor* result = inflatedShape != nullptr ? CopyOf(type) : nullptr;
            if (result == nullptr)
                return type;
            *inflatedShape = *shape;
            inflatedShape->element_type = InflateType(shape->element_type, context);
            result->data.arrayType = inflatedShape;
            return result;
        }
        case kElementSzArray:
        {
            // The element is inflated first and then hung into a copy of the array descriptor: T[]
            // with T bound to int becomes int[], and T[][] recurses once more.
            const TypeDescriptor* element = InflateType(type->data.elementType, context);
            TypeDescriptor* result = CopyOf(type);
            if (result == nullptr)
                return type;
            result->data.elementType = element;
            return result;
        }
        case kElementGenericInst:
        {
            const GenericClassRecord* genericClass = type->data.genericClass;
            if (genericClass == nullptr)
                return type;
            // Arguments may be generic instances themselves, so this recurses through
            // InflateInstance: for Dictionary<K, List<V>>, List<V> is inflated before the outer
            // list is interned. The class record then comes from the shared set, so equal
            // instances get the same one.
            const GenericInstRecord* arguments = InflateInstance(genericClass->context.class_inst, context);
            GenericClassRecord* inflatedClass = GetGenericClass(genericClass->type_definition_index, arguments);
            TypeDescriptor* result = inflatedClass != nullptr ? CopyOf(type) : nullptr;
            if (result == nullptr)
                return type;
            result->data.genericClass = inflatedClass;
            return result;
        }
        default:
            return type;
    }
}

// Null stands both for an empty parameter list and for a failed allocation.
VmParameterRecord* InflateParameters(const VmParameterRecord* parameters, uint32_t count, const GenericContext* context)
{
    if (parameters == nullptr || count == 0)
        return nullptr;
    auto* inflated = static_cast<VmParameterRecord*>(PoolCalloc(count, sizeof(VmParameterRecord)));
    if (inflated == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        inflated[i].name = parameters[i].name;
        inflated[i].position = parameters[i].position;
        inflated[i].token = parameters[i].token;
        // No custom attributes: an instance's parameters report none.
        inflated[i].parameter_type = InflateType(parameters[i].parameter_type, context);
    }
    return inflated;
}

GenericClassRecord* GetGenericClass(int32_t typeDefinitionIndex, const GenericInstRecord* classInst)
{
    return FindOrCreateGenericClass(typeDefinitionIndex, classInst);
}

GenericClassRecord* GetGenericClass(const VmClassRecord* definition, const GenericInstRecord* classInst)
{
    if (definition == nullptr)
        return nullptr;
    // A member of an instance names its class; the set is keyed by the generic type definition.
    const int32_t index = definition->generic_class != nullptr ? definition->generic_class->type_definition_index
                                                                : TypeDefinitionIndexOfClass(definition);
    // A class without a type definition index has no key in the set, so it gives null.
    return index != kNoIndex ? GetGenericClass(index, classInst) : nullptr;
}

uint32_t GenericNestingDepth(const GenericInstRecord* list)
{
    if (list == nullptr)
        return 0;
    uint32_t depth = 0;
    for (uint32_t i = 0; i < list->type_argc; ++i)
    {
        const TypeDescriptor* argument = list->type_argv[i];
        if (argument == nullptr || argument->type != kElementGenericInst || argument->data.genericClass == nullptr)
            continue;
        const GenericContext& inner = argument->data.genericClass->context;
        depth += 1 + std::max(GenericNestingDepth(inner.class_inst), GenericNestingDepth(inner.method_inst));
    }
    return depth;
}

const GenericMethodRecord* InflateGenericMethod(const GenericMethodRecord* method, const GenericContext* context)
{
    if (method == nullptr)
        return nullptr;
    const GenericInstRecord* classInst = InflateInstance(method->context.class_inst, context);
    const GenericInstRecord* methodInst = InflateInstance(method->context.method_inst, context);
    // Checked before the method reference is interned, so a refused instance leaves no method
    // record behind. A depth of exactly 8 passes and 9 is refused, which stops generic code that
    // keeps wrapping its own argument from expanding without end.
    if (GenericNestingDepth(classInst) > kMaximumGenericNestingDepth ||
        GenericNestingDepth(methodInst) > kMaximumGenericNestingDepth)
        return nullptr;
    return InternGenericMethod(method->method_definition, classInst, methodInst);
}

void** InflateRuntimeGenericContext(int32_t firstEntry, int32_t count, const GenericContext* context)
{
    if (firstEntry == kNoIndex)
        return nullptr;
    if (count < 0)
        count = 0;
    // An empty table still gets one slot, so that its pointer differs from the null that means no
    // table.
    auto** table = static_cast<void**>(PoolCalloc(count > 0 ? static_cast<size_t>(count) : 1, sizeof(void*)));
    if (table == nullptr)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        // Slots count from 0 whatever the first entry is: with firstEntry 10 and count 3, entries
        // 10 to 12 fill slots 0 to 2. A missing entry leaves its slot null, and the later ones
        // keep their positions.
        const RgctxDefinitionRecord* entry = RgctxEntryByIndex(firstEntry + i);
        if (entry == nullptr)
            continue;
        switch (entry->kind)
        {
            case kRgctxType:
                table[i] = const_cast<TypeDescriptor*>(InflateType(TypeByIndex(entry->data), context));
                break;
            case kRgctxClass:
            {
                const TypeDescriptor* type = InflateType(TypeByIndex(entry->data), context);
                // InflateType passes a null descriptor through, so a type index without a
                // descriptor ends as a null slot.
                table[i] = type != nullptr ? ClassFromType(type) : nullptr;
                break;
            }
            case kRgctxMethod:
                // Stays null when the nesting limit refuses the instance.
                table[i] = const_cast<VmMethodRecord*>(
                    GetInflatedMethod(InflateGenericMethod(GenericMethodForSpec(entry->data), context)));
                break;
            default:
                break;
        }
    }
    return table;
}
} // namespace corvan::vm
