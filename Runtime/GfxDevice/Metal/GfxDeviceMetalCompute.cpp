// Compute on the Metal device: programs from their blobs, one compute encoder from SetComputeProgram to the
// dispatch after it, constants through the main scratch buffer, textures, buffers and random-write targets bound
// to the kernel's indices, direct and indirect dispatch, and the waits that make a kernel's writes readable.
#include <climits>
#include <cstring>
#include <string>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKComputePipelineState.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKVulkan.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/Metal/BufferMetal.h"
#include "Runtime/GfxDevice/Metal/ComputeProgramMetal.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalTextures.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// The opaque handle is the ComputeProgramMetal pointer that CreateComputeProgram cast the other
// way, so the cast is undone here without a check. A null handle stays null, and callers test the
// result before reading it.
ComputeProgramMetal* AsMetal(GpuComputeProgram* program)
{
    return reinterpret_cast<ComputeProgramMetal*>(program);
}

// The casts to unsigned rely on ParseMetalComputeBlob having refused any dimension below 1; a
// negative one would turn into a huge group size here.
MTKSize GroupSize(const ComputeProgramMetal& program)
{
    return MTKSize{uint32_t(program.threadGroupSize[0]), uint32_t(program.threadGroupSize[1]), uint32_t(program.threadGroupSize[2])};
}
}

// The blob is program text followed by three little-endian 32-bit integers, the group size, in its
// last 12 bytes. With 112 bytes, the text area is bytes 0 to 99 and the integers start at 100, 104
// and 108. On a refusal out may already be partly filled, so callers must go by the return value.
bool ParseMetalComputeBlob(const uint8_t* blob, size_t size, MetalComputeBlob& out)
{
    if (blob == nullptr || size < 12)
    {
        ConsolePrintf("Metal: compute program refused: %zu bytes cannot hold the thread-group size\n", blob == nullptr ? size_t(0) : size);
        return false;
    }
    const size_t textBytes = size - 12;
    const void* nul = memchr(blob, 0, textBytes);
    // This points into the caller's blob and copies nothing, so the blob must outlive out.
    out.source = reinterpret_cast<const char*>(blob);
    // The text ends at the first NUL, or fills the whole text area when there is none. A blob of
    // exactly 12 bytes has an empty text area and ends with length 0, which is refused below.
    out.sourceLength = nul != nullptr ? size_t(static_cast<const uint8_t*>(nul) - blob) : textBytes;
    for (int i = 0; i < 3; ++i)
    {
        const uint8_t* b = blob + textBytes + 4 * i;
        // The integer is put together byte by byte, which works at any alignment and in either
        // host byte order: 40 01 00 00 in hex gives 0x140, or 320. A set top bit gives a negative
        // number, caught by the check for less than 1.
        out.threadGroupSize[i] = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    if (out.sourceLength == 0)
    {
        ConsolePrintf("Metal: compute program refused: the blob holds no program text\n");
        return false;
    }
    if (out.threadGroupSize[0] < 1 || out.threadGroupSize[1] < 1 || out.threadGroupSize[2] < 1)
    {
        ConsolePrintf("Metal: compute program refused: thread-group size %d x %d x %d\n", out.threadGroupSize[0], out.threadGroupSize[1],
                      out.threadGroupSize[2]);
        return false;
    }
    return true;
}

// Returns the reason as a phrase that ends the caller's "but %s" message, or null when the texture
// can be written. Kernels and fragment programs share this test, so both refuse the same textures.
// The null test has to come first because the later ones read the texture.
const char* MetalWrittenTextureUnfit(const MTKTexture* texture)
{
    // Written textures are storage images: level 0 of a single-sample 2D colour texture made for shader writes.
    if (texture == nullptr)
        return "no texture is bound";
    if ((texture->usage() & kMTKTextureUsageShaderWrite) == 0)
        return "the texture was not made for random writes";
    if (!texture->shaderWritable())
        return "the device cannot write the texture's format from shaders";
    if (texture->textureType() != kMTKTextureType2D)
        return "the texture is not 2D";
    if (texture->sampleCount() != 1)
        return "the texture is multisampled";
    if (MTKPixelFormatIsCompressed(texture->pixelFormat()) || MTKPixelFormatIsDepth(texture->pixelFormat()))
        return "the texture is not a colour texture";
    return nullptr;
}

// Walks what the pipeline declares, not what is bound, so a binding the kernel does not use cannot
// stop a dispatch. The first misfit prints its message and ends the check. The binding number
// tells the kinds apart: below kMTKComputeTextureBinding it is a buffer index, from there on a
// texture index plus that base.
bool MetalComputeResourcesFit(const MTKComputePipelineState& pipeline, const MetalComputeBound& bound, MTKTexture* const textures[16])
{
    for (const MTKComputeResource& resource : pipeline.resources())
    {
        if (resource.binding < kMTKComputeTextureBinding)
        {
            // An index past the table counts as 0 bytes and is refused like an empty slot, which
            // also keeps the array read in range.
            const uint64_t bytes = resource.binding < kMTKComputeBufferCount ? bound.bufferBytes[resource.binding] : 0;
            if (bytes == 0)
            {
                ConsolePrintf("Metal: compute dispatch skipped: the kernel reads buffer index %u, which has no buffer bound\n", resource.binding);
                return false;
            }
            // If the block needs 64 bytes, a buffer of 48 is refused and one of 64 or more passes.
            if (bytes < resource.minimumBytes)
            {
                ConsolePrintf("Metal: compute dispatch skipped: the kernel reads %llu bytes at buffer index %u, but the buffer bound there has %llu\n",
                              static_cast<unsigned long long>(resource.minimumBytes), resource.binding, static_cast<unsigned long long>(bytes));
                return false;
            }
            continue;
        }
        const uint32_t index = resource.binding - kMTKComputeTextureBinding;
        const MTKTexture* texture = index < kMTKComputeTextureCount ? textures[index] : nullptr;
        if (resource.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER)
        {
            // The sampler flag is looked up under the texture's own index, so a sampled texture
            // needs a sampler bound at that same number.
            if (texture == nullptr || !bound.samplers[index])
            {
                ConsolePrintf("Metal: compute dispatch skipped: the kernel samples texture index %u, which has no %s bound\n", index,
                              texture == nullptr ? "texture" : "sampler");
                return false;
            }
            continue;
        }
        // Any resource that is neither a buffer nor a combined image sampler is held to the rules
        // for written textures.
        const char* unfit = MetalWrittenTextureUnfit(texture);
        if (unfit != nullptr)
        {
            ConsolePrintf("Metal: compute dispatch skipped: the kernel writes texture index %u, but %s\n", index, unfit);
            return false;
        }
    }
    return true;
}

// Turns a blob into a program in steps: parse, compile, find the entry point, build the pipeline,
// compare group sizes. Each failure prints a message, apart from missing compute support, and
// returns null after releasing what was made so far. The caller owns the result and gives it back
// through DestroyComputeProgram.
GpuComputeProgram* GfxDeviceMetal::CreateComputeProgram(const uint8_t* blob, size_t size)
{
    if ((GraphicsCapsInstance().shaderCaps & kShaderCapsCompute) == 0)
        return nullptr;
    MetalComputeBlob parts;
    if (!ParseMetalComputeBlob(blob, size, parts))
        return nullptr;
    // The copy supplies the terminator that c_str needs, since the text in the blob may run right
    // up to the group size without a NUL.
    const std::string text(parts.source, parts.sourceLength);
    MTKError* error = nullptr;
    MTKLibrary* library = m_LayerDevice->newLibraryWithSource(text.c_str(), &error);
    if (library == nullptr)
    {
        ConsolePrintf("Metal: Failed to create compute library\n");
        if (error != nullptr)
            ConsolePrintf("%s: %s\n", error->localizedDescription(), error->localizedFailureReason());
        return nullptr;
    }
    MTKFunction* function = library->newFunctionWithName("computeMain");
    // Released before the result is tested, so the failure path has no library left to give back.
    // The function is treated the same way after the pipeline is made.
    library->release();
    if (function == nullptr)
    {
        ConsolePrintf("Metal: Failed to get shader entry point\n");
        return nullptr;
    }
    error = nullptr;
    MTKComputePipelineState* pipeline = m_LayerDevice->newComputePipelineStateWithFunction(function, &error);
    function->release();
    if (pipeline == nullptr)
    {
        ConsolePrintf("Metal: compute pipeline could not be made: %s\n", error != nullptr ? error->localizedFailureReason() : "");
        return nullptr;
    }
    const int64_t threads = int64_t(parts.threadGroupSize[0]) * parts.threadGroupSize[1] * parts.threadGroupSize[2];
    if (threads > int64_t(pipeline->maxTotalThreadsPerThreadgroup()))
    {
        // The count is held in 64 bits but printed with %d, so a larger value is shown as INT_MAX.
        ConsolePrintf("Metal: Compute shader has %d threads in a threadgroup which is more than the supported max of %d in this device\n",
                      int(threads > INT_MAX ? INT_MAX : threads), int(pipeline->maxTotalThreadsPerThreadgroup()));
        pipeline->release();
        return nullptr;
    }
    // The layer runs a kernel with the group size compiled into it, so a blob naming another would never dispatch.
    const uint32_t* local = pipeline->localSize();
    if (uint32_t(parts.threadGroupSize[0]) != local[0] || uint32_t(parts.threadGroupSize[1]) != local[1] ||
        uint32_t(parts.threadGroupSize[2]) != local[2])
    {
        ConsolePrintf("Metal: compute program refused: its thread-group size %d x %d x %d is not the kernel's %u x %u x %u\n",
                      parts.threadGroupSize[0], parts.threadGroupSize[1], parts.threadGroupSize[2], local[0], local[1], local[2]);
        pipeline->release();
        return nullptr;
    }
    ComputeProgramMetal* program = VELMO_NEW(ComputeProgramMetal, kMemGfxDevice)();
    // The program takes over the reference from newComputePipelineStateWithFunction, so there is
    // no release here; DestroyComputeProgram drops it.
    program->pipeline = pipeline;
    memcpy(program->threadGroupSize, parts.threadGroupSize, sizeof(program->threadGroupSize));
    return reinterpret_cast<GpuComputeProgram*>(program);
}

// Takes the handle by reference and clears it, so a second call with the same variable does
// nothing. A null handle is accepted.
void GfxDeviceMetal::DestroyComputeProgram(GpuComputeProgram*& handle)
{
    ComputeProgramMetal* program = AsMetal(handle);
    if (program == nullptr)
        return;
    // The program may be destroyed between SetComputeProgram and its dispatch. Closing the encoder
    // and clearing the pointer makes later updates and dispatches return early instead of reading
    // a deleted program.
    if (m_ComputeProgram == program)
    {
        m_Commands.EndCompute();
        m_ComputeProgram = nullptr;
    }
    // SendComputePipeline compares addresses. If the old one were kept, a new pipeline allocated
    // at the same address would look already set and would not be sent to the encoder.
    if (m_LastComputePipeline == program->pipeline)
        m_LastComputePipeline = nullptr;
    // The command buffers that dispatched it hold the pipeline until they complete.
    MTKReleaseAndClear(program->pipeline);
    VELMO_DELETE(program, kMemGfxDevice);
    handle = nullptr;
}

// Starts the sequence that UpdateComputeConstantBuffers, UpdateComputeResources and a dispatch
// continue. It must come first, because those calls work on the encoder opened here. A null handle
// returns at once and leaves the current state as it was.
void GfxDeviceMetal::SetComputeProgram(GpuComputeProgram* handle)
{
    ComputeProgramMetal* program = AsMetal(handle);
    if (program == nullptr)
        return;
    EnsureCommandBuffer();
    // Draws after the dispatch go on into the same targets, loading what was drawn.
    if (m_RenderPassOpen)
        SuspendRenderPass();
    // When no encoder can be opened the program stays null, and that alone makes the following
    // updates and the dispatch do nothing.
    m_ComputeProgram = m_Commands.BeginCompute() != nullptr ? program : nullptr;
    // A new encoder has no pipeline set and no resources bound. Both records are reset to match;
    // otherwise the pipeline would not be sent again, and the check before the dispatch would
    // count bindings made on an earlier encoder.
    m_LastComputePipeline = nullptr;
    m_ComputeBound = MetalComputeBound{};
}

// Serves as the gate for all work on the open encoder: false means there is no program or no
// encoder. The pipeline is sent on the first call after SetComputeProgram, and later calls find it
// cached.
bool GfxDeviceMetal::SendComputePipeline()
{
    MTKComputeCommandEncoder* encoder = m_Commands.ComputeEncoder();
    if (m_ComputeProgram == nullptr || encoder == nullptr)
        return false;
    if (m_LastComputePipeline != m_ComputeProgram->pipeline)
    {
        encoder->setComputePipelineState(m_ComputeProgram->pipeline);
        m_LastComputePipeline = m_ComputeProgram->pipeline;
    }
    return true;
}

// Copies each constant block into scratch memory and binds that copy, so the caller may reuse data
// once this returns. One bad entry is skipped and the rest still go through. A skipped index keeps
// whatever was bound there, or stays empty and is caught at dispatch if the kernel reads it.
void GfxDeviceMetal::UpdateComputeConstantBuffers(int count, const int32_t*, uint32_t, const uint8_t* data, const uint32_t* sizes,
                                                  const uint32_t* offsets, const int32_t* bindings)
{
    if (!SendComputePipeline() || data == nullptr || sizes == nullptr || offsets == nullptr || bindings == nullptr)
        return;
    MTKComputeCommandEncoder* encoder = m_Commands.ComputeEncoder();
    const uint32_t alignment = uint32_t(m_LayerDevice->vulkan().Properties().limits.minUniformBufferOffsetAlignment);
    for (int i = 0; i < count; ++i)
    {
        if (bindings[i] < 0 || sizes[i] == 0)
            continue;
        if (bindings[i] >= int(kMTKComputeBufferCount))
        {
            ConsolePrintf("Metal: compute constant buffer at index %d is past the last buffer index\n", bindings[i]);
            continue;
        }
        ScratchAllocation allocation;
        // The offset must meet the device's uniform alignment, with 16 as the floor: a device
        // asking for 256 gets 256, one asking for 4 gets 16.
        void* memory = m_MainScratch.Allocate(sizes[i], &allocation, alignment > 16 ? alignment : 16);
        if (memory == nullptr)
        {
            ConsolePrintf("Metal: no scratch space for %u bytes of compute constants\n", sizes[i]);
            continue;
        }
        memcpy(memory, data + offsets[i], sizes[i]);
        encoder->setBuffer(allocation.buffer, allocation.offset, uint32_t(bindings[i]));
        // Records the size of the block itself, without any alignment padding, for comparison with
        // what the kernel reads.
        m_ComputeBound.bufferBytes[bindings[i]] = sizes[i];
        ReleaseScratchAllocation(allocation);
    }
}

// Returns the buffer it bound, or null when nothing was bound: id 0, an unknown id, an index out
// of range or a buffer without storage. It uses the encoder without a test, so callers must have
// had true from SendComputePipeline.
BufferMetal* GfxDeviceMetal::BindComputeBuffer(int32_t bufferID, int index, bool written)
{
    auto found = m_ComputeBuffers.find(uint32_t(bufferID));
    if (bufferID == 0 || found == m_ComputeBuffers.end())
        return nullptr;
    if (index < 0 || index >= int(kMTKComputeBufferCount))
    {
        ConsolePrintf("Metal: compute buffer %d at index %d is past the last buffer index\n", bufferID, index);
        return nullptr;
    }
    BufferMetal* buffer = found->second;
    const ScratchAllocation& region = buffer->Allocation();
    if (region.buffer == nullptr)
        return nullptr;
    buffer->MarkUsedThisFrame();
    // The binding starts after the counter prefix, so the kernel's element 0 is the first data
    // byte and not the counter. The size recorded next is likewise counted from there.
    m_Commands.ComputeEncoder()->setBuffer(region.buffer, region.offset + size_t(buffer->CounterPrefixBytes()), uint32_t(index));
    m_ComputeBound.bufferBytes[index] = buffer->GetSize();
    if (written)
        RecordComputeWriter(bufferID);
    return buffer;
}

// Like BindComputeBuffer, this needs an open encoder. A sampled texture with no storage is
// replaced by the zero texture, so the kernel still has something to read.
void GfxDeviceMetal::BindComputeTexture(int32_t textureID, int index, int samplerIndex, bool written)
{
    if (index < 0 || index >= int(kMTKComputeTextureCount))
    {
        ConsolePrintf("Metal: compute texture %d at index %d is past the last texture index\n", textureID, index);
        return;
    }
    MTKComputeCommandEncoder* encoder = m_Commands.ComputeEncoder();
    const MetalTextureRecord* record = FindTexture(textureID);
    MTKTexture* texture = record != nullptr ? record->texture : nullptr;
    // A written texture needs its own storage; an id without one binds nothing and the layer refuses the dispatch.
    if (texture == nullptr && !written)
        texture = ZeroTexture(2);
    encoder->setTexture(texture, uint32_t(index));
    // The id is kept, not the pointer, so the check at dispatch looks up the texture as it is
    // then. -1 notes that the zero texture was bound for an unknown id. A written texture with an
    // unknown id keeps that id; the later lookup finds nothing and the dispatch is refused.
    m_ComputeBound.textureIDs[index] = record == nullptr && texture != nullptr ? -1 : textureID;
    if (written || samplerIndex < 0)
        return;
    if (samplerIndex >= int(kMTKComputeTextureCount))
    {
        ConsolePrintf("Metal: compute sampler at index %d is past the last sampler index\n", samplerIndex);
        return;
    }
    // A texture without a sampler of its own gets the default one, so the flag set next is true in
    // either case.
    encoder->setSamplerState(record != nullptr && record->sampler != nullptr ? record->sampler : ZeroSampler(), uint32_t(samplerIndex));
    m_ComputeBound.samplers[samplerIndex] = true;
}

void GfxDeviceMetal::UpdateComputeResources(const ComputeResourceBindings& bindings)
{
    if (!SendComputePipeline())
        return;
    // A null array ends the loop before its first pass, so a caller may leave out a kind of
    // resource whatever its count says.
    for (int i = 0; i < bindings.textureCount && bindings.textureIDs != nullptr && bindings.textureBindings != nullptr; ++i)
        if (bindings.textureIDs[i] != 0)
            BindComputeTexture(bindings.textureIDs[i], ComputeTextureUnit(bindings.textureBindings[i]), ComputeTextureSampler(bindings.textureBindings[i]),
                               false);
    for (int i = 0; i < bindings.bufferCount && bindings.bufferIDs != nullptr && bindings.bufferBindings != nullptr; ++i)
    {
        BufferMetal* buffer = BindComputeBuffer(bindings.bufferIDs[i], bindings.bufferBindings[i], false);
        // A buffer with a hidden counter may have its counter changed by the kernel.
        if (buffer != nullptr && buffer->HasCounter())
            RecordComputeWriter(bindings.bufferIDs[i]);
    }
    // Random-write targets are bound last, so one that shares an index with a buffer or texture
    // from the loops above replaces it.
    for (int i = 0; i < bindings.randomWriteCount && bindings.randomWriteBindings != nullptr; ++i)
    {
        const uint32_t word = uint32_t(bindings.randomWriteBindings[i]);
        // The top bit picks the kind and the other 31 bits are the index: 0x80000003 is texture
        // index 3, 0x00000003 is buffer index 3. Textures are bound with sampler index -1, meaning
        // none.
        if ((word & 0x80000000u) != 0)
        {
            const int32_t textureID = bindings.randomWriteTextureIDs != nullptr ? bindings.randomWriteTextureIDs[i] : 0;
            if (textureID != 0)
                BindComputeTexture(textureID, int(word & 0x7FFFFFFFu), -1, true);
        }
        else if (bindings.randomWriteBufferIDs != nullptr)
            BindComputeBuffer(bindings.randomWriteBufferIDs[i], int(word), true);
    }
}

// Turns the recorded ids back into textures for MetalComputeResourcesFit. Id 0, an empty slot, and
// an id that no longer has a record both become null, which is refused if the kernel uses that
// index.
bool GfxDeviceMetal::BoundComputeResourcesFit(const ComputeProgramMetal& program)
{
    MTKTexture* textures[kMTKComputeTextureCount] = {};
    for (uint32_t i = 0; i < kMTKComputeTextureCount; ++i)
    {
        const int32_t id = m_ComputeBound.textureIDs[i];
        const MetalTextureRecord* record = id > 0 ? FindTexture(id) : nullptr;
        textures[i] = id == -1 ? ZeroTexture(2) : record != nullptr ? record->texture : nullptr;
    }
    return MetalComputeResourcesFit(*program.pipeline, m_ComputeBound, textures);
}

// x, y and z count groups, not threads: 4 x 1 x 1 groups of 8 x 8 x 1 run 256 threads. A program
// other than the one last set returns early and leaves the encoder open.
void GfxDeviceMetal::DispatchComputeProgram(GpuComputeProgram* handle, int x, int y, int z)
{
    ComputeProgramMetal* program = AsMetal(handle);
    MTKComputeCommandEncoder* encoder = m_Commands.ComputeEncoder();
    // Each dispatch needs its own SetComputeProgram: without an open encoder nothing is encoded.
    if (program == nullptr || encoder == nullptr || program != m_ComputeProgram)
        return;
    if (x < 1 || y < 1 || z < 1)
        ConsolePrintf("Metal: compute dispatch of %d x %d x %d groups skipped\n", x, y, z);
    else if (SendComputePipeline() && BoundComputeResourcesFit(*program))
        encoder->dispatchThreadgroups(MTKSize{uint32_t(x), uint32_t(y), uint32_t(z)}, GroupSize(*program));
    // Reached for skipped dispatches too, so a refused one also uses up its SetComputeProgram, and
    // everything must be bound again for the next.
    m_Commands.EndCompute();
    m_ComputeProgram = nullptr;
}

// The group counts are three 32-bit integers in a buffer, at a byte offset counted from the start
// of its data. As with the direct form, a refusal still closes the encoder.
void GfxDeviceMetal::DispatchComputeProgramIndirect(GpuComputeProgram* handle, int32_t bufferID, uint32_t offset)
{
    ComputeProgramMetal* program = AsMetal(handle);
    MTKComputeCommandEncoder* encoder = m_Commands.ComputeEncoder();
    if (program == nullptr || encoder == nullptr || program != m_ComputeProgram)
        return;
    auto found = m_ComputeBuffers.find(uint32_t(bufferID));
    BufferMetal* buffer = bufferID != 0 && found != m_ComputeBuffers.end() ? found->second : nullptr;
    const uint64_t size = buffer != nullptr ? buffer->GetSize() : 0;
    // The sum is done in 64 bits: offset 0xFFFFFFFC plus 12 would wrap to 8 in 32 bits and seem to
    // fit. A missing buffer has size 0, which the message then reports.
    if (buffer == nullptr || buffer->Allocation().buffer == nullptr || uint64_t(offset) + 12 > size || (offset & 3) != 0)
    {
        ConsolePrintf("Metal: indirect dispatch refused: 12 bytes of arguments at %u do not fit buffer %d (%llu bytes)\n", offset, bufferID,
                      static_cast<unsigned long long>(size));
    }
    else if (SendComputePipeline() && BoundComputeResourcesFit(*program))
    {
        buffer->MarkUsedThisFrame();
        const ScratchAllocation& region = buffer->Allocation();
        // The position within the shared Metal buffer adds three parts: where the region starts,
        // the counter prefix and the caller's offset. A region at 256 with a 16-byte prefix and
        // offset 12 gives 284.
        const size_t at = region.offset + size_t(buffer->CounterPrefixBytes()) + offset;
        if (GraphicsCapsInstance().metal.hasIndirectDraw)
            encoder->dispatchThreadgroupsWithIndirectBuffer(region.buffer, at, GroupSize(*program));
        else
        {
            // Read on the CPU: the arguments a kernel wrote must be complete first.
            uint32_t groups[3];
            memcpy(groups, region.base + at, sizeof(groups));
            if (groups[0] == 0 || groups[1] == 0 || groups[2] == 0)
                ConsolePrintf("Metal: compute dispatch of %u x %u x %u groups skipped\n", groups[0], groups[1], groups[2]);
            else
                encoder->dispatchThreadgroups(MTKSize{groups[0], groups[1], groups[2]}, GroupSize(*program));
        }
    }
    m_Commands.EndCompute();
    m_ComputeProgram = nullptr;
}

// Remembers the latest command buffer that may write this buffer, one entry per id, so that
// WaitForComputeWriter knows what to wait for. Repeated calls within one command buffer change
// nothing.
void GfxDeviceMetal::RecordComputeWriter(int32_t bufferID)
{
    MTKCommandBuffer* current = m_Commands.CommandBuffer();
    if (current == nullptr)
        return;
    // A reference into the map, so the assignment below updates the entry itself; a new id starts
    // as null.
    MTKCommandBuffer*& writer = m_ComputeWriters[bufferID];
    if (writer == current)
        return;
    MTKReleaseAndClear(writer);
    // The retain keeps the object alive for the later pointer comparison and status query, even
    // after the device has moved on to another command buffer.
    writer = static_cast<MTKCommandBuffer*>(current->retain());
}

// Call this before the CPU touches a buffer that the GPU may have written. With no recorded writer
// it returns at once, so a second call without new writes costs no wait.
void GfxDeviceMetal::WaitForComputeWriter(int32_t bufferID)
{
    auto found = m_ComputeWriters.find(bufferID);
    if (found == m_ComputeWriters.end())
        return;
    MTKCommandBuffer* writer = found->second;
    // The entry goes before the wait, and the map's reference passes to the local pointer, which
    // the release at the end gives back.
    m_ComputeWriters.erase(found);
    if (writer == m_Commands.CommandBuffer())
    {
        // The writes are in the buffer being recorded: commit it, wait, and go on in a new one.
        if (m_RenderPassOpen)
            SuspendRenderPass();
        m_Commands.Commit(true);
        EnsureCommandBuffer();
    }
    else if (writer->status() >= kMTKCommandBufferStatusCommitted)
        writer->waitUntilCompleted();
    writer->release();
}

// Drops the references without waiting, so later calls to WaitForComputeWriter no longer wait for
// those writes.
void GfxDeviceMetal::ReleaseComputeWriters()
{
    for (auto& entry : m_ComputeWriters)
        MTKReleaseAndClear(entry.second);
    m_ComputeWriters.clear();
}

void GfxDeviceMetal::SetComputeBufferCounterValue(int32_t bufferID, uint32_t value)
{
    auto found = m_ComputeBuffers.find(uint32_t(bufferID));
    if (found == m_ComputeBuffers.end() || !found->second->HasCounter() || found->second->Allocation().base == nullptr)
        return;
    // Work already recorded may still change the counter. Without the wait it could finish after
    // this store and overwrite the new value.
    WaitForComputeWriter(bufferID);
    const ScratchAllocation& region = found->second->Allocation();
    // The counter sits at the very start of the region, before the data, so the prefix is not
    // added here.
    memcpy(region.base + region.offset, &value, sizeof(value));
}

void GfxDeviceMetal::CopyComputeBufferCount(int32_t sourceID, int32_t destinationID, uint32_t destinationOffset)
{
    auto source = m_ComputeBuffers.find(uint32_t(sourceID));
    auto destination = m_ComputeBuffers.find(uint32_t(destinationID));
    if (source == m_ComputeBuffers.end() || destination == m_ComputeBuffers.end() || !source->second->HasCounter())
        return;
    BufferMetal* to = destination->second;
    const ScratchAllocation& from = source->second->Allocation();
    const ScratchAllocation& into = to->Allocation();
    // The 4-byte count must lie wholly inside the destination and on a 4-byte boundary: in a
    // 16-byte buffer, offset 12 is the last that fits.
    if (from.buffer == nullptr || into.buffer == nullptr || uint64_t(destinationOffset) + 4 > to->GetSize() || (destinationOffset & 3) != 0)
    {
        ConsolePrintf("Metal: ComputeBuffer.CopyCount refused: 4 bytes at %u do not fit a buffer of %llu bytes\n", destinationOffset,
                      static_cast<unsigned long long>(to->GetSize()));
        return;
    }
    EnsureCommandBuffer();
    if (m_RenderPassOpen)
        SuspendRenderPass();
    // A command buffer takes one open encoder at a time, so compute has to end before the blit
    // begins. A program set but not yet dispatched is dropped and must be set again.
    m_Commands.EndCompute();
    m_ComputeProgram = nullptr;
    MTKCommandBuffer* commands = m_Commands.CommandBuffer();
    if (commands == nullptr)
        return;
    // On the GPU, after the kernels recorded before it: the count is what they left.
    MTKBlitCommandEncoder* blit = commands->newBlitCommandEncoder();
    if (blit == nullptr)
        return;
    // The source offset has no prefix added because the counter itself is wanted; the destination
    // adds its own prefix so the count lands in its data.
    blit->copyFromBuffer(from.buffer, from.offset, into.buffer, into.offset + size_t(to->CounterPrefixBytes()) + destinationOffset, 4);
    blit->endEncoding();
    blit->release();
    source->second->MarkUsedThisFrame();
    to->MarkUsedThisFrame();
    // The copy is a GPU write like a kernel's, so a later WaitForComputeWriter on the destination
    // has to cover it.
    RecordComputeWriter(destinationID);
}

// Sets the random-write targets for a draw, then checks them against what the fragment function
// writes. False means the caller must skip the draw. Targets are bound and buffers recorded as
// written before the check, so a skipped draw may cost a later wait it did not need.
bool GfxDeviceMetal::BindDrawRandomWriteTargets(MTKRenderCommandEncoder* encoder, const MTKRenderPipelineState& pipeline)
{
    MTKTexture* textures[8] = {};
    uint64_t bufferBytes[8] = {};  // 0: no buffer set there
    for (int index = 0; index < 8; ++index)
    {
        // A texture takes precedence over a buffer set at the same index, because the loop moves
        // on without looking at the buffer.
        if (m_RandomWriteTextures[index] != 0)
        {
            const MetalTextureRecord* record = FindTexture(m_RandomWriteTextures[index]);
            textures[index] = record != nullptr ? record->texture : nullptr;
            encoder->setFragmentTexture(textures[index], uint32_t(index));
            continue;
        }
        auto found = m_RandomWriteBuffers[index] != 0 ? m_ComputeBuffers.find(uint32_t(m_RandomWriteBuffers[index])) : m_ComputeBuffers.end();
        if (found == m_ComputeBuffers.end() || found->second->Allocation().buffer == nullptr)
            continue;
        BufferMetal* buffer = found->second;
        buffer->MarkUsedThisFrame();
        encoder->setFragmentBuffer(buffer->Allocation().buffer, buffer->Allocation().offset + size_t(buffer->CounterPrefixBytes()), uint32_t(index));
        bufferBytes[index] = buffer->GetSize();
        RecordComputeWriter(m_RandomWriteBuffers[index]);
    }
    // What the fragment function writes must be a target set for it (the layer would refuse the draw otherwise),
    // holding at least the fixed members of a written buffer's block.
    for (const MTKComputeResource& resource : pipeline.fragmentWrites())
    {
        const bool isBuffer = resource.binding < kMTKComputeTextureBinding;
        // Texture bindings are moved down by their base to give the index: base plus 3 is texture
        // index 3. An index of 8 or more has no slot in either table and is treated as having
        // nothing set.
        const uint32_t index = isBuffer ? resource.binding : resource.binding - kMTKComputeTextureBinding;
        const uint64_t bytes = isBuffer && index < 8 ? bufferBytes[index] : 0;
        if (isBuffer && bytes == 0)
        {
            ConsolePrintf("Metal: draw skipped: the fragment program writes buffer index %u, which has no random-write buffer set\n", index);
            return false;
        }
        // As for kernels: a buffer shorter than the block's fixed members would be written past its end.
        if (isBuffer && bytes < resource.minimumBytes)
        {
            ConsolePrintf("Metal: draw skipped: the fragment program writes %llu bytes at buffer index %u, but the random-write buffer set there has %llu\n",
                          static_cast<unsigned long long>(resource.minimumBytes), index, static_cast<unsigned long long>(bytes));
            return false;
        }
        const char* unfit = isBuffer ? nullptr : MetalWrittenTextureUnfit(index < 8 ? textures[index] : nullptr);
        if (unfit != nullptr)
        {
            ConsolePrintf("Metal: draw skipped: the fragment program writes texture index %u, but %s\n", index, unfit);
            return false;
        }
    }
    return true;
}
