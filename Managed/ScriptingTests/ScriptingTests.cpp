// Method bodies of the ScriptingTests assembly, the small assembly the scripting bridge's tests call.
// The test assembly derives from the engine's classes; its header names their structs.
#include "VelmoEngine.gen.h"
#include "ScriptingTests.gen.h"

#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

int32_t ScriptingTests_Base_Inherited(ScriptingTests_Base*, const VmMethodRecord*)
{
    return 7;
}

int32_t ScriptingTests_Base_Add_0(ScriptingTests_Base*, int32_t a, int32_t b, const VmMethodRecord*)
{
    return a + b;
}

int32_t ScriptingTests_Base_Add_1(ScriptingTests_Base*, int32_t a, const VmMethodRecord*)
{
    return a + 1;
}

int32_t ScriptingTests_Base_StaticHelper(const VmMethodRecord*)
{
    return 3;
}

ManagedStringHeader* ScriptingTests_Derived_Name(ScriptingTests_Derived*, const VmMethodRecord*)
{
    return ScriptingTests_Derived_Name_Uses().Str_derived;
}

int32_t ScriptingTests_Derived_Own(ScriptingTests_Derived*, const VmMethodRecord*)
{
    return 11;
}

int32_t ScriptingTests_Calls_Sum(int32_t a, int32_t b, const VmMethodRecord*)
{
    return a + b;
}

bool ScriptingTests_Calls_Negate(bool value, const VmMethodRecord*)
{
    return !value;
}

int32_t ScriptingTests_Calls_CountNonNull(CorvanObject* a, CorvanObject* b, const VmMethodRecord*)
{
    return (a != nullptr ? 1 : 0) + (b != nullptr ? 1 : 0);
}

void ScriptingTests_Calls_Throw(ManagedStringHeader* message, const VmMethodRecord*)
{
    const std::string text = message != nullptr ? corvan::vm::StringToUtf8(message) : std::string();
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", text.c_str()));
}

int32_t ScriptingTests_Calls_ThrowReturningInt(const VmMethodRecord*)
{
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "int boom"));
}

void ScriptingTests_FailingConstruction_ctor(ScriptingTests_FailingConstruction*, const VmMethodRecord*)
{
    corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException("System", "InvalidOperationException", "no start"));
}
