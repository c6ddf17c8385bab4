// Method bodies of VelmoEngine.StackTraceUtility: the text the engine logs for a managed exception and the
// post-processing of stack-trace text. Frames are not symbolised here yet, so traces are empty.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

void VelmoEngine_StackTraceUtility_SetProjectFolder(ManagedStringHeader* folder, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_StackTraceUtility_SetProjectFolder_Uses();
    corvan::vm::StaticFieldsOf<VelmoEngine_StackTraceUtility_StaticFields>(uses.StackTraceUtility)->projectFolder = folder;
}

ManagedStringHeader* VelmoEngine_StackTraceUtility_ExtractStackTrace(const VmMethodRecord*)
{
    return corvan::vm::EmptyString();
}

ManagedStringHeader* VelmoEngine_StackTraceUtility_PostprocessStacktrace(ManagedStringHeader* oldString, bool,
                                                                          const VmMethodRecord*)
{
    return oldString != nullptr ? oldString : corvan::vm::EmptyString();
}

// "<class name>: <message>", or the class name alone for an exception without a message.
void VelmoEngine_StackTraceUtility_ExtractStringFromExceptionInternal(CorvanObject* exceptiono, ManagedStringHeader** message,
                                                                      ManagedStringHeader** stackTrace, const VmMethodRecord*)
{
    if (exceptiono == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentNullException("exception"));
    const VmClassRecord* klass = corvan::vm::ObjectClass(exceptiono);
    std::string text;
    if (klass->namespaze != nullptr && klass->namespaze[0] != '\0')
        text.append(klass->namespaze).append(".");
    text.append(klass->name);
    const std::string detail = corvan::vm::ExceptionMessageUtf8(exceptiono);
    if (!detail.empty())
        text.append(": ").append(detail);
    *message = corvan::vm::NewStringFromUtf8(text.c_str());
    *stackTrace = corvan::vm::EmptyString();
}
