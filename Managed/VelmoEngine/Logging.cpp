// Bodies of the logging family: Logger's filter, DebugLogHandler's forms of an engine log entry and Debug's static
// logger with its members.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// The null check covers the logger reference alone. The handler comes back as it was stored, null
// included.
CorvanObject* HandlerOf(VelmoEngine_Logger* logger)
{
    return corvan::vm::CodegenNullCheck(logger)->logHandler;
}

// A one- or two-element argument array for the fixed format texts.
ManagedArrayHeader* Arguments(VmClassRecord* objectArray, CorvanObject* first, CorvanObject* second = nullptr)
{
    // The second argument decides the length: text alone gives one element for "{0}", text plus a
    // second object gives two. A null second therefore means "absent" and can't be passed as a
    // value.
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(objectArray, second != nullptr ? 2 : 1);
    corvan::vm::StoreArrayReference(arguments, 0, first);
    if (second != nullptr)
        corvan::vm::StoreArrayReference(arguments, 1, second);
    return arguments;
}

// Common path of the three tagged methods, which differ only in log type and in the array class
// they bring along.
void LogTagged(VelmoEngine_Logger* logger, VelmoEngine_LogType type, ManagedStringHeader* tag, CorvanObject* message,
               VmClassRecord* objectArray)
{
    // Asked before anything is built, so a dropped message costs neither a ToString call nor an
    // array.
    if (!VelmoEngine_Logger_IsLogTypeAllowed(logger, type, nullptr))
        return;
    ManagedStringHeader* text = VelmoEngine_Logger_GetString(message, nullptr);
    // A null tag still takes its place in the two-argument form.
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(objectArray, 2);
    // The object header's address is taken only from a real string; a null tag is stored as a null
    // element.
    corvan::vm::StoreArrayReference(arguments, 0, tag != nullptr ? &tag->object : nullptr);
    corvan::vm::StoreArrayReference(arguments, 1, &text->object);
    // Tag "Net" and message "lost" become "Net: lost" once a handler expands the format, and with
    // a null tag ": lost". Tagged entries carry no context object, hence the nullptr.
    VelmoEngine_LogHandler_LogFormat_Interface(HandlerOf(logger), type, nullptr, corvan::vm::NewStringFromUtf8("{0}: {1}"), arguments);
}
} // namespace

// A new logger is enabled and filters at Log, so Log itself and every type with a lower value pass
// until a setter changes that.
void VelmoEngine_Logger_ctor(VelmoEngine_Logger* receiver, CorvanObject* logHandler, const VmMethodRecord*)
{
    receiver->logHandler = logHandler;
    receiver->logEnabled = true;
    receiver->filterLogType = VelmoEngine_LogType_Log;
}

CorvanObject* VelmoEngine_Logger_get_logHandler(VelmoEngine_Logger* receiver, const VmMethodRecord*) { return receiver->logHandler; }
void VelmoEngine_Logger_set_logHandler(VelmoEngine_Logger* receiver, CorvanObject* value, const VmMethodRecord*) { receiver->logHandler = value; }
bool VelmoEngine_Logger_get_logEnabled(VelmoEngine_Logger* receiver, const VmMethodRecord*) { return receiver->logEnabled; }
void VelmoEngine_Logger_set_logEnabled(VelmoEngine_Logger* receiver, bool value, const VmMethodRecord*) { receiver->logEnabled = value; }
VelmoEngine_LogType VelmoEngine_Logger_get_filterLogType(VelmoEngine_Logger* receiver, const VmMethodRecord*) { return receiver->filterLogType; }
void VelmoEngine_Logger_set_filterLogType(VelmoEngine_Logger* receiver, VelmoEngine_LogType value, const VmMethodRecord*) { receiver->filterLogType = value; }

// Exceptions always pass an enabled logger; the filter "Exception" lets nothing else through; otherwise every type up
// to the filter passes (Error 0 is the most severe).
bool VelmoEngine_Logger_IsLogTypeAllowed(VelmoEngine_Logger* receiver, VelmoEngine_LogType logType, const VmMethodRecord*)
{
    if (!receiver->logEnabled)
        return false;
    if (logType == VelmoEngine_LogType_Exception)
        return true;
    // With the filter at Error, only Error passes the comparison (0 <= 0), and a Warning is
    // dropped. The Exception filter needs its own test because Error, being 0, would otherwise
    // still pass the comparison.
    return receiver->filterLogType != VelmoEngine_LogType_Exception && logType <= receiver->filterLogType;
}

// A null message becomes the text "Null" and doesn't fail. Any other message runs its own ToString
// override, which may be costly or throw; both callers here ask the filter first.
ManagedStringHeader* VelmoEngine_Logger_GetString(CorvanObject* message, const VmMethodRecord*)
{
    return message != nullptr ? System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(message))
                              : corvan::vm::NewStringFromUtf8("Null");
}

// The untagged message overloads end here, so filtering and text conversion happen once for all of
// them.
void VelmoEngine_Logger_Log_TypeMessageContext(VelmoEngine_Logger* receiver, VelmoEngine_LogType logType, CorvanObject* message,
                                               VelmoEngine_Object* context, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Logger_Log_TypeMessageContext_Uses();
    if (!VelmoEngine_Logger_IsLogTypeAllowed(receiver, logType, nullptr))
        return;
    ManagedStringHeader* text = VelmoEngine_Logger_GetString(message, nullptr);
    // The message travels as an argument of the fixed "{0}" and never as the format itself. A text
    // such as "a{1}" thus comes out unchanged, where as a format it would ask for a missing
    // argument.
    VelmoEngine_LogHandler_LogFormat_Interface(HandlerOf(receiver), logType, context, corvan::vm::NewStringFromUtf8("{0}"),
                                               Arguments(uses.System_Object_Array, &text->object));
}

void VelmoEngine_Logger_Log_TypeMessage(VelmoEngine_Logger* receiver, VelmoEngine_LogType logType, CorvanObject* message,
                                        const VmMethodRecord*)
{
    // Forwards with no context object; the filter is applied in the callee.
    VelmoEngine_Logger_Log_TypeMessageContext(receiver, logType, message, nullptr, nullptr);
}

void VelmoEngine_Logger_Log_Message(VelmoEngine_Logger* receiver, CorvanObject* message, const VmMethodRecord*)
{
    VelmoEngine_Logger_Log_TypeMessageContext(receiver, VelmoEngine_LogType_Log, message, nullptr, nullptr);
}

void VelmoEngine_Logger_Log_TagMessage(VelmoEngine_Logger* receiver, ManagedStringHeader* tag, CorvanObject* message, const VmMethodRecord*)
{
    LogTagged(receiver, VelmoEngine_LogType_Log, tag, message, VelmoEngine_Logger_Log_TagMessage_Uses().System_Object_Array);
}

void VelmoEngine_Logger_LogWarning(VelmoEngine_Logger* receiver, ManagedStringHeader* tag, CorvanObject* message, const VmMethodRecord*)
{
    LogTagged(receiver, VelmoEngine_LogType_Warning, tag, message, VelmoEngine_Logger_LogWarning_Uses().System_Object_Array);
}

void VelmoEngine_Logger_LogError(VelmoEngine_Logger* receiver, ManagedStringHeader* tag, CorvanObject* message, const VmMethodRecord*)
{
    LogTagged(receiver, VelmoEngine_LogType_Error, tag, message, VelmoEngine_Logger_LogError_Uses().System_Object_Array);
}

// Format and arguments go to the handler unexpanded, so a dropped entry is never formatted.
void VelmoEngine_Logger_LogFormat_TypeContextFormat(VelmoEngine_Logger* receiver, VelmoEngine_LogType logType, VelmoEngine_Object* context,
                                                    ManagedStringHeader* format, ManagedArrayHeader* args, const VmMethodRecord*)
{
    if (VelmoEngine_Logger_IsLogTypeAllowed(receiver, logType, nullptr))
        VelmoEngine_LogHandler_LogFormat_Interface(HandlerOf(receiver), logType, context, format, args);
}

void VelmoEngine_Logger_LogFormat_TypeFormat(VelmoEngine_Logger* receiver, VelmoEngine_LogType logType, ManagedStringHeader* format,
                                             ManagedArrayHeader* args, const VmMethodRecord*)
{
    VelmoEngine_Logger_LogFormat_TypeContextFormat(receiver, logType, nullptr, format, args, nullptr);
}

// Exceptions ignore the type filter but not a disabled logger.
void VelmoEngine_Logger_LogException(VelmoEngine_Logger* receiver, System_Exception* exception, VelmoEngine_Object* context, const VmMethodRecord*)
{
    // Gives the same answer as IsLogTypeAllowed does for type Exception, without reading the
    // filter.
    if (receiver->logEnabled)
        VelmoEngine_LogHandler_LogException_Interface(HandlerOf(receiver), exception, context);
}

void VelmoEngine_DebugLogHandler_LogFormat(VelmoEngine_DebugLogHandler*, VelmoEngine_LogType logType, VelmoEngine_Object* context,
                                           ManagedStringHeader* format, ManagedArrayHeader* args, const VmMethodRecord*)
{
    // This is where placeholders are finally expanded. A format that names a missing argument,
    // such as "{1}" with a one-element array, throws here, and no entry reaches the engine.
    VelmoEngine_DebugLogHandler_Internal_Log(logType, System_String_Format_String_ObjectArray(format, args, nullptr), context, nullptr);
}

void VelmoEngine_DebugLogHandler_LogException(VelmoEngine_DebugLogHandler*, System_Exception* exception, VelmoEngine_Object* context,
                                              const VmMethodRecord*)
{
    // The exception object itself is handed on; no text is made from it here.
    VelmoEngine_DebugLogHandler_Internal_LogException(exception, context, nullptr);
}

// Builds the handler first because the logger's constructor takes it.
void VelmoEngine_Debug_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Debug_cctor_Uses();
    auto* handler = corvan::vm::NewObject<VelmoEngine_DebugLogHandler>(uses.DebugLogHandler);
    VelmoEngine_DebugLogHandler_ctor(handler, nullptr);
    auto* logger = corvan::vm::NewObject<VelmoEngine_Logger>(uses.Logger);
    VelmoEngine_Logger_ctor(logger, &handler->object, nullptr);
    // Stored last, when the logger already has its handler, enabled flag and filter.
    static_cast<VelmoEngine_Debug_StaticFields*>(uses.Debug->static_data)->s_Logger = logger;
}

// Hands out the shared instance, not a copy: changing its filter, handler or enabled flag affects
// every Debug method below.
VelmoEngine_Logger* VelmoEngine_Debug_get_logger(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Debug_get_logger_Uses();
    return corvan::vm::StaticFieldsOf<VelmoEngine_Debug_StaticFields>(uses.Debug)->s_Logger;
}

namespace
{
// The static field is read again on each call, then null-checked before use.
VelmoEngine_Logger* DebugLogger()
{
    return corvan::vm::CodegenNullCheck(VelmoEngine_Debug_get_logger(nullptr));
}
} // namespace

void VelmoEngine_Debug_LogMessage(CorvanObject* message, const VmMethodRecord*)
{
    // The message forms call Logger's method directly, while the format and exception forms below
    // go through virtual dispatch.
    VelmoEngine_Logger_Log_TypeMessage(DebugLogger(), VelmoEngine_LogType_Log, message, nullptr);
}

void VelmoEngine_Debug_LogMessage_Context(CorvanObject* message, VelmoEngine_Object* context, const VmMethodRecord*)
{
    // A null context gives the same entry as the form without one.
    VelmoEngine_Logger_Log_TypeMessageContext(DebugLogger(), VelmoEngine_LogType_Log, message, context, nullptr);
}

void VelmoEngine_Debug_LogErrorMessage(CorvanObject* message, const VmMethodRecord*)
{
    // Error has the value 0, so it passes every filter except Exception, as long as the logger is
    // enabled.
    VelmoEngine_Logger_Log_TypeMessage(DebugLogger(), VelmoEngine_LogType_Error, message, nullptr);
}

void VelmoEngine_Debug_LogErrorMessage_Context(CorvanObject* message, VelmoEngine_Object* context, const VmMethodRecord*)
{
    VelmoEngine_Logger_Log_TypeMessageContext(DebugLogger(), VelmoEngine_LogType_Error, message, context, nullptr);
}

void VelmoEngine_Debug_LogErrorFormat(VelmoEngine_Object* context, ManagedStringHeader* format, ManagedArrayHeader* args, const VmMethodRecord*)
{
    // Format and arguments are passed on as received; expansion is left to the handler.
    VelmoEngine_Logger_LogFormat_VelmoEngine_LogType_VelmoEngine_Object_System_String_System_Object_Array_Virtual(DebugLogger(), VelmoEngine_LogType_Error, context, format, args);
}

void VelmoEngine_Debug_LogException(System_Exception* exception, const VmMethodRecord*)
{
    // Sent without a context object. The type filter has no say, only the enabled flag.
    VelmoEngine_Logger_LogException_Virtual(DebugLogger(), exception, nullptr);
}

void VelmoEngine_Debug_LogException_Context(System_Exception* exception, VelmoEngine_Object* context, const VmMethodRecord*)
{
    VelmoEngine_Logger_LogException_Virtual(DebugLogger(), exception, context);
}

void VelmoEngine_Debug_LogWarningMessage(CorvanObject* message, const VmMethodRecord*)
{
    // Passes under the starting filter Log, but is dropped once the filter is set to Error or
    // Exception.
    VelmoEngine_Logger_Log_TypeMessage(DebugLogger(), VelmoEngine_LogType_Warning, message, nullptr);
}

void VelmoEngine_Debug_LogWarningMessage_Context(CorvanObject* message, VelmoEngine_Object* context, const VmMethodRecord*)
{
    VelmoEngine_Logger_Log_TypeMessageContext(DebugLogger(), VelmoEngine_LogType_Warning, message, context, nullptr);
}

void VelmoEngine_Debug_LogWarningFormat(VelmoEngine_Object* context, ManagedStringHeader* format, ManagedArrayHeader* args, const VmMethodRecord*)
{
    // Same route as LogErrorFormat, except that a filter of Error stops it before any formatting.
    VelmoEngine_Logger_LogFormat_VelmoEngine_LogType_VelmoEngine_Object_System_String_System_Object_Array_Virtual(DebugLogger(), VelmoEngine_LogType_Warning, context, format, args);
}
