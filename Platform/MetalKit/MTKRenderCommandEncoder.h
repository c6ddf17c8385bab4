// The render encoder: one Vulkan dynamic-rendering pass with the descriptor's load, store and resolve actions.
// Metal's y-up clip space becomes a negative viewport height; fixed-function state is Vulkan dynamic state;
// buffers at indices a pipeline does not read as vertex input are dynamic uniform buffers of the draw's set, so a
// draw that only moved a buffer's offset (constants further along a scratch chunk) keeps the set and sends offsets.
// Every call is checked first; a bad one is reported and dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vulkan/vulkan.h>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"
#include "Platform/MetalKit/MTKVulkan.h"

class MTKCommandBuffer;
class MTKRenderPassDescriptor;
class MTKRenderPipelineState;
class MTKDepthStencilState;
class MTKBuffer;
class MTKTexture;
class MTKSamplerState;

class MTKRenderCommandEncoder : public MTKObject
{
public:
    // Null with a validation message when the descriptor is not a valid pass.
    static MTKRenderCommandEncoder* Create(MTKCommandBuffer* buffer, const MTKRenderPassDescriptor& descriptor);

    void setRenderPipelineState(MTKRenderPipelineState* state);
    void setDepthStencilState(MTKDepthStencilState* state);
    void setStencilReferenceValue(uint32_t value);
    void setViewport(const MTKViewport& viewport);
    void setScissorRect(const MTKScissorRect& rect);
    void setCullMode(MTKCullMode mode);
    void setFrontFacingWinding(MTKWinding winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(MTKTriangleFillMode mode);
    void setBlendColor(float red, float green, float blue, float alpha);
    void setVertexBuffer(MTKBuffer* buffer, size_t offset, uint32_t index);
    void setFragmentBuffer(MTKBuffer* buffer, size_t offset, uint32_t index);
    // Copies the bytes into a buffer of the command buffer's own and binds it (at most 4 KiB, as on the platform).
    void setVertexBytes(const void* bytes, size_t length, uint32_t index);
    void setFragmentBytes(const void* bytes, size_t length, uint32_t index);
    // Textures and samplers at indices 0 to 15 of each stage; a draw whose functions sample an index needs both set.
    void setVertexTexture(MTKTexture* texture, uint32_t index);
    void setFragmentTexture(MTKTexture* texture, uint32_t index);
    void setVertexSamplerState(MTKSamplerState* sampler, uint32_t index);
    void setFragmentSamplerState(MTKSamplerState* sampler, uint32_t index);
    void drawPrimitives(MTKPrimitiveType type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount = 1, uint32_t baseInstance = 0);
    void drawIndexedPrimitives(MTKPrimitiveType type, uint32_t indexCount, MTKIndexType indexType, MTKBuffer* indexBuffer, size_t indexBufferOffset,
                               uint32_t instanceCount = 1, int32_t baseVertex = 0, uint32_t baseInstance = 0);
    void endEncoding();

    bool ended() const { return m_Ended; }
    uint32_t drawCount() const { return m_DrawCount; }
    uint32_t width() const { return m_Width; }
    uint32_t height() const { return m_Height; }
    MTKTriangleFillMode triangleFillMode() const { return m_FillMode; }
    uint32_t stencilReferenceValue() const { return m_StencilReference; }

private:
    explicit MTKRenderCommandEncoder(MTKCommandBuffer* buffer);
    ~MTKRenderCommandEncoder() override;
    bool Begin(const MTKRenderPassDescriptor& descriptor);
    bool Usable(const char* call) const;
    void SetBuffer(int stage, MTKBuffer* buffer, size_t offset, uint32_t index, const char* call);
    void SetBytes(int stage, const void* bytes, size_t length, uint32_t index, const char* call);
    void ApplyDepthStencil();
    bool PrepareDraw(const char* call, MTKPrimitiveType type);
    bool PipelineFitsPass(const char* call);
    bool BindVertexBuffers(const char* call);
    bool GatherConstantBuffers(const char* call);
    bool WriteSet(const char* call);
    bool AppendTextureWrites(const char* call, VkDescriptorImageInfo* images, VkWriteDescriptorSet* writes, uint32_t& count);
    void SetTexture(int stage, MTKTexture* texture, uint32_t index, const char* call);
    void SetSampler(int stage, MTKSamplerState* sampler, uint32_t index, const char* call);

    struct Binding
    {
        MTKBuffer* buffer = nullptr;
        size_t offset = 0;
    };

    MTKCommandBuffer* m_Buffer;
    bool m_Ended = false;
    uint32_t m_Width = 0, m_Height = 0;
    MTKPixelFormat m_ColorFormats[kMTKMaxColorAttachments] = {};
    MTKPixelFormat m_DepthFormat = kMTKPixelFormatInvalid;
    MTKPixelFormat m_StencilFormat = kMTKPixelFormatInvalid;
    uint32_t m_SampleCount = 1;
    MTKRenderPipelineState* m_Pipeline = nullptr;
    MTKDepthStencilState* m_DepthStencil = nullptr;
    uint32_t m_StencilReference = 0;
    MTKTriangleFillMode m_FillMode = kMTKFillModeFill;
    Binding m_Bindings[2][kMTKMaxBufferIndex];
    // Index 0 to 15 fragment, 16 to 31 vertex (the bits of a pipeline's texture mask).
    MTKTexture* m_Textures[32] = {};
    MTKSamplerState* m_Samplers[32] = {};
    // Bit i: a buffer is set at index i of the stage.
    uint32_t m_BufferMask[2] = {};
    // A buffer (another object at an index), texture, sampler or pipeline was set since the set was written.
    bool m_BindingsChanged = true;
    // The pipeline whose formats were last found to match the pass (checked again only when another is set).
    const MTKRenderPipelineState* m_CheckedPipeline = nullptr;
    // What a uniform-buffer descriptor of the current set holds; a draw's offset into it is a dynamic offset.
    struct ConstantDescriptor
    {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceSize base = 0;
        VkDeviceSize range = 0;
    };
    ConstantDescriptor m_Wanted[2][kMTKMaxBufferIndex];
    ConstantDescriptor m_Written[2][kMTKMaxBufferIndex];
    uint32_t m_WantedMask[2] = {};
    uint32_t m_WrittenMask[2] = {};
    VkDescriptorSet m_Set = VK_NULL_HANDLE;
    // The dynamic offsets the set was last bound with (binding order: the vertex stage's, then the fragment's).
    uint32_t m_Offsets[2 * kMTKStageDynamicBindingCount] = {};
    bool m_OffsetsBound = false;
    // Vertex buffers and topology as last recorded, so an unchanged one is not recorded again.
    VkBuffer m_VertexBound[kMTKMaxBufferIndex] = {};
    VkDeviceSize m_VertexOffsets[kMTKMaxBufferIndex] = {};
    int m_Topology = -1;
    uint32_t m_DrawCount = 0;
};
