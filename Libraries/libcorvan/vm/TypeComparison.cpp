/*
 * Provides a structural hash and a matching total order for type descriptors, so separately built
 * descriptors of the same type are treated as equal. Both walk pointer, vector and array elements
 * and generic arguments, and they must agree: whatever TypeCompare calls equal has to get the same
 * TypeHash. The reverse does not hold, so an equal hash still needs a comparison. The list hashes
 * fold TypeHash over a sequence of types.
 */
#include "Libraries/libcorvan/vm/TypeComparison.h"

namespace corvan::vm
{
namespace
{
constexpr uint64_t M = kTypeHashMultiplier;

// Sign-extends before the conversion, so -1 contributes 0xFFFFFFFFFFFFFFFF and not
// 0x00000000FFFFFFFF.
uint64_t SignedWidened(int32_t value)
{
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// Null either for a missing generic class or for one without class arguments; a non-null result
// therefore means that data.genericClass can be dereferenced.
const GenericInstRecord* ClassInstanceOf(const TypeDescriptor* type)
{
    return type->data.genericClass != nullptr ? type->data.genericClass->context.class_inst : nullptr;
}

// Compares instead of subtracting, since a difference such as -2147483648 - 1 would overflow.
int CompareSigned(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

template <typename T>
int CompareUnsigned(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A descriptor's hash without its element chain: pointers and vectors are unrolled by the caller.
uint64_t HashOfNonElementType(const TypeDescriptor* type)
{
    if (type == nullptr)
        return 0;
    const uint64_t h0 = static_cast<uint64_t>(type->type) * M + type->byref;
    switch (type->type)
    {
        case kElementValueType:
        case kElementClass:
            return h0 * M + SignedWidened(type->data.typeDefinitionIndex);
        case kElementGenericInst:
        {
            // Instances without arguments all compare equal, so they must share one hash whatever their definition.
            const GenericInstRecord* arguments = ClassInstanceOf(type);
            if (arguments == nullptr)
                return h0;
            uint64_t h = h0 * M + SignedWidened(type->data.genericClass->type_definition_index);
            for (uint32_t i = 0; i < arguments->type_argc; ++i)
                h = TypeHash(arguments->type_argv[i]) + h * M;
            return h;
        }
        case kElementArray:
        {
            // Arrays compare by rank, then element type: the hash must tell them apart the same way.
            const ArrayTypeRecord* shape = type->data.arrayType;
            if (shape == nullptr)
                return h0;
            return (h0 * M + shape->rank) * M + TypeHash(shape->element_type);
        }
        // Generic parameters end up here too: their index is left out of the hash, and TypeCompare
        // tells them apart.
        default:
            return h0;
    }
}
} // namespace

uint64_t TypeHash(const TypeDescriptor* type)
{
    // hash(t) = h0(t) * M + hash(element) unrolls to a sum over the element chain.
    uint64_t sum = 0;
    while (type != nullptr && (type->type == kElementPtr || type->type == kElementSzArray))
    {
        // Each link adds its own term whatever its depth. For a pointer to a pointer to T, with
        // both byref flags 0, the sum is 2 * (kElementPtr * M * M) + hash(T), modulo 2^64.
        sum += (static_cast<uint64_t>(type->type) * M + type->byref) * M;
        type = type->data.elementType;
    }
    return sum + HashOfNonElementType(type);
}

// Orders by null first, then kind, then byref (false before true), then the details of the kind.
// Element types are followed by looping; only generic arguments recurse.
int TypeCompare(const TypeDescriptor* a, const TypeDescriptor* b)
{
    for (;;)
    {
        if (a == b)
            return 0;
        if (a == nullptr || b == nullptr)
            return a == nullptr ? -1 : 1;
        if (a->type != b->type)
            return a->type < b->type ? -1 : 1;
        if (a->byref != b->byref)
            return a->byref ? 1 : -1;
        switch (a->type)
        {
            case kElementValueType:
            case kElementClass:
            case kElementVar:
            case kElementMVar:
                return CompareSigned(a->data.typeDefinitionIndex, b->data.typeDefinitionIndex);
            case kElementArray:
            {
                const ArrayTypeRecord* shapeA = a->data.arrayType;
                const ArrayTypeRecord* shapeB = b->data.arrayType;
                // Also covers two missing shapes, so the next test sees at most one null.
                if (shapeA == shapeB)
                    return 0;
                if (shapeA == nullptr || shapeB == nullptr)
                    return shapeA == nullptr ? -1 : 1;
                if (shapeA->rank != shapeB->rank)
                    return CompareUnsigned(shapeA->rank, shapeB->rank);
                a = shapeA->element_type;
                b = shapeB->element_type;
                continue;
            }
            case kElementPtr:
            case kElementSzArray:
                a = a->data.elementType;
                b = b->data.elementType;
                continue;
            case kElementGenericInst:
            {
                const GenericInstRecord* argumentsA = ClassInstanceOf(a);
                const GenericInstRecord* argumentsB = ClassInstanceOf(b);
                if (argumentsA == nullptr || argumentsB == nullptr)
                    return argumentsA == argumentsB ? 0 : (argumentsA != nullptr ? 1 : -1);
                // Argument count ranks ahead of definition: an instance with one argument sorts
                // before one with two, even if its definition index is higher. Equal counts also
                // let the loop below index both lists with one bound.
                if (argumentsA->type_argc != argumentsB->type_argc)
                    return CompareUnsigned(argumentsA->type_argc, argumentsB->type_argc);
                const int byDefinition = CompareSigned(a->data.genericClass->type_definition_index,
                                                       b->data.genericClass->type_definition_index);
                if (byDefinition != 0)
                    return byDefinition;
                for (uint32_t i = 0; i < argumentsA->type_argc; ++i)
                {
                    const int byArgument = TypeCompare(argumentsA->type_argv[i], argumentsB->type_argv[i]);
                    if (byArgument != 0)
                        return byArgument;
                }
                return 0;
            }
            // For the remaining kinds, kind and byref say everything, and both already match.
            default:
                return 0;
        }
    }
}

uint64_t GenericInstHash(const GenericInstRecord* list)
{
    if (list == nullptr)
        return 0;
    // Seeded with the count, unlike TypeListHash: for a single type with hash H this gives H + M,
    // the other gives H. The two results are not interchangeable for the same types.
    uint64_t h = list->type_argc;
    for (uint32_t i = 0; i < list->type_argc; ++i)
        h = TypeHash(list->type_argv[i]) + h * M;
    return h;
}

// Order matters: hashes A, B give B + A * M, while B, A give A + B * M. A null array hashes like
// an empty one, to 0, whatever the count.
uint64_t TypeListHash(const TypeDescriptor* const* types, uint32_t count)
{
    uint64_t h = 0;
    if (types == nullptr)
        return h;
    for (uint32_t i = 0; i < count; ++i)
        h = TypeHash(types[i]) + h * M;
    return h;
}
} // namespace corvan::vm
