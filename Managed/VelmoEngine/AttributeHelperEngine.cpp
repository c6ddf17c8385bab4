// Method bodies of the engine's attribute classes and of AttributeHelperEngine, which the engine asks about a script
// class: whether it may stand only once on a game object, which components it requires, whether it runs in edit
// mode and its default execution order. The walks over base classes stop at null and at ZiviDozavadod, which is
// never examined; attributes are read without inheritance except the execution order's.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <vector>

using corvan::vm::AsBase;
using corvan::vm::AsObject;  // null stays null: the slots of a requirement may be empty

namespace
{
System_Type* TypeObjectOf(VmClassRecord* klass)
{
    return reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(klass->byval_arg));
}

System_Reflection_MemberInfo* AsMember(System_Type* type)
{
    return AsBase<System_Reflection_MemberInfo>(type);
}

// Type objects are made once per type, so one type is one object.
bool IsStop(System_Type* type, System_Type* stop)
{
    return type == nullptr || type == stop;
}

System_Type* BaseOf(System_Type* type)
{
    return System_Type_get_BaseType(type, nullptr);
}

// The type or one of its base classes below `stop` carries the attribute (read without inheritance).
bool AnyBelowCarries(System_Type* type, System_Type* stop, System_Type* attribute)
{
    for (; !IsStop(type, stop); type = BaseOf(type))
        if (System_Reflection_MemberInfo_IsDefined(AsMember(type), attribute, false, nullptr))
            return true;
    return false;
}
} // namespace

void VelmoEngine_DefaultExecutionOrder_ctor(VelmoEngine_DefaultExecutionOrder* receiver, int32_t order,
                                            const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->executionOrder = order;
}

int32_t VelmoEngine_DefaultExecutionOrder_get_order(VelmoEngine_DefaultExecutionOrder* receiver, const VmMethodRecord*)
{
    return receiver->executionOrder;
}

void VelmoEngine_RequiresComponentsAttribute_ctor_One(VelmoEngine_RequiresComponentsAttribute* receiver,
                                                      System_Type* requiredComponent, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->requiredType0 = requiredComponent;
}

void VelmoEngine_RequiresComponentsAttribute_ctor_Two(VelmoEngine_RequiresComponentsAttribute* receiver,
                                                      System_Type* requiredComponent, System_Type* requiredComponent2,
                                                      const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->requiredType0 = requiredComponent;
    receiver->requiredType1 = requiredComponent2;
}

void VelmoEngine_EngineApiVersionAttribute_ctor(VelmoEngine_EngineApiVersionAttribute* receiver,
                                                ManagedStringHeader* version, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->versionText = version;
}

ManagedStringHeader* VelmoEngine_EngineApiVersionAttribute_get_Version(VelmoEngine_EngineApiVersionAttribute* receiver,
                                                                       const VmMethodRecord*)
{
    return receiver->versionText;
}

void VelmoEngine_Serialization_FormerlySerializedAsAttribute_ctor(VelmoEngine_Serialization_FormerlySerializedAsAttribute* receiver,
                                                                  ManagedStringHeader* previousName, const VmMethodRecord*)
{
    System_Attribute_ctor(AsBase<System_Attribute>(receiver), nullptr);
    receiver->previousName = previousName;
}

ManagedStringHeader* VelmoEngine_Serialization_FormerlySerializedAsAttribute_get_previousName(
    VelmoEngine_Serialization_FormerlySerializedAsAttribute* receiver, const VmMethodRecord*)
{
    return receiver->previousName;
}

// The class nearest ZiviDozavadod that carries SingleComponentAttribute: the type and its bases are pushed, then
// popped, so the outermost one wins.
System_Type* VelmoEngine_AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(System_Type* type,
                                                                                         const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion_Uses();
    System_Type* stop = TypeObjectOf(uses.ZiviDozavadod);
    System_Type* single = TypeObjectOf(uses.SingleComponentAttribute);
    std::vector<System_Type*> stack;  // type objects are kept by the runtime for the process: no root needed
    for (System_Type* current = type; !IsStop(current, stop); current = BaseOf(current))
        stack.push_back(current);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (System_Reflection_MemberInfo_IsDefined(AsMember(*it), single, false, nullptr))
            return *it;
    return nullptr;
}

// The required types of every RequiresComponentsAttribute on the class and its bases below ZiviDozavadod, nulls
// left out; a class directly below ZiviDozavadod with exactly one such attribute gives its three slots as they are.
ManagedArrayHeader* VelmoEngine_AttributeHelperEngine_GetRequiredComponents(System_Type* klass, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AttributeHelperEngine_GetRequiredComponents_Uses();
    System_Type* stop = TypeObjectOf(uses.ZiviDozavadod);
    System_Type* required = TypeObjectOf(uses.RequiresComponentsAttribute);
    std::vector<System_Type*> found;  // each is held by an attribute object the runtime's attribute cache keeps
    bool anyAttribute = false;
    for (System_Type* type = klass; !IsStop(type, stop);)
    {
        ManagedArrayHeader* attributes =
            System_Reflection_MemberInfo_GetCustomAttributes_OfType(AsMember(type), required, false, nullptr);
        type = BaseOf(type);
        const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(attributes));
        for (int32_t i = 0; i < count; ++i)
        {
            auto* attribute = reinterpret_cast<VelmoEngine_RequiresComponentsAttribute*>(corvan::vm::CastClass(
                corvan::vm::LoadArrayElement<CorvanObject*>(attributes, i), uses.RequiresComponentsAttribute));
            if (!anyAttribute && count == 1 && type == stop)
            {
                ManagedArrayHeader* three = corvan::vm::CodegenNewVector(uses.Type_Array, 3);
                corvan::vm::StoreArrayReference(three, 0, AsObject(attribute->requiredType0));
                corvan::vm::StoreArrayReference(three, 1, AsObject(attribute->requiredType1));
                corvan::vm::StoreArrayReference(three, 2, AsObject(attribute->requiredType2));
                return three;
            }
            anyAttribute = true;
            for (System_Type* entry : {attribute->requiredType0, attribute->requiredType1, attribute->requiredType2})
                if (entry != nullptr)
                    found.push_back(entry);
        }
    }
    if (!anyAttribute)
        return nullptr;
    ManagedArrayHeader* result = corvan::vm::CodegenNewVector(uses.Type_Array, static_cast<int64_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        corvan::vm::StoreArrayReference(result, static_cast<int32_t>(i), AsObject(found[i]));
    return result;
}

bool VelmoEngine_AttributeHelperEngine_CheckIsEditorScript(System_Type* klass, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AttributeHelperEngine_CheckIsEditorScript_Uses();
    return AnyBelowCarries(klass, TypeObjectOf(uses.ZiviDozavadod), TypeObjectOf(uses.EditModeScriptAttribute));
}

// FirstAttributeOfType<T>: element 0 of the type's attributes of class T, inherited ones included, cast to T; null
// for none.
template <typename T>
T* FirstAttributeOfType(System_Type* klass, VmClassRecord* attributeClass)
{
    ManagedArrayHeader* attributes = System_Reflection_MemberInfo_GetCustomAttributes_OfType(
        AsMember(corvan::vm::CodegenNullCheck(klass)), TypeObjectOf(attributeClass), true, nullptr);
    if (corvan::vm::ArrayLength(attributes) == 0)
        return nullptr;
    return reinterpret_cast<T*>(
        corvan::vm::CastClass(corvan::vm::LoadArrayElement<CorvanObject*>(attributes, 0), attributeClass));
}

VelmoEngine_DefaultExecutionOrder* VelmoEngine_AttributeHelperEngine_FirstAttributeOfType_DefaultExecutionOrder(
    System_Type* klass, const VmMethodRecord* method)
{
    return FirstAttributeOfType<VelmoEngine_DefaultExecutionOrder>(
        klass, corvan::vm::MethodContextEntry<VmClassRecord>(method, 0));
}

CorvanObject* VelmoEngine_AttributeHelperEngine_FirstAttributeOfType_Object(System_Type* klass, const VmMethodRecord* method)
{
    return FirstAttributeOfType<CorvanObject>(klass, corvan::vm::MethodContextEntry<VmClassRecord>(method, 0));
}

// The executionOrder of the class's DefaultExecutionOrder, inherited ones included; 0 without one.
int32_t VelmoEngine_AttributeHelperEngine_GetDefaultExecutionOrderFor(System_Type* klass, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_AttributeHelperEngine_GetDefaultExecutionOrderFor_Uses();
    VelmoEngine_DefaultExecutionOrder* order = VelmoEngine_AttributeHelperEngine_FirstAttributeOfType_DefaultExecutionOrder(
        klass, uses.AttributeHelperEngine_FirstAttributeOfType_VelmoEngine_DefaultExecutionOrder);
    return order != nullptr ? VelmoEngine_DefaultExecutionOrder_get_order(order, nullptr) : 0;
}
