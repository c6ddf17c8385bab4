// Method bodies of VelmoEngine.Object's copies: the null check of the source, the parentless form when the parent
// reads as null, and the by-value adapters of the instantiate calls.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
// throw new ArgumentException(message);
[[noreturn]] void RaiseArgumentException(VmClassRecord* argumentException, ManagedStringHeader* message)
{
    // The exception object is allocated first and its constructor runs on it afterwards, so the
    // message is in place before the object is raised.
    auto* exception = corvan::vm::NewObject<System_ArgumentException>(argumentException);
    System_ArgumentException_ctor_Message(exception, message, nullptr);
    // Raising takes the plain object header embedded in the exception, and control does not come
    // back. Because the function is [[noreturn]], callers need no return after it.
    corvan::vm::CodegenRaiseException(&exception->object);
}
} // namespace

// if (input == null) throw new ArgumentException(message);
void VelmoEngine_Object_RequireArgument(CorvanObject* input, ManagedStringHeader* message, const VmMethodRecord*)
{
    // This is a bare pointer test, not the engine's equality. A wrapper whose engine object has
    // been destroyed is still a non-null pointer, so it passes here, whereas the same wrapper
    // given as a parent reads as null below. The exception class is looked up only on the failing
    // path.
    if (input == nullptr)
        RaiseArgumentException(VelmoEngine_Object_RequireArgument_Uses().ArgumentException, message);
}

// Takes position and rotation by value because the internal call wants addresses. The parameters
// are this frame's own copies, so the pointers stay valid until the call returns and the caller's
// values cannot change through them.
VelmoEngine_Object* VelmoEngine_Object_Internal_InstantiateSingle(VelmoEngine_Object* data, VelmoEngine_Vector3 pos,
                                                                  VelmoEngine_Quaternion rot, const VmMethodRecord*)
{
    return VelmoEngine_Object_INTERNAL_CALL_Internal_InstantiateSingle(data, &pos, &rot, nullptr);
}

VelmoEngine_Object* VelmoEngine_Object_Internal_InstantiateSingleWithParent(VelmoEngine_Object* data,
                                                                            VelmoEngine_Transform* parent,
                                                                            VelmoEngine_Vector3 pos,
                                                                            VelmoEngine_Quaternion rot,
                                                                            const VmMethodRecord*)
{
    // Only the two value types go by address; data and parent are already references and are
    // handed on as they came, without a check here.
    return VelmoEngine_Object_INTERNAL_CALL_Internal_InstantiateSingleWithParent(data, parent, &pos, &rot, nullptr);
}

// RequireArgument(original, "..."); return Internal_CloneSingle(original);
VelmoEngine_Object* VelmoEngine_Object_Clone(VelmoEngine_Object* original, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Object_Clone_Uses();
    // RequireArgument takes any managed object, hence the upcast. It returns only when original is
    // non-null, so the clone below never sees a null pointer.
    VelmoEngine_Object_RequireArgument(corvan::vm::AsObject(original), uses.Str_The_Object_you_want_to_i, nullptr);
    return VelmoEngine_Object_Internal_CloneSingle(original, nullptr);
}

VelmoEngine_Object* VelmoEngine_Object_CloneUnder(VelmoEngine_Object* original, VelmoEngine_Transform* parent,
                                                  const VmMethodRecord*)
{
    // The missing argument becomes false for instantiateInWorldSpace, and the call takes the same
    // parent test as the longer form, so a null parent still ends in the parentless clone.
    return VelmoEngine_Object_CloneUnderInSpace(original, parent, false, nullptr);
}

// if (parent == null) return Internal_CloneSingle(original); RequireArgument(...); return Internal_CloneSingleWithParent(...);
VelmoEngine_Object* VelmoEngine_Object_CloneUnderInSpace(VelmoEngine_Object* original, VelmoEngine_Transform* parent,
                                                         bool instantiateInWorldSpace, const VmMethodRecord*)
{
    // The engine's equality is used instead of a pointer test, so a destroyed parent takes the
    // parentless path just as a null one does. The parent is looked at before original, so the
    // argument check belongs to the parented form only.
    if (VelmoEngine_Object_op_Equality(corvan::vm::AsBase<VelmoEngine_Object>(parent), nullptr, nullptr))
        return VelmoEngine_Object_Internal_CloneSingle(original, nullptr);
    // Fetched after the early return, so the parentless path never touches this lookup.
    const auto uses = VelmoEngine_Object_CloneUnderInSpace_Uses();
    VelmoEngine_Object_RequireArgument(corvan::vm::AsObject(original), uses.Str_The_Object_you_want_to_i, nullptr);
    return VelmoEngine_Object_Internal_CloneSingleWithParent(original, parent, instantiateInWorldSpace, nullptr);
}

// RequireArgument(original, ...); if (original is ScriptableObject) throw new ArgumentException(...);
// return Internal_InstantiateSingle(original, position, rotation);
VelmoEngine_Object* VelmoEngine_Object_InstantiateAt(VelmoEngine_Object* original, VelmoEngine_Vector3 position,
                                                     VelmoEngine_Quaternion rotation, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Object_InstantiateAt_Uses();
    VelmoEngine_Object_RequireArgument(corvan::vm::AsObject(original), uses.Str_The_Object_you_want_to_i, nullptr);
    // The null check has to come first, since a null object is an instance of no class and would
    // slip through this test. The result matters only as a yes or no; the cast pointer is dropped.
    if (corvan::vm::IsInstClass(original, uses.ScriptableObject) != nullptr)
        RaiseArgumentException(uses.ArgumentException, uses.Str_Cannot_instantiate_a_Scr);
    return VelmoEngine_Object_Internal_InstantiateSingle(original, position, rotation, nullptr);
}

// if (parent == null) return Internal_InstantiateSingle(...); RequireArgument(...); return ...WithParent(...);
VelmoEngine_Object* VelmoEngine_Object_InstantiateAtUnder(VelmoEngine_Object* original, VelmoEngine_Vector3 position,
                                                          VelmoEngine_Quaternion rotation, VelmoEngine_Transform* parent,
                                                          const VmMethodRecord*)
{
    // Position and rotation survive the fallback: a null or destroyed parent loses only the
    // parenting, and the copy is still placed at the given values.
    if (VelmoEngine_Object_op_Equality(corvan::vm::AsBase<VelmoEngine_Object>(parent), nullptr, nullptr))
        return VelmoEngine_Object_Internal_InstantiateSingle(original, position, rotation, nullptr);
    const auto uses = VelmoEngine_Object_InstantiateAtUnder_Uses();
    VelmoEngine_Object_RequireArgument(corvan::vm::AsObject(original), uses.Str_The_Object_you_want_to_i, nullptr);
    return VelmoEngine_Object_Internal_InstantiateSingleWithParent(original, parent, position, rotation, nullptr);
}
