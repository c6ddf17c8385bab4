/*
 * Searches a list of method records from its newest end for the first or second frame that
 * qualifies and answers with that frame's image. The functions without parameters capture the
 * calling thread's frames, then hand them to the two that take a list.
 */
#include "Libraries/libcorvan/vm/ManagedCallers.h"

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/FrameBuffer.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/StackTrace.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// The class library's own lookup entry points, which act for the code that called them.
bool IsLookupFrame(const VmClassRecord* klass)
{
    return (strcmp(klass->namespaze, "System") == 0 && strcmp(klass->name, "Type") == 0) ||
           (strcmp(klass->namespaze, "System.Reflection") == 0 && strcmp(klass->name, "Assembly") == 0);
}

// The index of the most recent qualifying frame below `end` (exclusive), or -1.
int64_t PreviousCallerFrame(const VmMethodRecord* const* frames, int64_t end)
{
    // The index is signed so that an `end` of 0 starts at -1 and skips the loop.
    for (int64_t i = end - 1; i >= 0; --i)
    {
        const VmClassRecord* klass = frames[i] != nullptr ? frames[i]->declaring_class : nullptr;
        // Callers read declaring_class->image through the returned index without testing it, so
        // both null tests must stay.
        if (klass != nullptr && klass->image != nullptr && !IsLookupFrame(klass))
            return i;
    }
    return -1;
}

const VmMethodRecord* const* CurrentFrames(uint32_t* count)
{
    // Without a buffer the count is 0, so the null list is never read.
    const FrameBuffer* buffer = CaptureManagedFrames();
    *count = buffer != nullptr ? buffer->count : 0;
    return buffer != nullptr ? buffer->frames : nullptr;
}
} // namespace

const ImageRecord* ExecutingImageOf(const VmMethodRecord* const* frames, uint32_t count)
{
    const int64_t executing = PreviousCallerFrame(frames, count);
    return executing >= 0 ? frames[executing]->declaring_class->image : CoreLibraryImage();
}

const ImageRecord* CallingImageOf(const VmMethodRecord* const* frames, uint32_t count)
{
    const int64_t executing = PreviousCallerFrame(frames, count);
    // For frames {A.Run, B.Load, Type.GetType}, executing is 1 and calling is 0, giving A's image.
    // Adjacent frames from one image count separately, so both answers can be the same image.
    const int64_t calling = executing >= 0 ? PreviousCallerFrame(frames, executing) : -1;
    return calling >= 0 ? frames[calling]->declaring_class->image : CoreLibraryImage();
}

const ImageRecord* ExecutingImage()
{
    uint32_t count = 0;
    const VmMethodRecord* const* frames = CurrentFrames(&count);
    return ExecutingImageOf(frames, count);
}

const ImageRecord* CallingImage()
{
    uint32_t count = 0;
    const VmMethodRecord* const* frames = CurrentFrames(&count);
    return CallingImageOf(frames, count);
}
} // namespace corvan::vm
