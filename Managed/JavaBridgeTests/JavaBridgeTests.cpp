// Bodies of the Java bridge's test assembly.
#include "JavaBridgeTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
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
    corvan::vm::StaticFieldsOf<JavaBridgeTests_RunCounter_StaticFields>(uses.RunCounter)->runs += 1;
}

// return new JavaRunnableCallback(Run);
VelmoEngine_JavaRunnableCallback* JavaBridgeTests_RunCounter_NewCallback(const VmMethodRecord*)
{
    const auto uses = JavaBridgeTests_RunCounter_NewCallback_Uses();
    auto* callback = corvan::vm::NewObject<VelmoEngine_JavaRunnableCallback>(uses.JavaRunnableCallback);
    VelmoEngine_JavaRunnableCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.RunCounter_Run), nullptr);
    return callback;
}
