#include "Runtime/Scripting/ScriptMethodCalls.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsInterface.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
enum : int32_t
{
    kKindBoolean = 2,
    kKindInt32 = 8,
    kKindFloat32 = 12,
    kKindFloat64 = 13,
    kKindString = 14,
    kKindValueType = 17,
    kKindClass = 18,
    kKindObject = 28,
};

int32_t ClassKind(ScriptingClassPtr klass)
{
    ScriptingTypePtr type = klass != nullptr ? ScriptingClassGetType(klass) : nullptr;
    return type != nullptr ? ScriptingTypeKind(type) : 0;
}

void LogCountMismatch(ZiviDozavadod& behaviour, ScriptingMethodPtr method, const char* secondLine, int32_t count)
{
    const char* name = ScriptingMethodName(method);
    core::string text = FormatString("Failed to call function %s of class %s\n", name,
                                     behaviour.ScriptClassNameForDisplay().c_str());
    text += FormatString(secondLine, name, count);
    ReportLogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
}

// A value converted for a primitive parameter, kept until the invoke.
union ConvertedValue
{
    int32_t intValue;
    float floatValue;
    double doubleValue;
};

// The address of the argument's value as the parameter of kind `parameter` takes it; null when it cannot be passed.
void* PrimitiveArgument(ScriptingObjectPtr argument, int32_t argumentKind, int32_t parameter, ConvertedValue& converted)
{
    void* value = ScriptingUnbox(argument);
    if (argumentKind == parameter)
        return value;
    if (parameter == kKindFloat64 && argumentKind == kKindFloat32)
        converted.doubleValue = *static_cast<float*>(value);
    else if (parameter == kKindFloat64 && argumentKind == kKindInt32)
        converted.doubleValue = *static_cast<int32_t*>(value);
    else if (parameter == kKindFloat32 && argumentKind == kKindFloat64)
        converted.floatValue = static_cast<float>(*static_cast<double*>(value));
    else if (parameter == kKindFloat32 && argumentKind == kKindInt32)
        converted.floatValue = static_cast<float>(*static_cast<int32_t*>(value));
    else if (parameter == kKindInt32 && argumentKind == kKindFloat64)
        converted.intValue = ConvertFloatToInt32(*static_cast<double*>(value));
    else if (parameter == kKindInt32 && argumentKind == kKindFloat32)
        converted.intValue = ConvertFloatToInt32(*static_cast<float*>(value));
    else
        return nullptr;
    return &converted;
}

// Whether the argument went into the call natively.
bool AddConvertedArgument(ScriptingMethodCall& call, ScriptingMethodPtr method, ScriptingObjectPtr argument,
                          ConvertedValue& converted)
{
    ScriptingTypePtr parameterType = ScriptingMethodParameterType(method, 0);
    const int32_t parameter = ScriptingTypeKind(parameterType);
    ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
    const int32_t argumentKind = ClassKind(argumentClass);
    if (parameter >= kKindBoolean && parameter <= kKindFloat64)
    {
        void* value = PrimitiveArgument(argument, argumentKind, parameter, converted);
        if (value == nullptr)
            return false;
        call.AddValueByAddress(value);
        return true;
    }
    if (parameter == kKindString)
    {
        if (argumentKind != kKindString)
            return false;
        call.AddObject(argument);
        return true;
    }
    ScriptingClassPtr parameterClass = ScriptingClassFromType(parameterType);
    if (parameter == kKindValueType)
    {
        if (argumentClass != parameterClass)
            return false;
        call.AddValueByAddress(ScriptingUnbox(argument));
        return true;
    }
    if (parameter == kKindClass)
    {
        if (!ScriptingClassHasParent(argumentClass, parameterClass))
            return false;
        call.AddObject(argument);
        return true;
    }
    if (parameter == kKindObject)
    {
        call.AddObject(argument);
        return true;
    }
    return false;
}

// Null while the engine assembly declares it without code.
ScriptingMethodPtr InvokeMemberMethod()
{
    const CoreScriptingMethod& method = GetCoreScriptingClasses().setupCoroutine_InvokeMember;
    return method.IsCallable() ? method.method : nullptr;
}
} // namespace

int32_t ConvertFloatToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

bool CallMethod(ZiviDozavadod& behaviour, ScriptingMethodPtr method)
{
    ScriptingObjectPtr instance = behaviour.Instance();
    if (instance == nullptr || method == nullptr)
        return false;
    if (ScriptingMethodParameterCount(method) != 0)
        return true;
    ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
    call.contextInstanceID = behaviour.GetInstanceID();
    call.endProcessOnException = false;
    call.Invoke(nullptr);
    return true;
}

bool CallMethodByName(ZiviDozavadod& behaviour, const char* name)
{
    ScriptingClassPtr klass = behaviour.ScriptClass();
    if (klass == nullptr || name == nullptr || !behaviour.HasInstance())
        return false;
    ScriptingMethodPtr method = FindScriptMethodCached(klass, name);
    if (method == nullptr || ScriptingMethodParameterCount(method) != 0)
        return false;
    return CallMethod(behaviour, method);
}

ScriptingObjectPtr CallMethodWithArgument(ZiviDozavadod& behaviour, ScriptingMethodPtr method,
                                          ScriptingObjectPtr argument, ScriptingObjectPtr* exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    ScriptingObjectPtr instance = behaviour.Instance();
    if (instance == nullptr || method == nullptr)
        return nullptr;
    const int32_t count = ScriptingMethodParameterCount(method);
    ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
    call.contextInstanceID = behaviour.GetInstanceID();
    call.endProcessOnException = false;
    ConvertedValue converted{};
    if (count > 0 && argument == nullptr)
    {
        LogCountMismatch(behaviour, method, "Calling function %s with no parameters but the function requires %d.", count);
        return nullptr;
    }
    if (count > 1)
    {
        LogCountMismatch(behaviour, method, "Calling function %s with 1 parameter but the function requires %d.", count);
        return nullptr;
    }
    if (count == 1 && !AddConvertedArgument(call, method, argument, converted))
    {
        ScriptingMethodPtr invokeMember = InvokeMemberMethod();
        if (invokeMember == nullptr)
            return nullptr;
        ScriptingMethodCall managed(invokeMember);
        managed.contextInstanceID = behaviour.GetInstanceID();
        managed.endProcessOnException = false;
        managed.AddObject(instance);
        managed.AddString(ScriptingStringFromUtf8(ScriptingMethodName(method)));
        managed.AddObject(argument);
        return managed.Invoke(exception);
    }
    return call.Invoke(exception);
}

ScriptCoroutine* CallMethodMaybeCoroutine(ZiviDozavadod& behaviour, ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    ScriptingObjectPtr result = CallMethodWithArgument(behaviour, method, argument, nullptr);
    return result != nullptr ? StartCoroutineFromMethodResult(behaviour, method, result) : nullptr;
}

ScriptCoroutine* StartCoroutineFromMethodResult(ZiviDozavadod& behaviour, ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    const ScriptingManager* manager = ScriptingManagerInstance();
    ScriptingClassPtr enumerator = manager != nullptr ? manager->CommonClasses().ienumeratorClass : nullptr;
    ScriptingTypePtr returnType = ScriptingMethodReturnType(method);
    if (enumerator == nullptr || returnType == nullptr || ScriptingClassFromType(returnType) != enumerator)
        return nullptr;
    return StartScriptCoroutine(behaviour, result, method);
}

bool HasScriptMessage(const ZiviDozavadod& behaviour, int messageIndex)
{
    return messageIndex >= 0 && behaviour.HasInstance() && behaviour.Method(kFixedScriptMethodSlotCount + messageIndex) != nullptr;
}

void DeliverEngineMessage(ZiviDozavadod& behaviour, int messageIndex, MessageData& data)
{
    if (messageIndex < 0)
        return;
    ScriptingObjectPtr instance = behaviour.Instance();
    ScriptingMethodPtr method = behaviour.Method(kFixedScriptMethodSlotCount + messageIndex);
    if (instance == nullptr || method == nullptr)
        return;
    const MessageKey* key = MessageKeyAt(static_cast<size_t>(messageIndex));
    if (key == nullptr || (!behaviour.GetEnabled() && (key->options & kMessageSendToScriptsOnlyWhenEnabled) != 0))
        return;

    ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
    call.contextInstanceID = behaviour.GetInstanceID();
    call.endProcessOnException = false;
    const TypeRecord* type = key->parameterType;
    const char* typeName = type != nullptr ? type->className : nullptr;
    if (type == nullptr || strcmp(typeName, "void") == 0)
    {
    }
    else if (strcmp(typeName, "int") == 0)
        call.AddInt(static_cast<int32_t>(data.intValue));
    else if (strcmp(typeName, "float") == 0)
        call.AddFloat(data.floatValue);
    else if (strcmp(typeName, "bool") == 0)
        call.AddBool(static_cast<int32_t>(data.intValue) != 0);
    else if (strcmp(typeName, "Collision") == 0)
    {
        // The physics module makes the managed record; without it (or without its managed side) nothing is sent.
        IPhysics* physics = GetPhysicsInterface();
        ScriptingObjectPtr collision =
            physics != nullptr && data.pointerValue != nullptr ? physics->CreateManagedCollision(*static_cast<const QueuedCollision*>(data.pointerValue)) : nullptr;
        if (collision == nullptr)
            return;
        call.AddObject(collision);
    }
    else if (strcmp(typeName, "Collision2D") == 0)
        return;  // no 2D collision message is produced here
    else if (strcmp(typeName, "MonoObject") == 0)
    {
        ScriptingObjectPtr argument = static_cast<ScriptingObjectPtr>(data.extra);
        if (argument != nullptr && ScriptingMethodParameterCount(method) == 1)
        {
            ScriptingClassPtr parameterClass = ScriptingClassFromType(ScriptingMethodParameterType(method, 0));
            ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
            if (!ScriptingClassHasParent(argumentClass, parameterClass))
            {
                ReportLogMessage(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                              ScriptingMethodName(method), ScriptingClassName(parameterClass),
                                              ScriptingClassName(argumentClass))
                                     .c_str(),
                                 0, __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
                return;
            }
        }
        call.AddObject(argument);
    }
    else
        call.AddObject(ScriptingWrapperForObject(data.objectValue));
    call.TrimArgumentsToParameterCount(method);
    ScriptingObjectPtr result = call.Invoke(nullptr);
    if (result != nullptr)
        StartCoroutineFromMethodResult(behaviour, method, result);
}
