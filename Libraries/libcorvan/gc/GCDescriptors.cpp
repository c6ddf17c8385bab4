/*
 * Wraps the collector's descriptor builder with a null check and a length limit.
 */
#include "Libraries/libcorvan/gc/GCDescriptors.h"

#include <gc/gc.h>
#include <gc/gc_typed.h>

namespace corvan::gc
{
// MakeDescriptor reads the bitmap's words as GC_word, which needs equal sizes.
static_assert(sizeof(GC_word) == sizeof(uintptr_t));

uintptr_t MakeDescriptor(const uintptr_t* bitmap, size_t bitCount)
{
    if (bitmap == nullptr || bitCount > kMaxDescriptorBits)
        return 0;
    return static_cast<uintptr_t>(GC_make_descriptor(reinterpret_cast<const GC_word*>(bitmap), bitCount));
}
} // namespace corvan::gc
