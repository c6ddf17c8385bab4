// Bodies of the engine's log wrappers the game's code calls.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// Passes a message's text to the engine's log handler, both public wrappers differing only in the
// level they hand over. A null message has no object to call ToString on, so the text Null is
// logged instead.
void Log(VelmoEngine_LogType level, CorvanObject* message)
{
    ManagedStringHeader* text = message == nullptr ? corvan::vm::NewStringFromUtf8("Null") : System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(message));
    VelmoEngine_DebugLogHandler_Internal_Log(level, text, nullptr, nullptr);
}
} // namespace

void VelmoEngine_Debug_LogMessage(CorvanObject* message, const VmMethodRecord*)
{
    Log(VelmoEngine_LogType_Log, message);
}

void VelmoEngine_Debug_LogErrorMessage(CorvanObject* message, const VmMethodRecord*)
{
    Log(VelmoEngine_LogType_Error, message);
}
