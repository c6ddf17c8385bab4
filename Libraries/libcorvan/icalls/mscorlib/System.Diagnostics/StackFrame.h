// System.Diagnostics.StackFrame: the method of a frame of the calling thread's recorded managed stack. File names,
// lines, columns and offsets are not recorded, so only the method is ever given.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedStringHeader;
struct VmMethodRecord;

namespace corvan::icalls::mscorlib::System::Diagnostics
{
// The method of the frame `skip` frames out from the caller of the class library's StackFrame (or StackTrace)
// code, over `frames` listed outermost first; frames of StackFrame and StackTrace themselves are not counted. Null
// when there is no such frame.
const VmMethodRecord* SkippedFrameMethod(const VmMethodRecord* const* frames, uint32_t count, int32_t skip);

class StackFrame
{
public:
    // True with `method` set to the frame's method object; false when there is no such frame. The other out
    // arguments are left alone.
    static bool FrameInfo(int32_t skip, bool needFileInfo, CorvanObject** method, int32_t* ilOffset,
                          int32_t* nativeOffset, ManagedStringHeader** fileName, int32_t* line, int32_t* column);
};
} // namespace corvan::icalls::mscorlib::System::Diagnostics
