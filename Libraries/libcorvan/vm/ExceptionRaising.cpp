// Raising managed exceptions as CorvanExceptionWrapper: the frame array on first raise, and the out-of-memory
// exception made in advance so that a failed allocation can raise without allocating.
#include "Libraries/libcorvan/vm/Exceptions.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace corvan::vm
{
namespace
{
constexpr uint32_t kInlineFrameCapacity = 64;

std::atomic<ManagedFrameCapture> s_FrameCapture{nullptr};
// One fixed word holding the pre-made exception: static data is not scanned by the collector.
std::atomic<CorvanObject**> s_OutOfMemoryRoot{nullptr};

// The frames innermost first, or null when they cannot be had; never raises, since the exception being raised must
// stay the one that propagates.
ManagedArrayHeader* CaptureFrameArray(ManagedFrameCapture capture)
{
    const VmMethodRecord* inlineFrames[kInlineFrameCapacity];
    const VmMethodRecord** frames = inlineFrames;
    std::vector<const VmMethodRecord*> moreFrames;
    uint32_t count = capture(frames, kInlineFrameCapacity);
    if (count > kInlineFrameCapacity)
    {
        moreFrames.resize(count);
        count = std::min(capture(moreFrames.data(), count), count);
        frames = moreFrames.data();
    }
    VmClassRecord* intptrClass = CoreClasses().intptr_class;
    if (intptrClass == nullptr)
        return nullptr;
    try
    {
        ManagedArrayHeader* array = NewVectorOf(intptrClass, count);
        auto* elements = static_cast<const VmMethodRecord**>(ManagedArrayElements(array));
        for (uint32_t k = 0; k < count; ++k)
            elements[count - 1 - k] = frames[k];
        return array;
    }
    catch (const CorvanExceptionWrapper&)
    {
        return nullptr;
    }
}

[[noreturn]] void Throw(CorvanObject* exception)
{
    throw CorvanExceptionWrapper{exception};
}
} // namespace

void SetManagedFrameCapture(ManagedFrameCapture capture)
{
    s_FrameCapture.store(capture, std::memory_order_release);
}

void RaiseManagedException(CorvanObject* exception)
{
    if (exception == nullptr)
        RaiseNullReferenceException();
    ManagedFrameCapture capture = s_FrameCapture.load(std::memory_order_acquire);
    auto& frames = ExceptionField<ManagedArrayHeader*>(exception, kExceptionFramesOffset);
    if (capture != nullptr && frames == nullptr)
        frames = CaptureFrameArray(capture);
    Throw(exception);
}

void RaiseOutOfMemoryException()
{
    CorvanObject** root = s_OutOfMemoryRoot.load(std::memory_order_acquire);
    if (root == nullptr || *root == nullptr)
    {
        fprintf(stderr, "Out of memory before the runtime could make its out-of-memory exception.\n");
        abort();
    }
    // No frame array: capturing one would allocate.
    Throw(*root);
}

void RaiseNullReferenceException()
{
    RaiseManagedException(MakeNullReferenceException());
}

void RaiseOverflowException()
{
    RaiseManagedException(MakeOverflowException("Arithmetic operation resulted in an overflow."));
}

bool PrepareOutOfMemoryException()
{
    if (s_OutOfMemoryRoot.load(std::memory_order_acquire) != nullptr)
        return true;
    auto* root = static_cast<CorvanObject**>(gc::AllocateFixed(sizeof(CorvanObject*)));
    if (root == nullptr)
    {
        fprintf(stderr, "The out-of-memory exception cannot be made: out of memory.\n");
        return false;
    }
    *root = MakeOutOfMemoryException();
    CorvanObject** expected = nullptr;
    if (!s_OutOfMemoryRoot.compare_exchange_strong(expected, root, std::memory_order_acq_rel))
        gc::FreeFixed(root);
    return true;
}

void ReleaseOutOfMemoryException()
{
    if (CorvanObject** root = s_OutOfMemoryRoot.exchange(nullptr, std::memory_order_acq_rel))
        gc::FreeFixed(root);
}
} // namespace corvan::vm
