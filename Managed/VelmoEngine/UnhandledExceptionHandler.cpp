// Method bodies of VelmoEngine.UnhandledExceptionHandler: the handler of the domain's unhandled-exception event. It
// logs the exception and each inner one, outermost first, then hands the outermost one's type name, message and
// stack trace to the engine, which ends the process only when the exception went unhandled on the main thread.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Managed/VelmoEngine/QualifiedClassName.h"


// static void RegisterUECatcher() { if (cachedHandlerDelegate == null) cachedHandlerDelegate = ReportUnhandledException;
//                                   AppDomain.CurrentDomain.UnhandledException += cachedHandlerDelegate; }
void VelmoEngine_UnhandledExceptionHandler_RegisterUECatcher(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UnhandledExceptionHandler_RegisterUECatcher_Uses();
    System_AppDomain* domain = System_AppDomain_get_CurrentDomain(nullptr);
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UnhandledExceptionHandler_StaticFields>(uses.UnhandledExceptionHandler);
    if (statics->cachedHandlerDelegate == nullptr)
    {
        auto* handler = corvan::vm::NewObject<System_UnhandledExceptionEventHandler>(uses.UnhandledExceptionEventHandler);
        System_UnhandledExceptionEventHandler_ctor(
            handler, nullptr, reinterpret_cast<intptr_t>(uses.UnhandledExceptionHandler_ReportUnhandledException), nullptr);
        statics->cachedHandlerDelegate = handler;
    }
    System_AppDomain_add_UnhandledException(corvan::vm::CodegenNullCheck(domain), statics->cachedHandlerDelegate, nullptr);
}

// The sender is not used. An event without an exception object tells the engine with three nulls.
void VelmoEngine_UnhandledExceptionHandler_ReportUnhandledException(CorvanObject*, System_UnhandledExceptionEventArgs* args,
                                                                    const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UnhandledExceptionHandler_ReportUnhandledException_Uses();
    CorvanObject* thrown = System_UnhandledExceptionEventArgs_get_ExceptionObject(corvan::vm::CodegenNullCheck(args), nullptr);
    auto* exception = reinterpret_cast<System_Exception*>(corvan::vm::IsInstClass(thrown, uses.Exception));
    if (exception == nullptr)
    {
        VelmoEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    VelmoEngine_UnhandledExceptionHandler_LogExceptionChain(exception, nullptr);
    ManagedStringHeader* type = corvan::vm::NewStringFromUtf8(
        velmo_engine_bodies::QualifiedClassName(corvan::vm::ObjectClass(corvan::vm::AsObject(exception))).c_str());
    ManagedStringHeader* message = System_Exception_get_Message_Virtual(exception);
    ManagedStringHeader* stack = System_Exception_get_StackTrace_Virtual(exception);
    VelmoEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler(type, message, stack, nullptr);
}

// for (var e = exception; e != null; e = e.InnerException) Debug.LogException(e);
void VelmoEngine_UnhandledExceptionHandler_LogExceptionChain(System_Exception* exception, const VmMethodRecord*)
{
    for (System_Exception* current = exception; current != nullptr; current = System_Exception_get_InnerException(current, nullptr))
        VelmoEngine_Debug_LogException(current, nullptr);
}
