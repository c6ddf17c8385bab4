// The image of the managed code that called into the runtime, read from the calling thread's recorded managed frames:
// the frames of System.Type and System.Reflection.Assembly are passed over, so a class-library lookup done on behalf
// of its caller finds the caller's image.
#pragma once

#include <cstdint>

struct ImageRecord;
struct VmMethodRecord;

namespace corvan::vm
{
// `frames` lists `count` method records outermost first, as a capture does. The image of the most recent frame whose
// declaring class has an image and is neither System.Type nor System.Reflection.Assembly; the core library's image
// when no frame qualifies.
const ImageRecord* ExecutingImageOf(const VmMethodRecord* const* frames, uint32_t count);
// The image of the next such frame older than the executing one; the core library's image when there is none.
const ImageRecord* CallingImageOf(const VmMethodRecord* const* frames, uint32_t count);

// The same over the calling thread's frames, captured now.
const ImageRecord* ExecutingImage();
const ImageRecord* CallingImage();
} // namespace corvan::vm
