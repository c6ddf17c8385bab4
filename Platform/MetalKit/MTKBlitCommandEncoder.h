// The blit encoder (copies between buffers and textures, buffer fills) and the compute encoder (opened and
// ended; dispatch comes with compute pipelines). Copies are Vulkan copy commands between full barriers.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKCommandBuffer;
class MTKBuffer;
class MTKTexture;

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
    void endEncoding();
    bool ended() const { return m_Ended; }

private:
    explicit MTKComputeCommandEncoder(MTKCommandBuffer* buffer);
    ~MTKComputeCommandEncoder() override;

    MTKCommandBuffer* m_Buffer;
    bool m_Ended = false;
};
