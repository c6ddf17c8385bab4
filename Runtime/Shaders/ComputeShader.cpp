/*
 * Keeps a compute shader's parameters on the CPU and hands them to the device when a kernel is
 * dispatched. Setters find a property by name id in the variant that fits the current renderer,
 * then write into the shared constant-buffer storage or into the kernel's binding arrays. A dirty
 * bit per constant buffer links the two halves: a value write sets it, and a dispatch of a kernel
 * that binds the buffer clears it. LayOutConstantBuffers has to run after the variant's buffers
 * are described and before values are set, as it decides where each buffer lies in the storage.
 */
#include "Runtime/Shaders/ComputeShader.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"

namespace
{
// The renderers whose variants are told apart by level as well; for the others FindVariant
// compares the renderer alone.
bool IsOpenGLRenderer(int32_t renderer)
{
    return renderer == 8 || renderer == 11 || renderer == 17;
}

// OpenGL ES levels 1 to 4 and desktop levels 5 to 12 are separate families.
bool SameLevelFamily(int32_t a, int32_t b)
{
    const bool es = a >= 1 && a <= 4;
    return es ? (b >= 1 && b <= 4) : (b >= 5 && b <= 12);
}

// The format must hold exactly one %i. The index is printed as signed, so 0xFFFFFFFF shows as -1,
// and a message over 95 characters is cut off.
void ReportKernelError(const char* format, int32_t kernel, int32_t instanceID)
{
    char message[96];
    std::snprintf(message, sizeof(message), format, int(kernel));
    VELMO_LOG_ERROR_OBJECT(message, instanceID);
}

// Bytes a parameter takes: matrices and array elements are 16 bytes per column or element.
int32_t ParamByteSize(const ComputeShaderParam& p)
{
    // A matrix of 4 rows and 4 columns takes 64 bytes, and an array of two of them 128. Below, an
    // array of three two-component vectors takes 48, while a single one takes 8. An array size of
    // 1 still counts as an array and takes 16.
    if (p.rowCount > 1)
        return 16 * p.columnCount * (p.arraySize >= 1 ? p.arraySize : 1);
    return p.arraySize >= 1 ? 16 * p.arraySize : 4 * p.columnCount;
}

// A static object, so that KernelDescription can return a reference that stays valid.
const ComputeShaderKernel& EmptyKernel()
{
    static const ComputeShaderKernel s_Empty;
    return s_Empty;
}

// The description lists can be longer than the fixed arrays of ComputeKernelState; entries past
// kMaxComputeBindings are ignored.
int Bounded(size_t count)
{
    return int(std::min<size_t>(count, kMaxComputeBindings));
}
}  // namespace

ComputeKernelState::ComputeKernelState()
{
    // 0 is a valid binding, so -1 marks a constant buffer the kernel does not use.
    // ClearKernelDirtyBits relies on this.
    for (int32_t& binding : constantBufferBindings)
        binding = -1;
}

// The reference points into m_Variants, so do not keep it across a call that may append another
// variant.
ComputeShaderVariant& ComputeShader::FindVariant(int32_t renderer, int32_t level)
{
    bool nearMatches = false;
    if (renderer == kComputeCurrentRenderer)
    {
        // Without a device the renderer becomes 0, which is not an OpenGL one, and the level stays
        // as passed.
        renderer = HasGfxDevice() ? GetGfxDevice().GetRenderer() : 0;
        if (IsOpenGLRenderer(renderer))
        {
            level = GraphicsCapsInstance().gles.featureLevel;
            nearMatches = true;
        }
    }
    if (IsOpenGLRenderer(renderer))
    {
        ComputeShaderVariant* candidate = nullptr;
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.renderer != renderer)
                continue;
            if (variant.level == level)
                return variant;
            // Without an exact match, the highest lower level of the same family wins. On a level
            // 4 device with variants 1 and 3 this picks 3; a variant above the device's level is
            // not considered.
            if (nearMatches && SameLevelFamily(level, variant.level) && variant.level < level && (candidate == nullptr || variant.level > candidate->level))
                candidate = &variant;
        }
        if (candidate != nullptr)
            return *candidate;
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
            if (variant.renderer == renderer)
                return variant;
    }
    m_Variants.push_back(ComputeShaderVariant());
    ComputeShaderVariant& added = m_Variants.back();
    added.renderer = renderer;
    added.level = level;
    return added;
}

void ComputeShader::LayOutConstantBuffers(const int32_t* deviceIDs)
{
    const ComputeShaderVariant& variant = FindVariant(kComputeCurrentRenderer, 0);
    uint32_t total = 0;
    const size_t count = std::min<size_t>(variant.constantBuffers.size(), kMaxComputeConstantBuffers);
    for (size_t i = 0; i < count; ++i)
    {
        // Buffers are packed one after another: sizes 16 and 32 get offsets 0 and 16 and a storage
        // of 48 bytes. A negative size counts as 0.
        m_ConstantBufferOffsets[i] = total;
        m_ConstantBufferSizes[i] = uint32_t(std::max(variant.constantBuffers[i].byteSize, 0));
        m_ConstantBufferIDs[i] = deviceIDs != nullptr ? deviceIDs[i] : 0;
        total += m_ConstantBufferSizes[i];
    }
    m_Storage.resize_initialized(total, 0);
}

// Writes the first parameter of that name found in the constant buffers and stops there. Only if
// there is none does the value go to the kernels' loose uniforms. The result is true even when
// nothing has the name.
bool ComputeShader::SetValueParam(int32_t nameID, int32_t byteCount, const void* data)
{
    ComputeShaderVariant& variant = FindVariant(kComputeCurrentRenderer, 0);
    const size_t count = std::min<size_t>(variant.constantBuffers.size(), kMaxComputeConstantBuffers);
    for (size_t cb = 0; cb < count; ++cb)
        for (const ComputeShaderParam& param : variant.constantBuffers[cb].params)
        {
            if (param.nameID != nameID)
                continue;
            // The write stays inside its constant buffer's part of the storage, whatever the offset says.
            const int64_t room = param.offset >= 0 ? int64_t(m_ConstantBufferSizes[cb]) - param.offset : 0;
            // The smallest of the parameter's size, the caller's byte count and the room left is
            // copied. A 16-byte parameter at offset 8 of a 16-byte buffer gets 8 bytes at most.
            // Before the layout has run the sizes are 0, so nothing is copied.
            const int64_t bytes = std::max<int64_t>(0, std::min<int64_t>(std::min<int64_t>(ParamByteSize(param), byteCount), room));
            if (bytes > 0 && data != nullptr)
                std::memcpy(m_Storage.data() + m_ConstantBufferOffsets[cb] + uint32_t(param.offset), data, size_t(bytes));
            m_DirtyMask |= 1u << cb;
            return true;
        }
    // Uniforms have no storage here: they go to the device at once, for each kernel that lists the
    // name.
    for (ComputeKernelState& kernel : m_Kernels)
        for (const ComputeUniform& uniform : kernel.uniforms)
            if (uniform.nameID == nameID && HasGfxDevice())
                GetGfxDevice().SetComputeUniform(kernel.program, &uniform, size_t(std::max(byteCount, 0)), data);
    return true;
}

const ComputeShaderKernel& ComputeShader::KernelDescription(ComputeShaderVariant& variant, uint32_t kernel) const
{
    return kernel < variant.kernels.size() ? variant.kernels[kernel] : EmptyKernel();
}

// Fails only for a kernel index out of range, and then without a log message, unlike
// SetBufferParam.
bool ComputeShader::SetTextureParam(uint32_t kernel, int32_t nameID, int32_t textureID, int32_t dimension)
{
    if (kernel >= m_Kernels.size())
        return false;
    // A render texture with memoryless color is not bound, and whatever the slot held before
    // stays; the call still counts as a success.
    if (textureID != 0)
        if (const RenderTexture* rt = dynamic_cast<const RenderTexture*>(TextureObjectMap::Find(textureID)); rt != nullptr && rt->IsColorMemoryless())
            return true;
    ComputeShaderVariant& variant = FindVariant(kComputeCurrentRenderer, 0);
    const ComputeShaderKernel& description = KernelDescription(variant, kernel);
    ComputeKernelState& state = m_Kernels[kernel];
    // There is no break here: a name listed in several texture entries sets all of them, whereas
    // only the first matching random-write entry is set.
    for (int i = 0; i < Bounded(description.textures.size()); ++i)
        if (description.textures[size_t(i)] == nameID)
        {
            state.textureIDs[i] = textureID;
            state.textureDimensions[i] = dimension;
        }
    for (int i = 0; i < Bounded(description.randomWrites.size()); ++i)
        if (description.randomWrites[size_t(i)] == nameID)
        {
            state.randomWriteTextureIDs[i] = textureID;
            state.randomWriteDimensions[i] = dimension;
            // The top bit marks the target as a texture and the lower bits keep the binding: 2
            // becomes 0x80000002. SetBufferParam clears the bit again, so the last setter decides
            // which of the two ids counts.
            state.randomWriteBindings[i] = int32_t(uint32_t(state.randomWriteBindings[i]) | 0x80000000u);
            break;
        }
    return true;
}

bool ComputeShader::SetBufferParam(uint32_t kernel, int32_t nameID, int32_t bufferID)
{
    if (kernel >= m_Kernels.size())
    {
        ReportKernelError("Kernel index (%i) out of range", int32_t(kernel), m_InstanceID);
        return false;
    }
    ComputeShaderVariant& variant = FindVariant(kComputeCurrentRenderer, 0);
    const ComputeShaderKernel& description = KernelDescription(variant, kernel);
    ComputeKernelState& state = m_Kernels[kernel];
    for (int i = 0; i < Bounded(description.buffers.size()); ++i)
        if (description.buffers[size_t(i)] == nameID)
        {
            state.bufferIDs[i] = bufferID;
            break;
        }
    for (int i = 0; i < Bounded(description.randomWrites.size()); ++i)
        if (description.randomWrites[size_t(i)] == nameID)
        {
            state.randomWriteBufferIDs[i] = bufferID;
            state.randomWriteBindings[i] = int32_t(uint32_t(state.randomWriteBindings[i]) & 0x7FFFFFFFu);
            break;
        }
    return true;
}

// Checks everything a dispatch needs, then makes the program current and sends constant buffers
// and resources. A true result also guarantees that the kernel index is valid, which both dispatch
// methods rely on afterwards.
bool ComputeShader::PrepareDispatch(uint32_t kernel)
{
    if ((GraphicsCapsInstance().shaderCaps & kShaderCapsCompute) == 0)
    {
        VELMO_LOG_ERROR_OBJECT("Platform does not support compute shaders", m_InstanceID);
        return false;
    }
    if (kernel >= m_Kernels.size())
    {
        ReportKernelError("Kernel index (%i) out of range", int32_t(kernel), m_InstanceID);
        return false;
    }
    ComputeKernelState& state = m_Kernels[kernel];
    if (state.program == nullptr)
    {
        ReportKernelError("Kernel at index (%i) is invalid", int32_t(kernel), m_InstanceID);
        return false;
    }
    if (!HasGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    ComputeShaderVariant& variant = FindVariant(kComputeCurrentRenderer, 0);
    const ComputeShaderKernel& description = KernelDescription(variant, kernel);
    device.SetComputeProgram(state.program);
    device.UpdateComputeConstantBuffers(int(std::min<size_t>(variant.constantBuffers.size(), kMaxComputeConstantBuffers)), m_ConstantBufferIDs, m_DirtyMask,
                                        m_Storage.data(), m_ConstantBufferSizes, m_ConstantBufferOffsets, state.constantBufferBindings);
    // The pointers refer to the kernel state's own arrays, and the counts come from the
    // description. If the variant describes fewer kernels, the counts are 0 and no resources are
    // listed.
    ComputeResourceBindings resources;
    resources.textureCount = Bounded(description.textures.size());
    resources.textureIDs = state.textureIDs;
    resources.textureDimensions = state.textureDimensions;
    resources.textureBindings = state.textureBindings;
    resources.samplerCount = Bounded(description.samplers.size());
    resources.samplers = state.samplers;
    resources.bufferCount = Bounded(description.buffers.size());
    resources.bufferIDs = state.bufferIDs;
    resources.bufferBindings = state.bufferBindings;
    resources.bufferCounters = state.bufferCounters;
    resources.randomWriteCount = Bounded(description.randomWrites.size());
    resources.randomWriteBufferIDs = state.randomWriteBufferIDs;
    resources.randomWriteTextureIDs = state.randomWriteTextureIDs;
    resources.randomWriteDimensions = state.randomWriteDimensions;
    resources.randomWriteBindings = state.randomWriteBindings;
    resources.randomWriteCounters = state.randomWriteCounters;
    device.UpdateComputeResources(resources);
    return true;
}

void ComputeShader::ClearKernelDirtyBits(uint32_t kernel)
{
    const ComputeShaderVariant& variant = FindVariant(kComputeCurrentRenderer, 0);
    const size_t count = std::min<size_t>(variant.constantBuffers.size(), kMaxComputeConstantBuffers);
    // A buffer this kernel does not bind keeps its bit, so the next kernel that binds it still
    // gets the new values. With mask 3 and only buffer 0 bound, mask 2 remains.
    for (size_t cb = 0; cb < count; ++cb)
        if (m_Kernels[kernel].constantBufferBindings[cb] >= 0)
            m_DirtyMask &= ~(1u << cb);
}

bool ComputeShader::Dispatch(uint32_t kernel, int x, int y, int z)
{
    if (!PrepareDispatch(kernel))
        return false;
    GetGfxDevice().DispatchComputeProgram(m_Kernels[kernel].program, x, y, z);
    // Done only after a dispatch was issued; when the preparation fails the bits survive for the
    // next try.
    ClearKernelDirtyBits(kernel);
    return true;
}

bool ComputeShader::DispatchIndirect(uint32_t kernel, int32_t argumentBuffer, uint32_t offset)
{
    if (!PrepareDispatch(kernel))
        return false;
    GetGfxDevice().DispatchComputeProgramIndirect(m_Kernels[kernel].program, argumentBuffer, offset);
    ClearKernelDirtyBits(kernel);
    return true;
}

void ComputeBuffer::CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination, uint32_t destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->bufferID == 0 || destination->bufferID == 0 || !HasGfxDevice())
        return;
    // An unaligned offset such as 6 is reported, but does not end the call.
    if ((destinationOffset & 3u) != 0)
        VELMO_LOG_WARNING("dstOffsetBytes must be a multiple of 4");
    // Sources without bit 2 or bit 4 have no counter, so nothing is copied for them.
    if ((source->typeFlags & ((1u << 2) | (1u << 4))) != 0)
        GetGfxDevice().CopyComputeBufferCount(source->bufferID, destination->bufferID, destinationOffset);
}
