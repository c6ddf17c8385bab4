// The engine: a handle reads a linked block, takes input values and output requests, and computes the requested
// outputs on the calling thread, handing each finished output to the context's callback.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Platform/SubstanceKit/SubstanceKitFaults.h"
#include "Platform/SubstanceKit/SubstanceLinkedGraph.h"
#include "Platform/SubstanceKit/SubstancePixels.h"

// Settings shared by the handles made with it. A handle keeps only a pointer, so the context must
// outlive each handle that still computes.
struct SubstanceContext
{
    SubstanceMallocHook allocate = nullptr;
    SubstanceFreeHook release = nullptr;
    SubstanceOutputCompleted outputCompleted = nullptr;
    SubstanceImageInputNeeded imageNeeded = nullptr;
};

// One instance of a linked graph with its current input values, image records and pending
// requests. Set values are written into the graph itself and so persist from one computation to
// the next.
struct SubstanceHandle
{
    struct Request
    {
        uint32_t uid;
        void* userData;
    };
    SubstanceContext* context = nullptr;
    SubstanceLinkedGraph graph;
    std::vector<uint32_t> indexToInput;  // descriptor index → index in graph.inputs (constants have none)
    // Indexed by position in graph.inputs, constants included, and not by descriptor index.
    std::vector<SubstanceImageRecord> images;  // per graph input
    std::vector<Request> queue;
    uint64_t budget = 0;
    // True only while substanceHandleStart runs, which lets substanceHandleRelease refuse a call
    // made from a callback.
    bool computing = false;
};

namespace
{
std::atomic<uint64_t> s_ComputedOutputs{0};


// Lookup passed to the size and pixel routines with the handle as its untyped context, so they see
// values set by the caller. Answers null for an unknown uid and for an image, which has no float
// value.
const float* ValueOf(const void* context, uint32_t uid)
{
    const SubstanceLinkedInput* input = static_cast<const SubstanceHandle*>(context)->graph.FindInput(uid);
    return input != nullptr && input->type != kSubstanceInputImage ? input->value : nullptr;
}

const SubstanceLinkedOutput* FindOutput(const SubstanceHandle& handle, uint32_t uid)
{
    for (const SubstanceLinkedOutput& output : handle.graph.outputs)
        if (output.uid == uid)
            return &output;
    return nullptr;
}
}

// Both hooks are required because substanceHandleStart calls them without testing for null. They
// serve pixel buffers; the context itself comes from new.
int32_t substanceContextInit(SubstanceContext** context, SubstanceMallocHook allocate, SubstanceFreeHook release)
{
    if (context == nullptr || allocate == nullptr || release == nullptr)
        return kSubstanceInvalidArgument;
    *context = new (std::nothrow) SubstanceContext();
    if (*context == nullptr)
        return kSubstanceOutOfMemory;
    (*context)->allocate = allocate;
    (*context)->release = release;
    return kSubstanceOk;
}

// A null callback is allowed and turns delivery off; computed pixels are then released at once.
int32_t substanceContextSetOutputCallback(SubstanceContext* context, SubstanceOutputCompleted callback)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    context->outputCompleted = callback;
    return kSubstanceOk;
}

int32_t substanceContextSetImageCallback(SubstanceContext* context, SubstanceImageInputNeeded callback)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    context->imageNeeded = callback;
    return kSubstanceOk;
}

int32_t substanceContextRelease(SubstanceContext* context)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    delete context;
    return kSubstanceOk;
}

int32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* block, size_t size,
                            const void*)
{
    SUBSTANCE_INJECTED(kHandleInit)
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    *handle = nullptr;
    if (context == nullptr || block == nullptr || size == 0)
        return kSubstanceInvalidArgument;
    SubstanceHandle* made = new (std::nothrow) SubstanceHandle();
    if (made == nullptr)
        return kSubstanceOutOfMemory;
    // The handle is not yet visible to the caller, so a block that does not read is cleaned up
    // here and the caller's pointer stays null.
    if (!ReadSubstanceLinkedGraph(block, size, made->graph))
    {
        delete made;
        return kSubstanceInvalidData;
    }
    made->context = context;
    // Constants are skipped, so descriptor indices are dense over the settable inputs. With inputs
    // A, constant B and C the table is 0, 2, and descriptor index 1 reaches C.
    for (uint32_t i = 0; i < made->graph.inputs.size(); ++i)
        if (!made->graph.inputs[i].constant)
            made->indexToInput.push_back(i);
    made->images.assign(made->graph.inputs.size(), SubstanceImageRecord{});
    *handle = made;
    return kSubstanceOk;
}

int32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc)
{
    SUBSTANCE_INJECTED(kGetInputDesc)
    if (handle == nullptr || desc == nullptr)
        return kSubstanceInvalidArgument;
    if (index >= handle->indexToInput.size())
        return kSubstanceIndexOutOfRange;
    const SubstanceLinkedInput& input = handle->graph.inputs[handle->indexToInput[index]];
    desc->uid = input.uid;
    desc->type = input.type;
    // Points into the handle's graph instead of at a copy, so it must not be used after the handle
    // is released.
    desc->defaultValue = input.type == kSubstanceInputImage ? nullptr : input.value;
    return kSubstanceOk;
}

int32_t substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, int32_t type, const void* value)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    // A hint only has its index checked. It returns before the value and type tests, so the value
    // may be null.
    if (flags == 0x800)
    {
        SUBSTANCE_INJECTED(kSetInputHint)
        return index < handle->indexToInput.size() ? kSubstanceOk : kSubstanceIndexOutOfRange;
    }
    SUBSTANCE_INJECTED(kSetInputValue)
    if (flags != 0 || value == nullptr)
        return kSubstanceInvalidArgument;
    if (index >= handle->indexToInput.size())
        return kSubstanceIndexOutOfRange;
    const uint32_t slot = handle->indexToInput[index];
    SubstanceLinkedInput& input = handle->graph.inputs[slot];
    // The type must match exactly; no conversion between floats and integers is offered, because
    // the type decides how the value's memory is read below.
    if (input.type != type)
        return kSubstanceTypeMismatch;
    if (type == kSubstanceInputImage)
    {
        // Copies the record but not the pixels it points to, which remain the caller's.
        std::memcpy(&handle->images[slot], value, sizeof(SubstanceImageRecord));
        return kSubstanceOk;
    }
    const int32_t components = SubstanceInputComponents(type);
    // Image has returned already and a matching graph type is in use, so from 8 upward only the
    // integer vectors remain.
    const bool integer = type == kSubstanceInputInt || type >= kSubstanceInputInt2;
    // Integers are kept as floats so that all values share one array. An integer pair (3, 7) is
    // stored as 3.0, 7.0 and leaves the other two slots as they were.
    for (int32_t c = 0; c < components; ++c)
        input.value[c] = integer ? static_cast<float>(static_cast<const int32_t*>(value)[c]) : static_cast<const float*>(value)[c];
    return kSubstanceOk;
}

int32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count, void* userData)
{
    if (handle == nullptr || (uids == nullptr && count != 0))
        return kSubstanceInvalidArgument;
    if (flags == 0x802)
    {
        SUBSTANCE_INJECTED(kPushOutputHints)
    }
    else
    {
        SUBSTANCE_INJECTED(kPushOutputs)
        if (flags != 2)
            return kSubstanceInvalidArgument;
    }
    // Every uid is checked before the first is queued, so one unknown uid leaves the queue
    // unchanged.
    for (uint32_t i = 0; i < count; ++i)
        if (FindOutput(*handle, uids[i]) == nullptr)
            return kSubstanceUnknownUid;
    // Repeats are not merged: a uid given twice is computed and delivered twice, with the same
    // user data.
    if (flags == 2)
        for (uint32_t i = 0; i < count; ++i)
            handle->queue.push_back({uids[i], userData});
    return kSubstanceOk;
}

int32_t substanceHandleStart(SubstanceHandle* handle, uint32_t mode)
{
    SUBSTANCE_INJECTED(kStart)
    if (handle == nullptr || mode != 0)
        return kSubstanceInvalidArgument;
    handle->computing = true;
    // Runs before the queue is taken, and only when something is queued. The receiver gets the
    // stored record by reference, so what it fills in stays with the handle.
    if (handle->context->imageNeeded != nullptr && !handle->queue.empty())
        for (uint32_t index = 0; index < handle->indexToInput.size(); ++index)
            if (handle->graph.inputs[handle->indexToInput[index]].type == kSubstanceInputImage)
                handle->context->imageNeeded(handle, index, handle->images[handle->indexToInput[index]]);
    int32_t result = kSubstanceOk;
    std::vector<SubstanceHandle::Request> queue;
    // Taking the queue leaves an empty one behind. Requests pushed from the output callback wait
    // for the next start and cannot disturb the loop below.
    queue.swap(handle->queue);
    for (const SubstanceHandle::Request& request : queue)
    {
        const SubstanceLinkedOutput* output = FindOutput(*handle, request.uid);
        if (output == nullptr)
            continue;
        const SubstanceOutputSize size = SubstanceSizeOf(handle->graph, *output, &ValueOf, handle);
        // A mip count of 0 reserves room for the full chain: 4x4 in RGBA8 takes 64 + 16 + 4 = 84
        // bytes.
        const uint64_t bytes = SubstancePixelChainSize(size.width, size.height, output->pixelFormat, size.mipCount);
        void* pixels = handle->context->allocate(bytes, 16);
        if (pixels == nullptr)
        {
            // The failed request is dropped, not requeued, and the others still run. The error is
            // therefore reported even if later outputs succeed.
            result = kSubstanceOutOfMemory;
            continue;
        }
        const std::vector<uint8_t> rgba = SubstanceEvaluateOutput(handle->graph, *output, size.width, size.height, &ValueOf, handle);
        SubstanceEncodeChain(rgba, size.width, size.height, output->pixelFormat, size.mipCount, static_cast<uint8_t*>(pixels));
        // Counted once pixels exist, so a failed allocation adds nothing. Relaxed order is enough
        // for a plain tally.
        s_ComputedOutputs.fetch_add(1, std::memory_order_relaxed);
        const SubstanceOutputDescriptor descriptor = {static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height),
                                                      output->pixelFormat, 0, static_cast<uint8_t>(size.mipCount), 0};
        // The callback takes ownership of the pixels; with none set, nobody else would free them.
        if (handle->context->outputCompleted != nullptr)
            handle->context->outputCompleted(handle, request.uid, request.userData, pixels, descriptor);
        else
            handle->context->release(pixels);
    }
    handle->computing = false;
    return result;
}

int32_t substanceHandleFlush(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    // Drops pending requests only; input values and images remain.
    handle->queue.clear();
    return kSubstanceOk;
}

int32_t substanceHandleSetResources(SubstanceHandle* handle, const uint8_t resources[112])
{
    SUBSTANCE_INJECTED(kSetResources)
    if (handle == nullptr || resources == nullptr)
        return kSubstanceInvalidArgument;
    // Copied bytewise because the block is a byte array with no promised alignment.
    std::memcpy(&handle->budget, resources + 72, 8);
    return kSubstanceOk;
}

uint64_t substanceHandleMemoryBudget(const SubstanceHandle* handle)
{
    return handle != nullptr ? handle->budget : 0;
}

int32_t substanceHandleRelease(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceNoHandle;
    // Deleting here would free the handle under the loop in substanceHandleStart that is still
    // using it.
    if (handle->computing)
        return kSubstanceHandleBusy;
    delete handle;
    return kSubstanceOk;
}

uint64_t substanceKitComputedOutputs()
{
    return s_ComputedOutputs.load(std::memory_order_relaxed);
}
