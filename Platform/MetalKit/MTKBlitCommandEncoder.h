// The blit encoder (copies between buffers and textures, buffer fills) and the compute encoder (a kernel's
// resources and its dispatches, in MTKComputeCommandEncoder.cpp). Copies and dispatches are Vulkan commands
// between full barriers.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKCommandBuffer;
class MTKBuffer;
class MTKTexture;
class MTKSamplerState;
class MTKComputePipelineState;

class MTKBlitCommandEncoder : public MTKObject
{
public:
    static MTKBlitCommandEncoder* Create(MTKCommandBuffer* buffer);

    void copyFromBuffer(MTKBuffer* source, size_t sourceOffset, MTKBuffer* destination, size_t destinationOffset, size_t size);
    void fillBuffer(MTKBuffer* buffer, size_t offset, size_t length, uint8_t value);
    void copyFromTexture(MTKTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, MTKOrigin sourceOrigin, MTKSize size, MTKTexture* destination,
                         uint32_t destinationSlice, uint32_t destinationLevel, MTKOrigin destinationOrigin);
    void copyFromTextureToBuffer(MTKTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, MTKOrigin sourceOrigin, MTKSize size,
                                 MTKBuffer* destination, size_t destinationOffset, size_t bytesPerRow);
    void copyFromBufferToTexture(MTKBuffer* source, size_t sourceOffset, size_t bytesPerRow, MTKSize size, MTKTexture* destination,
                                 uint32_t destinationSlice, uint32_t destinationLevel, MTKOrigin destinationOrigin);
    // Each level after the first made from the one above with a linear filter, every slice (volumes by depth
    // plane too). A compressed, depth, multisampled or single-level texture, or a format the device cannot
    // filter, is a validation error.
    void generateMipmapsForTexture(MTKTexture* texture);
    void endEncoding();
    bool ended() const { return m_Ended; }

private:
    explicit MTKBlitCommandEncoder(MTKCommandBuffer* buffer);
    ~MTKBlitCommandEncoder() override;
    bool Usable(const char* call) const;
    bool TextureRegion(const char* call, const MTKTexture* texture, uint32_t slice, uint32_t level, MTKOrigin origin, MTKSize size,
                       bool wholeBlocks = false) const;
    bool BufferImageCopy(const char* call, MTKTexture* texture, uint32_t slice, uint32_t level, MTKOrigin origin, MTKSize size, MTKBuffer* buffer,
                         size_t offset, size_t bytesPerRow, bool toTexture);

    MTKCommandBuffer* m_Buffer;
    bool m_Ended = false;
};

class MTKComputeCommandEncoder : public MTKObject
{
public:
    static MTKComputeCommandEncoder* Create(MTKCommandBuffer* buffer);
    void setComputePipelineState(MTKComputePipelineState* state);
    // Buffers at indices 0 to 30, textures and samplers at 0 to 15 (null unbinds).
    void setBuffer(MTKBuffer* buffer, size_t offset, uint32_t index);
    void setTexture(MTKTexture* texture, uint32_t index);
    void setSamplerState(MTKSamplerState* sampler, uint32_t index);
    // The thread-group size must be the kernel's own (Vulkan fixes it in the module).
    void dispatchThreadgroups(MTKSize groups, MTKSize threadsPerThreadgroup);
    // Three 32-bit group counts read by the GPU at offset (a multiple of 4, 12 bytes inside the buffer).
    void dispatchThreadgroupsWithIndirectBuffer(MTKBuffer* buffer, size_t offset, MTKSize threadsPerThreadgroup);
    void endEncoding();
    bool ended() const { return m_Ended; }
    uint32_t dispatchCount() const { return m_DispatchCount; }

private:
    explicit MTKComputeCommandEncoder(MTKCommandBuffer* buffer);
    ~MTKComputeCommandEncoder() override;
    bool Usable(const char* call) const;
    // Checks the pipeline and group size, writes one descriptor set of the kernel's resources and binds both.
    bool PrepareDispatch(const char* call, MTKSize threadsPerThreadgroup);

    MTKCommandBuffer* m_Buffer;
    bool m_Ended = false;
    MTKComputePipelineState* m_Pipeline = nullptr;
    MTKBuffer* m_Buffers[31] = {};
    size_t m_Offsets[31] = {};
    MTKTexture* m_Textures[16] = {};
    MTKSamplerState* m_Samplers[16] = {};
    uint32_t m_DispatchCount = 0;
};
