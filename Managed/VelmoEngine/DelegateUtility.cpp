// Bodies of VelmoEngineInternal.DelegateUtility: the class library's delegate creation and a delegate's method.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

// public static Delegate CreateBound(MethodInfo method, Type type, object target) => Delegate.CreateDelegate(type, target, method);
System_Delegate* VelmoEngineInternal_DelegateUtility_CreateBound(System_Reflection_MethodInfo* method, System_Type* type, CorvanObject* target,
                                                                 const VmMethodRecord*)
{
    return System_Delegate_CreateDelegate_Target(type, target, method, nullptr);
}

// public static Delegate CreateStatic(Type type, MethodInfo method) => Delegate.CreateDelegate(type, method);
System_Delegate* VelmoEngineInternal_DelegateUtility_CreateStatic(System_Type* type, System_Reflection_MethodInfo* method, const VmMethodRecord*)
{
    return System_Delegate_CreateDelegate_Target(type, nullptr, method, nullptr);
}

// public static MethodInfo GetMethodOf(Delegate callback) => callback.Method;
System_Reflection_MethodInfo* VelmoEngineInternal_DelegateUtility_GetMethodOf(System_Delegate* callback, const VmMethodRecord*)
{
    return System_Delegate_get_Method(corvan::vm::CodegenNullCheck(callback), nullptr);
}
