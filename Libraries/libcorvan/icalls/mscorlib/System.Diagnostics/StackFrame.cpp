/*
 * Finds the method a given number of frames down the captured managed stack and answers it as a
 * reflection object. FrameInfo captures the frames and leaves the choice to SkippedFrameMethod,
 * which discounts the frames of the diagnostics classes themselves.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System.Diagnostics/StackFrame.h"

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/FrameBuffer.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/StackTrace.h"

#include <cstring>

namespace corvan::icalls::mscorlib::System::Diagnostics
{
namespace
{
bool IsDiagnosticsClass(const VmMethodRecord* method, const char* name)
{
    const VmClassRecord* klass = method != nullptr ? method->declaring_class : nullptr;
    return klass != nullptr && strcmp(klass->namespaze, "System.Diagnostics") == 0 && strcmp(klass->name, name) == 0;
}
} // namespace

const VmMethodRecord* SkippedFrameMethod(const VmMethodRecord* const* frames, uint32_t count, int32_t skip)
{
    bool withinStackTrace = false;
    for (uint32_t i = 0; i < count; ++i)
        withinStackTrace |= IsDiagnosticsClass(frames[i], "StackTrace");
    // Taken in 64 bits: a skip near either end of the int range must not wrap into a valid index.
    int64_t adjusted = static_cast<int64_t>(skip) - (withinStackTrace ? 4 : 2);
    // Each diagnostics frame on the stack is one more to pass over. With 5 frames, skip 2 and one
    // StackFrame frame among them, adjusted is 2 - 2 + 1 = 1 and the index 5 - 1 - 1 = 3.
    for (uint32_t i = 0; i < count; ++i)
        if (IsDiagnosticsClass(frames[i], "StackFrame") || IsDiagnosticsClass(frames[i], "StackTrace"))
            ++adjusted;
    // The skip counts back from the end of the array, where the newest frame lies; a result
    // outside the array gives null.
    const int64_t index = static_cast<int64_t>(count) - adjusted - 1;
    return index >= 0 && index < static_cast<int64_t>(count) ? frames[index] : nullptr;
}

bool StackFrame::FrameInfo(int32_t skip, bool needFileInfo, CorvanObject** method, int32_t* ilOffset,
                           int32_t* nativeOffset, ManagedStringHeader** fileName, int32_t* line, int32_t* column)
{
    (void)needFileInfo;
    (void)ilOffset;
    (void)nativeOffset;
    (void)fileName;
    (void)line;
    (void)column;
    const vm::FrameBuffer* buffer = vm::CaptureManagedFrames();
    const VmMethodRecord* frame =
        buffer != nullptr ? SkippedFrameMethod(buffer->frames, buffer->count, skip) : nullptr;
    // No buffer and a skip outside the stack end alike: false, with *method left as it was.
    if (frame == nullptr)
        return false;
    if (method != nullptr)
        *method = vm::GetMethodObject(frame, frame->declaring_class);
    return true;
}
} // namespace corvan::icalls::mscorlib::System::Diagnostics
