// Bodies of VelmoEngine.Analytics.TrackedField and TrackedFieldList: one tracked value (a member path on an object,
// or a fixed value) and the list a tracker sends.
#include "VelmoEngine.Analytics.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstring>
#include <string>

using namespace corvan::vm;

namespace
{
using Field = VelmoEngine_Analytics_TrackedField;
using FieldList = VelmoEngine_Analytics_TrackedFieldList;

// Reads a tracked value, either from a stored literal or by following a dotted member path from a
// target object, and hashes the names in a field list. GetValue cuts the path into names and
// passes them one at a time to MemberValue, which tries an instance field first and a property
// getter second; each result is the object on which the next name is looked up. The list's hash
// depends on the parameter names and their order, not on targets or values, and BuildParameters
// compares it between builds to decide when to clear old entries.
constexpr uint16_t kFieldStatic = 0x10;

// Type.GetField(name) on the runtime type: an instance field of the class or of a base class.
const VmFieldRecord* InstanceField(VmClassRecord* klass, const char* name)
{
    // The walk starts at the runtime class and climbs, so the most derived match is taken. A
    // static field of that name does not end the search, which goes on with the parent.
    for (VmClassRecord* at = klass; at != nullptr; at = at->parent)
    {
        const VmFieldRecord* field = EmbedApiClassGetFieldFromName(at, name);
        if (field != nullptr && (EmbedApiFieldGetFlags(field) & kFieldStatic) == 0)
            return field;
    }
    return nullptr;
}

// Type.GetProperty(name)'s getter: the parameterless instance get_<name> of the class or of a base class.
const VmMethodRecord* PropertyGetter(VmClassRecord* klass, const char* name)
{
    const std::string getter = std::string("get_") + name;
    for (VmClassRecord* at = klass; at != nullptr; at = at->parent)
    {
        // The iterator marks a position within one class's methods, so it starts again at null for
        // each class in the chain.
        void* iterator = nullptr;
        while (const VmMethodRecord* method = EmbedApiClassGetMethods(at, &iterator))
            if (EmbedApiMethodIsInstance(method) && EmbedApiMethodGetParamCount(method) == 0 && getter == EmbedApiMethodGetName(method))
                return method;
    }
    return nullptr;
}

// field.GetValue(current) ?? property.GetValue(current, null); a missing member or a null object raises
// NullReferenceException, as the reflection calls on null would.
CorvanObject* MemberValue(CorvanObject* current, const char* name)
{
    // A path breaks here when the target is null or an earlier name in it gave null.
    CodegenNullCheck(current);
    if (const VmFieldRecord* field = InstanceField(current->klass, name))
    {
        auto* at = reinterpret_cast<uint8_t*>(current) + EmbedApiFieldGetOffset(field);
        VmClassRecord* type = EmbedApiTypeGetElementOrClass(EmbedApiFieldGetType(field));
        // A value type lies inside the object as plain bytes and must be boxed before a further
        // name can be looked up on it; a reference field already holds an object pointer.
        if (type != nullptr && type->valuetype)
            return EmbedApiBoxValue(type, at);
        return *reinterpret_cast<CorvanObject**>(at);
    }
    const VmMethodRecord* getter = PropertyGetter(current->klass, name);
    CodegenNullCheck(getter);
    CorvanObject* exception = nullptr;
    CorvanObject* value = EmbedApiRuntimeInvoke(EmbedApiResolveVirtualMethod(current, getter), current, nullptr, &exception);
    // The invoke reports a managed exception through the out pointer, so it is raised again here;
    // otherwise a getter that failed would pass for one that returned.
    if (exception != nullptr)
        CodegenRaiseException(exception);
    return value;
}
} // namespace

// Name is both the suffix of the two functions and the struct member they reach, so an entry must
// spell the field exactly. The receiver is checked, the stored value is not.
#define VELMO_TRACKED_FIELD_ACCESSORS(Name, Type)                                                                      \
    Type VelmoEngine_Analytics_TrackedField_get_##Name(Field* receiver, const VmMethodRecord*)                        \
    {                                                                                                                  \
        return CodegenNullCheck(receiver)->Name;                                                                       \
    }                                                                                                                  \
    void VelmoEngine_Analytics_TrackedField_set_##Name(Field* receiver, Type value, const VmMethodRecord*)            \
    {                                                                                                                  \
        CodegenNullCheck(receiver)->Name = value;                                                                      \
    }
VELMO_TRACKED_FIELD_ACCESSORS(parameterName, ManagedStringHeader*)
VELMO_TRACKED_FIELD_ACCESSORS(target, VelmoEngine_Object*)
VELMO_TRACKED_FIELD_ACCESSORS(memberPath, ManagedStringHeader*)
VELMO_TRACKED_FIELD_ACCESSORS(typeName, ManagedStringHeader*)
VELMO_TRACKED_FIELD_ACCESSORS(useLiteral, bool)
VELMO_TRACKED_FIELD_ACCESSORS(literalValue, CorvanObject*)
#undef VELMO_TRACKED_FIELD_ACCESSORS

// if (useLiteral) return literalValue;
// object current = target; foreach (var name in memberPath.Split('.')) current = <field or property of current>;
CorvanObject* VelmoEngine_Analytics_TrackedField_GetValue(Field* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    // The literal is returned before target and memberPath are looked at, so both may be null for
    // such a field.
    if (receiver->useLiteral)
        return receiver->literalValue;
    CorvanObject* current = receiver->target != nullptr ? &receiver->target->object : nullptr;
    const std::string path = StringToUtf8(CodegenNullCheck(receiver->memberPath));
    size_t start = 0;
    while (true)
    {
        // For "transform.position.x" the first dot is at 9, giving "transform"; start becomes 10,
        // the next dot is at 18, giving "position"; from 19 no dot is left, so "x" is the last
        // name and its value, possibly null, is the result.
        const size_t dot = path.find('.', start);
        current = MemberValue(current, path.substr(start, dot == std::string::npos ? std::string::npos : dot - start).c_str());
        if (dot == std::string::npos)
            return current;
        start = dot + 1;
    }
}

System_Collections_Generic_List_1_VelmoEngine_Analytics_TrackedField* VelmoEngine_Analytics_TrackedFieldList_get_fields(FieldList* receiver,
                                                                                                                      const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->fields;
}

void VelmoEngine_Analytics_TrackedFieldList_set_fields(FieldList* receiver, System_Collections_Generic_List_1_VelmoEngine_Analytics_TrackedField* value,
                                                       const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->fields = value;
}

// int hash = 17; foreach (var field in fields) hash = hash * 23 + field.parameterName.GetHashCode(); return hash;
int32_t VelmoEngine_Analytics_TrackedFieldList_GetHashCode(FieldList* receiver, const VmMethodRecord*)
{
    auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(CodegenNullCheck(CodegenNullCheck(receiver)->fields));
    int32_t hash = 17;
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(list, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* field = reinterpret_cast<Field*>(CodegenNullCheck(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr)));
        const int32_t nameHash = System_Object_GetHashCode_Virtual(reinterpret_cast<System_Object*>(CodegenNullCheck(field->parameterName)));
        // The arithmetic wraps on overflow, as unchecked managed int arithmetic does. An empty
        // list gives 17 and one name with hash h gives 17 * 23 + h = 391 + h; multiplying before
        // adding makes the order of the names count.
        hash = WrappingAdd(WrappingMultiply(hash, 23), nameHash);
    }
    return hash;
}
