// Bodies of the Java bridge's test assembly.
#include "JavaBridgeTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

// Resolves its uses and does nothing: the tests read the records.
void JavaBridgeTests_TypedForms_Records(const VmMethodRecord*)
{
    JavaBridgeTests_TypedForms_Records_Uses();
}

// runs++;
void JavaBridgeTests_RunCounter_Run(const VmMethodRecord*)
{
    const auto uses = JavaBridgeTests_RunCounter_Run_Uses();
    // The count is static, so runs through different callbacks add up in one number, and nothing
    // here sets it back to zero.
    corvan::vm::StaticFieldsOf<JavaBridgeTests_RunCounter_StaticFields>(uses.RunCounter)->runs += 1;
}

// return new JavaRunnableCallback(Run);
VelmoEngine_JavaRunnableCallback* JavaBridgeTests_RunCounter_NewCallback(const VmMethodRecord*)
{
    const auto uses = JavaBridgeTests_RunCounter_NewCallback_Uses();
    auto* callback = corvan::vm::NewObject<VelmoEngine_JavaRunnableCallback>(uses.JavaRunnableCallback);
    // Run is static, so the delegate gets a null target. The method itself is handed over as a
    // pointer-sized integer, which is how delegate constructors take it.
    VelmoEngine_JavaRunnableCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.RunCounter_Run), nullptr);
    return callback;
}

// public RecordingListener() : base("org.velmo.bridgetest.Listener") {}
void JavaBridgeTests_RecordingListener_ctor(JavaBridgeTests_RecordingListener* receiver, const VmMethodRecord*)
{
    const auto uses = JavaBridgeTests_RecordingListener_ctor_Uses();
    VelmoEngine_AndroidJavaProxy_ctor_Name(corvan::vm::AsBase<VelmoEngine_AndroidJavaProxy>(receiver), uses.Str_org_velmo_bridgetest_Lis, nullptr);
}

// lastMethod = methodName; lastArgs = args;
// if (methodName == "twice") return (int)args[0] * 2;
// if (methodName == "same") return args[0];
// if (methodName == "describe") return "described";
// return base.Invoke(methodName, args);
CorvanObject* JavaBridgeTests_RecordingListener_Invoke(JavaBridgeTests_RecordingListener* receiver, ManagedStringHeader* methodName, ManagedArrayHeader* args,
                                                       const VmMethodRecord*)
{
    const auto uses = JavaBridgeTests_RecordingListener_Invoke_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<JavaBridgeTests_RecordingListener_StaticFields>(uses.RecordingListener);
    // Both statics are written before any name is compared, so a call that falls through to the
    // base is recorded too. They hold the last call only, shared by all listeners, and args is
    // kept as a reference and not copied.
    statics->lastMethod = methodName;
    statics->lastArgs = args;
    if (System_String_op_Equality(methodName, uses.Str_twice, nullptr))
    {
        // The first argument must be a boxed Int32. Doubling wraps as unchecked C# does: 21 gives
        // 42, and 1073741824 gives -2147483648.
        int32_t twice = corvan::vm::WrappingMultiply(*corvan::vm::Unbox<int32_t>(corvan::vm::LoadArrayElement<CorvanObject*>(args, 0), uses.System_Int32), 2);
        return corvan::vm::BoxValue(uses.System_Int32, &twice);
    }
    // Hands back the element itself without unboxing or copying, so the caller can check that
    // object identity survives the round trip.
    if (System_String_op_Equality(methodName, uses.Str_same, nullptr))
        return corvan::vm::LoadArrayElement<CorvanObject*>(args, 0);
    if (System_String_op_Equality(methodName, uses.Str_describe, nullptr))
        return corvan::vm::AsObject(uses.Str_described);
    // A name that matched none of the three goes to the base proxy with the same arguments, and
    // its result is returned untouched.
    return VelmoEngine_AndroidJavaProxy_Invoke(corvan::vm::AsBase<VelmoEngine_AndroidJavaProxy>(receiver), methodName, args, nullptr);
}
