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
#include <cstring>
#include <vector>

namespace corvan::vm
{
namespace
{
constexpr uint32_t kInlineFrameCapacity = 64;

std::atomic<ManagedFrameCapture> s_FrameCapture{nullptr};
constexpr uint32_t kRecordedAddressCapacity = 128;
struct AddressHooks
{
    ReturnAddressRecorder record;
    ReturnAddressResolver resolve;
    const AddressHooks* made_before;
};
std::atomic<const AddressHooks*> s_AddressHooks{nullptr};
// Every pair installed so far, newest first, kept for the process: a raise racing a change still reads a valid one,
// and a pair installed again (each start of the runtime installs its own) takes the record made the first time.
std::atomic<const AddressHooks*> s_MadeAddressHooks{nullptr};

const AddressHooks* HooksFor(ReturnAddressRecorder record, ReturnAddressResolver resolve)
{
    const AddressHooks* made = s_MadeAddressHooks.load(std::memory_order_acquire);
    for (;;)
    {
        for (const AddressHooks* hooks = made; hooks != nullptr; hooks = hooks->made_before)
            if (hooks->record == record && hooks->resolve == resolve)
                return hooks;
        auto* fresh = new AddressHooks{record, resolve, made};
        if (s_MadeAddressHooks.compare_exchange_strong(made, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
            return fresh;
        // Another thread added a pair meanwhile: it may be this one.
        delete fresh;
    }
}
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

// The return addresses of the raising thread as a System.UIntPtr vector (the mark of an unresolved array), or null
// when memory is short; never raises.
ManagedArrayHeader* RecordReturnAddresses(const AddressHooks& hooks)
{
    void* addresses[kRecordedAddressCapacity];
    const uint32_t count = std::min(hooks.record(addresses, kRecordedAddressCapacity), kRecordedAddressCapacity);
    VmClassRecord* uintptrClass = CoreClasses().uintptr_class;
    if (uintptrClass == nullptr)
        return nullptr;
    try
    {
        ManagedArrayHeader* array = NewVectorOf(uintptrClass, count);
        memcpy(ManagedArrayElements(array), addresses, count * sizeof(void*));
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

// One of the two forms is in use at a time: setting one clears the other.
void SetManagedFrameCapture(ManagedFrameCapture capture)
{
    s_AddressHooks.store(nullptr, std::memory_order_release);
    s_FrameCapture.store(capture, std::memory_order_release);
}

void SetReturnAddressRecorder(ReturnAddressRecorder record, ReturnAddressResolver resolve)
{
    const AddressHooks* hooks = record != nullptr && resolve != nullptr ? HooksFor(record, resolve) : nullptr;
    s_FrameCapture.store(nullptr, std::memory_order_release);
    s_AddressHooks.exchange(hooks, std::memory_order_acq_rel);
}

ManagedArrayHeader* ExceptionFrames(CorvanObject* exception)
{
    if (exception == nullptr)
        return nullptr;
    auto& field = ExceptionField<ManagedArrayHeader*>(exception, kExceptionFramesOffset);
    ManagedArrayHeader* frames = __atomic_load_n(&field, __ATOMIC_ACQUIRE);
    const AddressHooks* hooks = s_AddressHooks.load(std::memory_order_acquire);
    if (frames == nullptr || frames->object.klass->element_class != CoreClasses().uintptr_class || hooks == nullptr)
        return frames;
    const uint32_t count = frames->max_length;
    std::vector<const VmMethodRecord*> methods(count);
    const uint32_t found = std::min(
        hooks->resolve(static_cast<void* const*>(ManagedArrayElements(frames)), count, methods.data()), count);
    ManagedArrayHeader* resolved = NewVectorOf(CoreClasses().intptr_class, found);
    memcpy(ManagedArrayElements(resolved), methods.data(), found * sizeof(void*));
    // Two threads resolving at once make equal arrays; the later store wins, as for any first raise.
    __atomic_store_n(&field, resolved, __ATOMIC_RELEASE);
    return resolved;
}

void RaiseManagedException(CorvanObject* exception)
{
    if (exception == nullptr)
        RaiseNullReferenceException();
    auto& frames = ExceptionField<ManagedArrayHeader*>(exception, kExceptionFramesOffset);
    if (frames == nullptr)
    {
        if (const AddressHooks* hooks = s_AddressHooks.load(std::memory_order_acquire))
            frames = RecordReturnAddresses(*hooks);
        else if (ManagedFrameCapture capture = s_FrameCapture.load(std::memory_order_acquire))
            frames = CaptureFrameArray(capture);
    }
    // Thrown here rather than through Throw: every frame between the raise and the catch costs the unwinder a
    // lookup and a walk of its unwind table, in both of its passes.
    throw CorvanExceptionWrapper{exception};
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
