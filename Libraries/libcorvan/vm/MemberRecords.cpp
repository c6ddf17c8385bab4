/*
 * Builds a method's full name, compares property signatures and finds fields and methods by name.
 * Signatures are compared through the index parameters that the accessor methods carry. The
 * lookups walk from the given class up through its parents and stop at the first match, so a
 * member of a derived class hides an inherited one of the same name.
 */
#include "Libraries/libcorvan/vm/MemberRecords.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// A property's index parameters: its getter's, or its setter's without the trailing value.
const VmParameterRecord* IndexParameters(const VmPropertyRecord* property, uint32_t* count)
{
    if (property->get != nullptr)
    {
        *count = property->get->parameter_count;
        return property->get->parameters;
    }
    // For a setter taking two indices and the value, the count is 2 over the same array. The test
    // for more than 0 keeps the unsigned subtraction from wrapping.
    if (property->set != nullptr && property->set->parameter_count > 0)
    {
        *count = property->set->parameter_count - 1u;
        return property->set->parameters;
    }
    *count = 0;
    return nullptr;
}
} // namespace

std::string MethodFullName(const VmMethodRecord* method)
{
    std::string text;
    if (method->declaring_class != nullptr)
        AppendTypeName(&text, method->declaring_class->byval_arg, kTypeNameFormatFullName, false);
    text.append("::");
    if (method->name != nullptr)
        text.append(method->name);
    return text;
}

bool PropertySignatureEquals(const VmPropertyRecord* a, const VmPropertyRecord* b)
{
    uint32_t aCount = 0;
    uint32_t bCount = 0;
    const VmParameterRecord* aParameters = IndexParameters(a, &aCount);
    const VmParameterRecord* bParameters = IndexParameters(b, &bCount);
    if (aCount != bCount)
        return false;
    // Settled before the arrays are looked at, because a property without index parameters may
    // have a null array and still matches.
    if (aCount == 0)
        return true;
    // Parameters not built yet cannot be compared; refuse rather than read through null.
    if (aParameters == nullptr || bParameters == nullptr)
        return false;
    for (uint32_t i = 0; i < aCount; ++i)
    {
        const TypeDescriptor* aType = aParameters[i].parameter_type;
        const TypeDescriptor* bType = bParameters[i].parameter_type;
        if (aType == nullptr || bType == nullptr)
            return false;
        // The by-reference bit is compared apart from the class, so parameters that resolve to one
        // class but differ in being passed by reference do not match.
        if (aType->byref != bType->byref || ClassFromType(aType) != ClassFromType(bType))
            return false;
    }
    return true;
}

VmFieldRecord* ClassFieldByName(VmClassRecord* klass, const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (; klass != nullptr; klass = klass->parent)
    {
        // A null iterator starts the enumeration at the first member, so the walk takes a fresh
        // one for each class in the chain.
        void* iterator = nullptr;
        while (VmFieldRecord* field = ClassNextField(klass, &iterator))
            if (field->name != nullptr && strcmp(field->name, name) == 0)
                return field;
    }
    return nullptr;
}

const VmMethodRecord* ClassMethodByName(VmClassRecord* klass, const char* name, int32_t parameterCount,
                                        uint16_t requiredFlags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    EnsureClassInitialized(klass);
    for (; klass != nullptr; klass = klass->parent)
    {
        void* iterator = nullptr;
        while (const VmMethodRecord* method = ClassNextMethod(klass, &iterator))
        {
            // The first-character test spares a strcmp call for names that differ at once; an
            // empty name still compares correctly.
            if (method->name == nullptr || method->name[0] != name[0] || strcmp(method->name, name) != 0)
                continue;
            if (parameterCount != -1 && method->parameter_count != parameterCount)
                continue;
            // Every required bit must be present and further bits do not matter, so a mask of 0
            // accepts any method.
            if ((method->flags & requiredFlags) != requiredFlags)
                continue;
            return method;
        }
    }
    return nullptr;
}
} // namespace corvan::vm
