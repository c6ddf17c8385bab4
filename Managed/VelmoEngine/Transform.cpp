// Method bodies of VelmoEngine.Transform over the internal calls (position is inline, in TransformBodies.h).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

void VelmoEngine_Transform_SetParent(VelmoEngine_Transform* receiver, VelmoEngine_Transform* parent, const VmMethodRecord*)
{
    VelmoEngine_Transform_SetParent_Stays(receiver, parent, true, nullptr);
}

VelmoEngine_Transform* VelmoEngine_Transform_get_parent(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Transform_get_parentInternal(receiver, nullptr);
}

// A rect transform's layout is its parent's: reparenting it through the property keeps the world pose, which is
// rarely what a layout wants, so it warns (and still reparents).
void VelmoEngine_Transform_set_parent(VelmoEngine_Transform* receiver, VelmoEngine_Transform* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Transform_set_parent_Uses();
    if (receiver != nullptr && receiver->object.klass == uses.RectTransform)
        ReportLogMessage("The parent property keeps a RectTransform's world pose; SetParent(parent, false) keeps its "
                         "local layout values instead.",
                         0, "", 0, kLogModeWarning,
                         VelmoEngine_Object_GetInstanceID(corvan::vm::AsBase<VelmoEngine_Object>(receiver), nullptr));
    VelmoEngine_Transform_set_parentInternal(receiver, value, nullptr);
}

VelmoEngine_Vector3 VelmoEngine_Transform_get_localPosition(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Transform_INTERNAL_get_localPosition(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Transform_set_localPosition(VelmoEngine_Transform* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    VelmoEngine_Transform_INTERNAL_set_localPosition(receiver, &value, nullptr);
}

VelmoEngine_Quaternion VelmoEngine_Transform_get_rotation(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Quaternion value{};
    VelmoEngine_Transform_INTERNAL_get_rotation(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Transform_set_rotation(VelmoEngine_Transform* receiver, VelmoEngine_Quaternion value, const VmMethodRecord*)
{
    VelmoEngine_Transform_INTERNAL_set_rotation(receiver, &value, nullptr);
}

VelmoEngine_Quaternion VelmoEngine_Transform_get_localRotation(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Quaternion value{};
    VelmoEngine_Transform_INTERNAL_get_localRotation(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Transform_set_localRotation(VelmoEngine_Transform* receiver, VelmoEngine_Quaternion value,
                                             const VmMethodRecord*)
{
    VelmoEngine_Transform_INTERNAL_set_localRotation(receiver, &value, nullptr);
}

VelmoEngine_Vector3 VelmoEngine_Transform_get_localScale(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Vector3 value{};
    VelmoEngine_Transform_INTERNAL_get_localScale(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Transform_set_localScale(VelmoEngine_Transform* receiver, VelmoEngine_Vector3 value, const VmMethodRecord*)
{
    VelmoEngine_Transform_INTERNAL_set_localScale(receiver, &value, nullptr);
}

VelmoEngine_Matrix4x4 VelmoEngine_Transform_get_worldToLocalMatrix(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Matrix4x4 value{};
    VelmoEngine_Transform_INTERNAL_get_worldToLocalMatrix(receiver, &value, nullptr);
    return value;
}

VelmoEngine_Vector3 VelmoEngine_Transform_GetEulerAngles(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Quaternion rotation = VelmoEngine_Transform_get_rotation(receiver, nullptr);
    return VelmoEngine_Quaternion_get_EulerDegrees(&rotation, nullptr);
}

VelmoEngine_Vector3 VelmoEngine_Transform_GetLocalEulerAngles(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    VelmoEngine_Quaternion rotation = VelmoEngine_Transform_get_localRotation(receiver, nullptr);
    return VelmoEngine_Quaternion_get_EulerDegrees(&rotation, nullptr);
}

VelmoEngine_Vector3 VelmoEngine_Transform_GetUpDirection(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Quaternion_op_Multiply_Point(VelmoEngine_Transform_get_rotation(receiver, nullptr),
                                                    VelmoEngine_Vector3_GetUnitPlusY(nullptr), nullptr);
}

VelmoEngine_Vector3 VelmoEngine_Transform_GetForwardDirection(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Quaternion_op_Multiply_Point(VelmoEngine_Transform_get_rotation(receiver, nullptr),
                                                    VelmoEngine_Vector3_GetUnitZ(nullptr), nullptr);
}

VelmoEngine_Vector3 VelmoEngine_Transform_TransformDirection(VelmoEngine_Transform* receiver, VelmoEngine_Vector3 direction,
                                                             const VmMethodRecord*)
{
    VelmoEngine_Vector3 result{};
    VelmoEngine_Transform_INTERNAL_CALL_TransformDirection(receiver, &direction, &result, nullptr);
    return result;
}

VelmoEngine_Vector3 VelmoEngine_Transform_TransformPoint(VelmoEngine_Transform* receiver, VelmoEngine_Vector3 position,
                                                         const VmMethodRecord*)
{
    VelmoEngine_Vector3 result{};
    VelmoEngine_Transform_INTERNAL_CALL_TransformPoint(receiver, &position, &result, nullptr);
    return result;
}

VelmoEngine_Vector3 VelmoEngine_Transform_InverseTransformPoint(VelmoEngine_Transform* receiver, VelmoEngine_Vector3 position,
                                                                const VmMethodRecord*)
{
    VelmoEngine_Vector3 result{};
    VelmoEngine_Transform_INTERNAL_CALL_InverseTransformPoint(receiver, &position, &result, nullptr);
    return result;
}

// The children in sibling order, the count read again at every step.
CorvanObject* VelmoEngine_Transform_GetEnumerator(VelmoEngine_Transform* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Transform_GetEnumerator_Uses();
    auto* enumerator = corvan::vm::NewObject<VelmoEngine_Transform_ChildEnumerator>(uses.ChildEnumerator);
    enumerator->outer = receiver;
    enumerator->currentIndex = -1;
    return &enumerator->object;
}

bool VelmoEngine_Transform_ChildEnumerator_MoveNext(VelmoEngine_Transform_ChildEnumerator* receiver, const VmMethodRecord*)
{
    const int32_t count = VelmoEngine_Transform_get_childCount(corvan::vm::CodegenNullCheck(receiver->outer), nullptr);
    receiver->currentIndex = corvan::vm::WrappingAdd(receiver->currentIndex, 1);
    return receiver->currentIndex < count;
}

// Before the first step or after the last the index is out of bounds, and the engine says so.
CorvanObject* VelmoEngine_Transform_ChildEnumerator_get_Current(VelmoEngine_Transform_ChildEnumerator* receiver,
                                                               const VmMethodRecord*)
{
    VelmoEngine_Transform* child = VelmoEngine_Transform_GetChild(receiver->outer, receiver->currentIndex, nullptr);
    return child != nullptr ? &child->object : nullptr;
}

void VelmoEngine_Transform_ChildEnumerator_Reset(VelmoEngine_Transform_ChildEnumerator* receiver, const VmMethodRecord*)
{
    receiver->currentIndex = -1;
}
