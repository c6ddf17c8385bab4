// The one way native code calls managed methods: a method, a target and up to 12 typed arguments in fixed storage
// (no allocation), invoked with the managed exception turned into a log entry and, while fatalManagedExceptions is
// set (the default), into the end of the process; a call that clears endProcessOnException (the bridge's calls of
// script methods, the engine's events to script subscribers) only logs.
#pragma once
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

enum ScriptingArgumentKind : int32_t
{
    kScriptingArgumentBool = 0,
    kScriptingArgumentInt = 1,
    kScriptingArgumentFloat = 2,
    kScriptingArgumentWide = 3,
    kScriptingArgumentString = 4,
    kScriptingArgumentObject = 5,
    kScriptingArgumentValueAddress = 6,
    kScriptingArgumentArray = 7,
    kScriptingArgumentEnum = 8,
    kScriptingArgumentInt64 = 9,
    kScriptingArgumentPointer = 10,
    kScriptingArgumentIntPtr = 11,
    kScriptingArgumentObjectReference = 12,
};

enum { kMaxScriptingArguments = 12 };

// The argument list. A copy points its value arguments at its own slots and keeps the other pointers; pointers past
// the count are null in a copy.
struct ScriptingArgumentBlock
{
    union Slot
    {
        bool boolValue;
        int32_t intValue;
        float floatValue;
        int64_t wideValue;
        void* pointerValue;
    };

    Slot values[kMaxScriptingArguments];
    void* arguments[kMaxScriptingArguments];
    int32_t kinds[kMaxScriptingArguments];
    int32_t count;

    // Only the first `count` pointers are ever read (the runtime reads one per parameter of a matching call), so
    // set-up leaves the rest as they are: a call costs the invoke alone.
    ScriptingArgumentBlock() : count(0) {}
    ScriptingArgumentBlock(const ScriptingArgumentBlock& other) { CopyFrom(other); }
    ScriptingArgumentBlock& operator=(const ScriptingArgumentBlock& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    static bool IsValueKind(int32_t kind);

private:
    void CopyFrom(const ScriptingArgumentBlock& other);
};

// Set from the start: a managed exception that reaches ScriptingMethodCall::Invoke ends the process. Tests and tools
// may clear it to get null results instead.
void SetFatalManagedExceptions(bool fatal);
bool GetFatalManagedExceptions();

class ScriptingMethodCall : public ScriptingArgumentBlock
{
public:
    // A static method.
    explicit ScriptingMethodCall(ScriptingMethodPtr callee) { method.method = callee; }
    explicit ScriptingMethodCall(ScriptingMethodRef method) : ScriptingMethodCall(method.method) {}
    static ScriptingMethodCall OnObject(ScriptingObjectPtr target, ScriptingMethodPtr method);
    // A method of a value type, on the unboxed value at `value`.
    static ScriptingMethodCall OnValue(void* value, ScriptingMethodPtr method);
    // The method of that name on the object's class or its bases (any parameter count); a null method when none.
    static ScriptingMethodCall ByName(ScriptingObjectPtr target, const char* methodName);
    // Static, found with FindMethodInAssembly.
    static ScriptingMethodCall InAssembly(const char* assembly, const char* namespaze, const char* className,
                                          const char* methodName);
    // Static, on the class or its bases (any parameter count).
    static ScriptingMethodCall InClass(ScriptingClassPtr klass, const char* methodName);

    void ClearArguments();
    void AddBool(bool value) { AddSlot(kScriptingArgumentBool).boolValue = value; }
    void AddInt(int32_t value) { AddSlot(kScriptingArgumentInt).intValue = value; }
    void AddFloat(float value) { AddSlot(kScriptingArgumentFloat).floatValue = value; }
    void AddEnum(int32_t value) { AddSlot(kScriptingArgumentEnum).intValue = value; }
    void AddInt64(int64_t value) { AddSlot(kScriptingArgumentInt64).wideValue = value; }
    void AddPointer(void* value) { AddSlot(kScriptingArgumentPointer).pointerValue = value; }
    void AddIntPtr(void* value) { AddSlot(kScriptingArgumentIntPtr).pointerValue = value; }
    void AddUtf8String(const char* text);
    void AddString(ScriptingStringPtr string) { AddPointerArgument(kScriptingArgumentString, string); }
    void AddObject(ScriptingObjectPtr object) { AddPointerArgument(kScriptingArgumentObject, object); }
    void AddArray(ScriptingArrayPtr array) { AddPointerArgument(kScriptingArgumentArray, array); }
    // The caller keeps the value alive until the invoke.
    void AddValueByAddress(void* value) { AddPointerArgument(kScriptingArgumentValueAddress, value); }
    // For out and ref parameters of reference type: the runtime stores the result in the variable.
    void AddObjectReference(ScriptingObjectPtr* variable) { AddPointerArgument(kScriptingArgumentObjectReference, variable); }

    int32_t ArgumentCount() const { return count; }
    // Lowers the count to the method's parameter count when it is larger; answers that parameter count.
    int32_t TrimArgumentsToParameterCount(ScriptingMethodPtr method);
    bool ArgumentCountMatches(ScriptingMethodPtr method) const;

    // Each stores null in the slot first. The managed result (boxed for value types; null for void and after an
    // exception).
    ScriptingObjectPtr Invoke(ScriptingObjectPtr* exception)
    {
        ScriptingObjectPtr local = nullptr;
        ScriptingObjectPtr* slot = exception != nullptr ? exception : &local;
        *slot = nullptr;
        // A method that was not found is never invoked.
        if (method.method == nullptr)
            return nullptr;
        ScriptingObjectPtr result = EmbedApiRuntimeInvoke(
            method.method, target != nullptr ? static_cast<void*>(target) : valueTarget, arguments, slot);
        return *slot == nullptr ? result : HandleException(*slot);
    }
    ScriptingObjectPtr InvokeAndForward(ScriptingObjectPtr* exception) { return Invoke(exception); }
    // A parameterless instance method without building a call: the per-frame script calls. An exception is handled
    // as Invoke handles it (logged with the context, then fatal while exceptions are, unless the call says not).
    static void InvokeWithoutArguments(ScriptingMethodPtr callee, ScriptingObjectPtr receiver, int32_t contextInstanceID,
                                       bool endProcessOnException = true)
    {
        ScriptingObjectPtr exception = nullptr;
        EmbedApiRuntimeInvoke(callee, receiver, nullptr, &exception);
        if (exception != nullptr)
            HandleExceptionOf(exception, contextInstanceID, endProcessOnException);
    }
    bool InvokeReturningBool(ScriptingObjectPtr* exception);
    int32_t InvokeReturningInt(ScriptingObjectPtr* exception);
    // Invokes only when the argument count matches the method's parameters; null otherwise. The slot may be null.
    ScriptingObjectPtr InvokeIfArgumentsMatch(ScriptingObjectPtr* exception);

    ScriptingMethodRef method;
    ScriptingObjectPtr target = nullptr;
    void* valueTarget = nullptr;
    int32_t contextInstanceID = 0;
    bool logExceptions = true;
    // Cleared by the bridge for script methods (life cycle, list calls, messages, coroutine steps) and by the engine's
    // events raised to script subscribers (canvas rendering, camera, scene, font, atlas and log events): what a script
    // raises, a damaged scene's component included, is logged and the frame goes on instead of ending the player.
    bool endProcessOnException = true;

private:
    ScriptingMethodCall() = default;
    // Logs the exception, then ends the process while exceptions are fatal and the call lets them; null otherwise.
    ScriptingObjectPtr HandleException(ScriptingObjectPtr exception);
    static void HandleExceptionOf(ScriptingObjectPtr exception, int32_t contextInstanceID, bool endProcessOnException);
    Slot& AddSlot(int32_t kind)
    {
        Slot& slot = values[count];
        slot.wideValue = 0;
        arguments[count] = &slot;
        kinds[count] = kind;
        ++count;
        return slot;
    }
    void AddPointerArgument(int32_t kind, void* pointer)
    {
        arguments[count] = pointer;
        kinds[count] = kind;
        ++count;
    }
};

// Attaches the calling thread to the runtime's domain unless it is the main thread or attached already.
void ScriptingThreadAttach(ScriptingDomainPtr domain);
// Attached threads stay attached: nothing happens.
inline void ScriptingThreadDetach() {}

// A thread-local pointer slot the persistent manager saves, clears and restores around object loading.
void SetScriptingThreadLocal(void* value);
void* GetScriptingThreadLocal();
