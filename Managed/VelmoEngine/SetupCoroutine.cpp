// Method bodies of VelmoEngine.SetupCoroutine, the entry points the engine steps coroutines and calls methods by
// name through.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

// The enumerator's MoveNext, through the enumerator interface, stored as one byte at the address.
void VelmoEngine_SetupCoroutine_InvokeMoveNext(CorvanObject* enumerator, intptr_t returnValueAddress,
                                               const VmMethodRecord*)
{
    if (returnValueAddress == 0)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentException(
            "returnValueAddress", "The address for the result of MoveNext must not be null."));
    const bool moved = System_Collections_IEnumerator_MoveNext_Interface(corvan::vm::CodegenNullCheck(enumerator));
    *reinterpret_cast<uint8_t*>(returnValueAddress) = moved ? 1 : 0;
}

// target.GetType().InvokeMember(name, InvokeMethod | Public | NonPublic | Instance, null, target, [variable] or
// null, null, null, null): the class library's default rules pick the method and convert nothing.
CorvanObject* VelmoEngine_SetupCoroutine_InvokeMember(CorvanObject* behaviour, ManagedStringHeader* name,
                                                      CorvanObject* variable, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SetupCoroutine_InvokeMember_Uses();
    System_Type* type = System_Object_GetType(reinterpret_cast<System_Object*>(corvan::vm::CodegenNullCheck(behaviour)),
                                              nullptr);
    ManagedArrayHeader* arguments = nullptr;
    if (variable != nullptr)
    {
        arguments = corvan::vm::CodegenNewVector(uses.System_Object_Array, 1);
        corvan::vm::StoreArrayReference(arguments, 0, variable);
    }
    constexpr int32_t kInvokeInstanceMembers = 308;
    return System_Type_InvokeMember(type, name, static_cast<System_Reflection_BindingFlags>(kInvokeInstanceMembers),
                                    nullptr, behaviour, arguments, nullptr, nullptr, nullptr, nullptr);
}
