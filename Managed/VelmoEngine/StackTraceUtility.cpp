// Method bodies of VelmoEngine.StackTraceUtility: the text the engine logs for a managed exception, the managed
// stack of the calling thread and the post-processing of stack-trace text. A trace has one line per managed frame,
// innermost first: "Namespace.Class:Method (ParameterType,ParameterType)".
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Managed/VelmoEngine/QualifiedClassName.h"

#include <string>

using corvan::vm::AsBase;

namespace
{
// Exceptions record their frames as method records: the same line without parameter names.
void AppendFrame(std::string& text, const VmMethodRecord* method)
{
    if (method == nullptr || method->declaring_class == nullptr)
        return;
    text.append(velmo_engine_bodies::QualifiedClassName(method->declaring_class)).append(":").append(method->name).append(" ()\n");
}

std::string Utf8(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string();
}

std::string NameOf(System_Type* type)
{
    return Utf8(System_Reflection_MemberInfo_get_Name(AsBase<System_Reflection_MemberInfo>(type), nullptr));
}
} // namespace

void VelmoEngine_StackTraceUtility_SetProjectFolder(ManagedStringHeader* folder, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_StackTraceUtility_SetProjectFolder_Uses();
    corvan::vm::StaticFieldsOf<VelmoEngine_StackTraceUtility_StaticFields>(uses.StackTraceUtility)->projectFolder = folder;
}

// static string ExtractStackTrace() => ExtractFormattedStackTrace(new StackTrace(0, true)): the trace starts at this
// method's own frame, so a log made from native code with no managed caller still names where it was taken.
ManagedStringHeader* VelmoEngine_StackTraceUtility_ExtractStackTrace(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_StackTraceUtility_ExtractStackTrace_Uses();
    auto* trace = corvan::vm::NewObject<System_Diagnostics_StackTrace>(uses.StackTrace);
    System_Diagnostics_StackTrace_ctor_Skip(trace, 0, true, nullptr);
    return VelmoEngine_StackTraceUtility_ExtractFormattedStackTrace(trace, nullptr);
}

// One line per frame with a method and a declaring class: "Namespace.Class:Method (Type,Type)". Frames carry no file
// name (the runtime records methods only), so no file and line part is written.
ManagedStringHeader* VelmoEngine_StackTraceUtility_ExtractFormattedStackTrace(System_Diagnostics_StackTrace* stackTrace,
                                                                             const VmMethodRecord*)
{
    std::string text;
    text.reserve(255);
    const int32_t count = System_Diagnostics_StackTrace_get_FrameCount_Virtual(stackTrace);
    for (int32_t i = 0; i < count; ++i)
    {
        System_Diagnostics_StackFrame* frame = System_Diagnostics_StackTrace_GetFrame_Virtual(stackTrace, i);
        System_Reflection_MethodBase* method = frame != nullptr ? System_Diagnostics_StackFrame_GetMethod_Virtual(frame) : nullptr;
        if (method == nullptr)
            continue;
        auto* member = AsBase<System_Reflection_MemberInfo>(method);
        System_Type* declaring = System_Reflection_MemberInfo_get_DeclaringType(member, nullptr);
        if (declaring == nullptr)
            continue;
        const std::string space = Utf8(System_Type_get_Namespace(declaring, nullptr));
        if (!space.empty())
            text.append(space).append(".");
        text.append(NameOf(declaring)).append(":").append(Utf8(System_Reflection_MemberInfo_get_Name(member, nullptr))).append(" (");
        ManagedArrayHeader* parameters = System_Reflection_MethodBase_GetParameters(method, nullptr);
        const int32_t parameterCount = static_cast<int32_t>(corvan::vm::ArrayLength(parameters));
        for (int32_t p = 0; p < parameterCount; ++p)
        {
            if (p > 0)
                text.append(",");
            auto* parameter = corvan::vm::LoadArrayElement<System_Reflection_ParameterInfo*>(parameters, p);
            text.append(NameOf(System_Reflection_ParameterInfo_get_ParameterType(parameter, nullptr)));
        }
        text.append(")\n");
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
    std::string text = velmo_engine_bodies::QualifiedClassName(corvan::vm::ObjectClass(exceptiono));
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
