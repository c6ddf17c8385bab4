// Render pipeline states (a Vulkan graphics pipeline for dynamic rendering, with every fixed-function state the
// encoder sets left dynamic) and depth-stencil states (settings the encoder applies as dynamic state).
#pragma once
#include <vulkan/vulkan.h>
#include <string>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKPipelineDescriptors.h"

class MTKDevice;
class MTKError;

class MTKRenderPipelineState : public MTKObject
{
public:
    static MTKRenderPipelineState* Create(MTKDevice* device, const MTKRenderPipelineDescriptor& descriptor, MTKError** error);

    const char* label() const { return m_Label.c_str(); }
    VkPipeline pipeline() const { return m_Pipeline; }
    MTKPixelFormat colorFormat(uint32_t index) const { return m_ColorFormats[index]; }
    MTKPixelFormat depthFormat() const { return m_DepthFormat; }
    MTKPixelFormat stencilFormat() const { return m_StencilFormat; }
    uint32_t sampleCount() const { return m_SampleCount; }
    // Bit i: buffer index i is a vertex-buffer layout of this pipeline (bound as vertex input, not as constants).
    uint32_t vertexBufferMask() const { return m_VertexBufferMask; }
    // The textures its functions sample: bit i fragment texture index i, bit 16 + i vertex texture index i.
    uint32_t textureMask() const { return m_TextureMask; }
    bool blendingEnabled(uint32_t index) const { return index < kMTKMaxColorAttachments && m_Blending[index]; }

private:
    explicit MTKRenderPipelineState(MTKDevice* device);
    ~MTKRenderPipelineState() override;

    MTKDevice* m_Device;
    VkPipeline m_Pipeline = VK_NULL_HANDLE;
    MTKPixelFormat m_ColorFormats[kMTKMaxColorAttachments] = {};
    MTKPixelFormat m_DepthFormat = kMTKPixelFormatInvalid;
    MTKPixelFormat m_StencilFormat = kMTKPixelFormatInvalid;
    uint32_t m_SampleCount = 1;
    uint32_t m_VertexBufferMask = 0;
    uint32_t m_TextureMask = 0;
    bool m_Blending[kMTKMaxColorAttachments] = {};
    std::string m_Label;
};

class MTKDepthStencilState : public MTKObject
{
public:
    explicit MTKDepthStencilState(const MTKDepthStencilDescriptor& descriptor);

    MTKCompareFunction depthCompareFunction() const { return m_DepthCompare; }
    bool depthWriteEnabled() const { return m_DepthWrite; }
    bool hasFrontStencil() const { return m_HasFront; }
    bool hasBackStencil() const { return m_HasBack; }
    const MTKStencilSettings& frontStencil() const { return m_Front; }
    const MTKStencilSettings& backStencil() const { return m_Back; }
    const char* label() const { return m_Label.c_str(); }

private:
    MTKCompareFunction m_DepthCompare;
    bool m_DepthWrite;
    bool m_HasFront;
    bool m_HasBack;
    MTKStencilSettings m_Front;
    MTKStencilSettings m_Back;
    std::string m_Label;
};

VkCompareOp MTKVulkanCompare(MTKCompareFunction function);
VkStencilOp MTKVulkanStencilOp(MTKStencilOperation operation);
