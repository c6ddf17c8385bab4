// Bodies of System.Diagnostics.StackTrace and the StackFrame members it hands out: the calling thread's managed
// frames, innermost first, read from the runtime's frame capture. The capture records methods only, so frames carry
// no file name and line 0.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FrameBuffer.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/StackTrace.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The trace's own code. Without the symbol map the capture's native helpers read as the managed method laid out
// before them, which is one of these classes' methods, so their frames are dropped as well.
bool IsStackTraceCode(const VmMethodRecord* method)
{
    const VmClassRecord* klass = method->declaring_class;
    if (klass == nullptr || klass->namespaze == nullptr || strcmp(klass->namespaze, "System.Diagnostics") != 0)
        return false;
    return strcmp(klass->name, "StackTrace") == 0 || strcmp(klass->name, "StackFrame") == 0;
}

// The caller's frames, innermost first, without the trace's own and the first `skip` of the rest. Copied out of
// the thread's capture buffer before anything is allocated.
std::vector<const VmMethodRecord*> CallerFrames(int32_t skip)
{
    std::vector<const VmMethodRecord*> methods;
    if (const corvan::vm::FrameBuffer* frames = corvan::vm::CaptureManagedFrames())
        for (uint32_t i = frames->count; i-- > 0;)
            if (frames->frames[i] != nullptr && !IsStackTraceCode(frames->frames[i]))
                methods.push_back(frames->frames[i]);
    const size_t skipped = skip > 0 ? static_cast<size_t>(skip) : 0;
    methods.erase(methods.begin(), methods.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, methods.size())));
    return methods;
}

void Capture(System_Diagnostics_StackTrace* receiver, int32_t skip, VmClassRecord* frameClass, VmClassRecord* arrayClass)
{
    const std::vector<const VmMethodRecord*> methods = CallerFrames(skip);
    // Each frame goes into the array held by the receiver at once, so the collector sees it.
    ManagedArrayHeader* frames = corvan::vm::CodegenNewVector(arrayClass, static_cast<int64_t>(methods.size()));
    receiver->frames = frames;
    for (size_t i = 0; i < methods.size(); ++i)
    {
        auto* frame = corvan::vm::NewObject<System_Diagnostics_StackFrame>(frameClass);
        corvan::vm::StoreArrayReference(frames, static_cast<int32_t>(i), corvan::vm::AsObject(frame));
        frame->m_method = reinterpret_cast<System_Reflection_MethodBase*>(
            corvan::vm::GetMethodObject(methods[i], methods[i]->declaring_class));
    }
}
} // namespace

// public StackTrace() : this(0, false)
void System_Diagnostics_StackTrace_ctor(System_Diagnostics_StackTrace* receiver, const VmMethodRecord*)
{
    const auto uses = System_Diagnostics_StackTrace_ctor_Uses();
    Capture(receiver, 0, uses.StackFrame, uses.StackFrame_Array);
}

// public StackTrace(int skipFrames, bool fNeedFileInfo): no file information is recorded, so the flag changes nothing.
void System_Diagnostics_StackTrace_ctor_Skip(System_Diagnostics_StackTrace* receiver, int32_t skipFrames, bool,
                                             const VmMethodRecord*)
{
    const auto uses = System_Diagnostics_StackTrace_ctor_Skip_Uses();
    if (skipFrames < 0)
        corvan::vm::RaiseManagedException(
            corvan::vm::MakeArgumentOutOfRangeException("skipFrames", "The number of frames to skip is negative."));
    Capture(receiver, skipFrames, uses.StackFrame, uses.StackFrame_Array);
}

int32_t System_Diagnostics_StackTrace_get_FrameCount(System_Diagnostics_StackTrace* receiver, const VmMethodRecord*)
{
    return static_cast<int32_t>(corvan::vm::ArrayLength(receiver->frames));
}

// An index outside the frames gives null.
System_Diagnostics_StackFrame* System_Diagnostics_StackTrace_GetFrame(System_Diagnostics_StackTrace* receiver, int32_t index,
                                                                      const VmMethodRecord*)
{
    if (index < 0 || index >= static_cast<int32_t>(corvan::vm::ArrayLength(receiver->frames)))
        return nullptr;
    return corvan::vm::LoadArrayElement<System_Diagnostics_StackFrame*>(receiver->frames, index);
}

System_Reflection_MethodBase* System_Diagnostics_StackFrame_GetMethod(System_Diagnostics_StackFrame* receiver, const VmMethodRecord*)
{
    return receiver->m_method;
}

ManagedStringHeader* System_Diagnostics_StackFrame_GetFileName(System_Diagnostics_StackFrame* receiver, const VmMethodRecord*)
{
    return receiver->m_fileName;
}

int32_t System_Diagnostics_StackFrame_GetFileLineNumber(System_Diagnostics_StackFrame* receiver, const VmMethodRecord*)
{
    return receiver->m_lineNumber;
}
