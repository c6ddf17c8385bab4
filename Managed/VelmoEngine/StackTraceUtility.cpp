// Method bodies of VelmoEngine.StackTraceUtility: the text the engine logs for a managed exception, the managed
// stack of the calling thread and the post-processing of stack-trace text. A trace has one line per managed frame,
// innermost first: "Namespace.Class:Method ()".
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/FrameBuffer.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/StackTrace.h"

#include <string>

namespace
{
void AppendFrame(std::string& text, const VmMethodRecord* method)
{
    if (method == nullptr || method->declaring_class == nullptr)
        return;
    const VmClassRecord* klass = method->declaring_class;
    if (klass->namespaze != nullptr && klass->namespaze[0] != '\0')
        text.append(klass->namespaze).append(".");
    text.append(klass->name).append(":").append(method->name).append(" ()\n");
}
} // namespace

void VelmoEngine_StackTraceUtility_SetProjectFolder(ManagedStringHeader* folder, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_StackTraceUtility_SetProjectFolder_Uses();
    corvan::vm::StaticFieldsOf<VelmoEngine_StackTraceUtility_StaticFields>(uses.StackTraceUtility)->projectFolder = folder;
}

ManagedStringHeader* VelmoEngine_StackTraceUtility_ExtractStackTrace(const VmMethodRecord*)
{
    std::string text;
    if (const corvan::vm::FrameBuffer* frames = corvan::vm::CaptureManagedFrames())
    {
        // Outermost first in the buffer; the trace reads from the innermost frame out.
        for (uint32_t i = frames->count; i-- > 0;)
            AppendFrame(text, frames->frames[i]);
    }
    return corvan::vm::NewStringFromUtf8(text.c_str());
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
    std::string trace;
    if (ManagedArrayHeader* frames = corvan::vm::ExceptionFrames(exceptiono))
    {
        const VmMethodRecord* const* records = static_cast<const VmMethodRecord* const*>(ManagedArrayElements(frames));
        for (uint32_t i = 0; i < frames->max_length; ++i)
            AppendFrame(trace, records[i]);
    }
    *stackTrace = corvan::vm::NewStringFromUtf8(trace.c_str());
}
