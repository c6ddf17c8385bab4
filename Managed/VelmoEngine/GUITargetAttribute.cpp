// Method bodies of VelmoEngine.GUITargetAttribute: the display mask an OnGUI is marked with, and its lookup on a
// behaviour's class for the GUI module.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Reflection.h"

namespace
{
// BindingFlags.Instance | Public | NonPublic.
constexpr int32_t kInstanceMethods = 52;
// 1 << displayIndex as the managed shift counts: modulo 32.
int32_t DisplayBit(int32_t displayIndex)
{
    return int32_t(uint32_t(1) << (uint32_t(displayIndex) & 31u));
}
} // namespace

// public GUITargetAttribute() { displayMask = -1; }
void VelmoEngine_GUITargetAttribute_ctor_0(VelmoEngine_GUITargetAttribute* receiver, const VmMethodRecord*)
{
    System_Attribute_ctor(corvan::vm::AsBase<System_Attribute>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    receiver->displayMask = -1;
}

// public GUITargetAttribute(int displayIndex) { displayMask = 1 << displayIndex; }
void VelmoEngine_GUITargetAttribute_ctor_1(VelmoEngine_GUITargetAttribute* receiver, int32_t displayIndex, const VmMethodRecord*)
{
    System_Attribute_ctor(corvan::vm::AsBase<System_Attribute>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    receiver->displayMask = DisplayBit(displayIndex);
}

// public GUITargetAttribute(int displayIndex, int displayIndex1) { displayMask = (1 << displayIndex) | (1 << displayIndex1); }
void VelmoEngine_GUITargetAttribute_ctor_2(VelmoEngine_GUITargetAttribute* receiver, int32_t displayIndex, int32_t displayIndex1,
                                           const VmMethodRecord*)
{
    System_Attribute_ctor(corvan::vm::AsBase<System_Attribute>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    receiver->displayMask = DisplayBit(displayIndex) | DisplayBit(displayIndex1);
}

// MethodInfo method = tp.GetMethod(methodName, 52, null, Type.EmptyTypes, null);
// if (method != null) { object[] attrs = method.GetCustomAttributes(typeof(GUITargetAttribute), true);
//                       if (attrs.Length > 0) return ((GUITargetAttribute)attrs[0]).displayMask; }
// return -1;
int32_t VelmoEngine_GUITargetAttribute_GetGUITargetAttrValue(System_Type* tp, ManagedStringHeader* methodName, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUITargetAttribute_GetGUITargetAttrValue_Uses();
    System_Reflection_MethodInfo* method = System_Type_GetMethod_Types(corvan::vm::CodegenNullCheck(tp), methodName,
                                                                       static_cast<System_Reflection_BindingFlags>(kInstanceMethods), nullptr,
                                                                       corvan::vm::CodegenNewVector(uses.Type_Array, 0), nullptr, nullptr);
    if (method == nullptr)
        return -1;
    auto* attributeType = reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(uses.GUITargetAttribute->byval_arg));
    ManagedArrayHeader* attributes = System_Reflection_MemberInfo_GetCustomAttributes_OfType(
        corvan::vm::AsBase<System_Reflection_MemberInfo>(method), attributeType, true, nullptr);
    if (corvan::vm::ArrayLength(attributes) == 0)
        return -1;
    auto* first = reinterpret_cast<VelmoEngine_GUITargetAttribute*>(
        corvan::vm::CastClass(corvan::vm::LoadArrayElement<CorvanObject*>(attributes, 0), uses.GUITargetAttribute));
    return corvan::vm::CodegenNullCheck(first)->displayMask;
}
