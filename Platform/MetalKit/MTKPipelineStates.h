// Render pipeline states (a Vulkan graphics pipeline for dynamic rendering, with every fixed-function state the
// encoder sets left dynamic) and depth-stencil states (settings the encoder applies as dynamic state).
#pragma once
#include <vulkan/vulkan.h>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKComputePipelineState.h"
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
    // What the fragment function writes (random-write targets): storage buffers at fragment buffer index i
    // (binding i) and storage images at fragment texture index i (binding 32 + i), in descriptor set 1; the
    // pipeline then has a layout of its own whose set 0 is the common one.
    const std::vector<MTKComputeResource>& fragmentWrites() const { return m_FragmentWrites; }
    VkDescriptorSetLayout fragmentWriteSetLayout() const { return m_WriteSetLayout; }
    // Bit i: fragment buffer index i is written, not read as constants.
    uint32_t fragmentWriteBufferMask() const { return m_WriteBufferMask; }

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
    std::vector<MTKComputeResource> m_FragmentWrites;
    VkDescriptorSetLayout m_WriteSetLayout = VK_NULL_HANDLE;
    VkPipelineLayout m_WriteLayout = VK_NULL_HANDLE;
    uint32_t m_WriteBufferMask = 0;

public:
    // The layout draws bind sets with: the common one, or the pipeline's own when its fragment function writes.
    VkPipelineLayout layout(VkPipelineLayout common) const { return m_WriteLayout != VK_NULL_HANDLE ? m_WriteLayout : common; }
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
