// Structural hashes and equalities of argument lists, generic contexts, generic class records and generic method
// records, built on the type descriptor hash and order.
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

namespace corvan::vm
{
namespace
{
constexpr uint64_t M = kTypeHashMultiplier;

// Widens through int64_t so the sign is kept: -1 becomes 0xFFFFFFFFFFFFFFFF, not
// 0x00000000FFFFFFFF.
uint64_t SignedWidened(int32_t value)
{
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}
} // namespace

bool TypeListEquals(const TypeDescriptor* const* a, uint32_t aCount, const TypeDescriptor* const* b, uint32_t bCount)
{
    if (aCount != bCount)
        return false;
    // Identical pointers prove equality only because the counts were compared first.
    if (a == b)
        return true;
    // The counts are equal here, so a null list matches a non-null one only when both are empty.
    if (a == nullptr || b == nullptr)
        return aCount == 0;
    for (uint32_t i = 0; i < aCount; ++i)
        if (!TypeEquals(a[i], b[i]))
            return false;
    return true;
}

bool GenericInstEquals(const GenericInstRecord* a, const GenericInstRecord* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return TypeListEquals(a->type_argv, a->type_argc, b->type_argv, b->type_argc);
}

uint64_t GenericContextHash(const GenericContext* context)
{
    if (context == nullptr)
        return 0;
    // Only the class part is multiplied, so the same list used as class arguments or as method
    // arguments normally hashes differently. A missing list adds 0.
    const uint64_t classPart = context->class_inst != nullptr ? GenericInstHash(context->class_inst) * M : 0;
    const uint64_t methodPart = context->method_inst != nullptr ? GenericInstHash(context->method_inst) : 0;
    return classPart + methodPart;
}

bool GenericContextEquals(const GenericContext* a, const GenericContext* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return GenericInstEquals(a->class_inst, b->class_inst) && GenericInstEquals(a->method_inst, b->method_inst);
}

uint64_t GenericClassHash(const GenericClassRecord* record)
{
    if (record == nullptr)
        return 0;
    return SignedWidened(record->type_definition_index) * M + GenericContextHash(&record->context);
}

bool GenericClassEquals(const GenericClassRecord* a, const GenericClassRecord* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->type_definition_index == b->type_definition_index &&
           GenericInstEquals(a->context.class_inst, b->context.class_inst);
}

// The token only spreads the buckets. Definitions that share a token are still separate keys,
// because GenericMethodEquals compares the definition pointers. A null record hashes to 0 and
// equals only another null.
uint64_t GenericMethodHash(const GenericMethodRecord* record)
{
    if (record == nullptr)
        return 0;
    const uint64_t token = record->method_definition != nullptr ? record->method_definition->token : 0;
    return token * M + GenericContextHash(&record->context);
}

bool GenericMethodEquals(const GenericMethodRecord* a, const GenericMethodRecord* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    // Definitions are compared by address, so both records must refer to the same definition
    // record, while the contexts may be separate copies with equal arguments.
    return a->method_definition == b->method_definition && GenericContextEquals(&a->context, &b->context);
}
} // namespace corvan::vm
