// The calls that depend on the calling thread: the main-thread check and the end of the process after an unhandled
// managed exception, which only the main thread may bring about.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/UnhandledExceptionReport.h"

extern "C" void Object_EnsureRunningOnMainThread()
{
    if (!CurrentThreadIsMainThread())
        RaiseVelmoException("EnsureRunningOnMainThread can only be called from the main thread");
}

// An exception left unhandled on a worker thread is only logged (by the managed handler); on the main thread the
// three texts go into the crash report and the process ends.
extern "C" void UnhandledExceptionHandler_NativeUnhandledExceptionHandler(ScriptingStringPtr name, ScriptingStringPtr reason,
                                                                          ScriptingStringPtr stackTrace)
{
    if (!CurrentThreadIsMainThread())
        return;
    const core::string nameText = ManagedStringRefToUtf8(name);
    const core::string reasonText = ManagedStringRefToUtf8(reason);
    const core::string stackText = ManagedStringRefToUtf8(stackTrace);
    SetCrashManagedExceptionInfo(nameText.c_str(), reasonText.c_str(), stackText.c_str());
    TerminateWithCrashReport();
}
