/*
 * Turns a render pipeline descriptor into a Vulkan graphics pipeline, and a depth-stencil
 * descriptor into a plain copy of its settings. Create checks functions, sample count and
 * attachments first, then derives vertex input from what the vertex function's SPIR-V really
 * reads. It next builds the fixed state, adds a private pipeline layout if the fragment function
 * writes resources, and makes the pipeline. Failures go through one helper that fills in the
 * error, and the caller gets null. The state keeps the device alive and copies the descriptor
 * values it needs, so the descriptor may be changed or released afterwards.
 */
#include "Platform/MetalKit/MTKPipelineStates.h"
#include <algorithm>
#include <cstdio>
#include <vector>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKVulkan.h"

namespace
{
// Looks the format up by its enum value, so the table has to stay in the order of MTKVertexFormat.
// Value 30, for example, gives VK_FORMAT_R32G32B32_SFLOAT.
VkFormat VertexFormat(MTKVertexFormat format)
{
    static const VkFormat kTable[] = {
        VK_FORMAT_UNDEFINED,
        VK_FORMAT_R8G8_UINT, VK_FORMAT_R8G8B8_UINT, VK_FORMAT_R8G8B8A8_UINT,
        VK_FORMAT_R8G8_SINT, VK_FORMAT_R8G8B8_SINT, VK_FORMAT_R8G8B8A8_SINT,
        VK_FORMAT_R8G8_UNORM, VK_FORMAT_R8G8B8_UNORM, VK_FORMAT_R8G8B8A8_UNORM,
        VK_FORMAT_R8G8_SNORM, VK_FORMAT_R8G8B8_SNORM, VK_FORMAT_R8G8B8A8_SNORM,
        VK_FORMAT_R16G16_UINT, VK_FORMAT_R16G16B16_UINT, VK_FORMAT_R16G16B16A16_UINT,
        VK_FORMAT_R16G16_SINT, VK_FORMAT_R16G16B16_SINT, VK_FORMAT_R16G16B16A16_SINT,
        VK_FORMAT_R16G16_UNORM, VK_FORMAT_R16G16B16_UNORM, VK_FORMAT_R16G16B16A16_UNORM,
        VK_FORMAT_R16G16_SNORM, VK_FORMAT_R16G16B16_SNORM, VK_FORMAT_R16G16B16A16_SNORM,
        VK_FORMAT_R16G16_SFLOAT, VK_FORMAT_R16G16B16_SFLOAT, VK_FORMAT_R16G16B16A16_SFLOAT,
        VK_FORMAT_R32_SFLOAT, VK_FORMAT_R32G32_SFLOAT, VK_FORMAT_R32G32B32_SFLOAT, VK_FORMAT_R32G32B32A32_SFLOAT,
        VK_FORMAT_R32_SINT, VK_FORMAT_R32G32_SINT, VK_FORMAT_R32G32B32_SINT, VK_FORMAT_R32G32B32A32_SINT,
        VK_FORMAT_R32_UINT, VK_FORMAT_R32G32_UINT, VK_FORMAT_R32G32B32_UINT, VK_FORMAT_R32G32B32A32_UINT,
    };
    // The table has 40 entries, so values from 40 up give VK_FORMAT_UNDEFINED, which Create
    // reports as a bad format.
    return format < sizeof(kTable) / sizeof(kTable[0]) ? kTable[format] : VK_FORMAT_UNDEFINED;
}

// Indexed by enum value like the vertex formats, but an unknown factor falls back to ONE instead
// of causing an error.
VkBlendFactor BlendFactor(MTKBlendFactor factor)
{
    static const VkBlendFactor kTable[] = {
        VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_SRC_COLOR, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_FACTOR_DST_COLOR, VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
        VK_BLEND_FACTOR_DST_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA, VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
    };
    return factor < sizeof(kTable) / sizeof(kTable[0]) ? kTable[factor] : VK_BLEND_FACTOR_ONE;
}

VkBlendOp BlendOp(MTKBlendOperation operation)
{
    static const VkBlendOp kTable[] = {VK_BLEND_OP_ADD, VK_BLEND_OP_SUBTRACT, VK_BLEND_OP_REVERSE_SUBTRACT, VK_BLEND_OP_MIN, VK_BLEND_OP_MAX};
    // The limit 5 is the table's length and has to change with it.
    return operation < 5 ? kTable[operation] : VK_BLEND_OP_ADD;
}

// Returns false only so that callers can write "return Fail(...), nullptr": the comma operator
// drops the false and returns the null pointer.
bool Fail(MTKError** error, const std::string& reason)
{
    MTKError::Set(error, "Render pipeline state creation failed", reason);
    return false;
}
}

// Enum order is table order; an out-of-range value becomes ALWAYS, so the test lets everything
// through.
VkCompareOp MTKVulkanCompare(MTKCompareFunction function)
{
    static const VkCompareOp kTable[] = {VK_COMPARE_OP_NEVER,   VK_COMPARE_OP_LESS,      VK_COMPARE_OP_EQUAL,         VK_COMPARE_OP_LESS_OR_EQUAL,
                                         VK_COMPARE_OP_GREATER, VK_COMPARE_OP_NOT_EQUAL, VK_COMPARE_OP_GREATER_OR_EQUAL, VK_COMPARE_OP_ALWAYS};
    return function < 8 ? kTable[function] : VK_COMPARE_OP_ALWAYS;
}

VkStencilOp MTKVulkanStencilOp(MTKStencilOperation operation)
{
    static const VkStencilOp kTable[] = {VK_STENCIL_OP_KEEP,
                                         VK_STENCIL_OP_ZERO,
                                         VK_STENCIL_OP_REPLACE,
                                         VK_STENCIL_OP_INCREMENT_AND_CLAMP,
                                         VK_STENCIL_OP_DECREMENT_AND_CLAMP,
                                         VK_STENCIL_OP_INVERT,
                                         VK_STENCIL_OP_INCREMENT_AND_WRAP,
                                         VK_STENCIL_OP_DECREMENT_AND_WRAP};
    // An unknown operation leaves the stencil value as it is.
    return operation < 8 ? kTable[operation] : VK_STENCIL_OP_KEEP;
}

MTKRenderPipelineState::MTKRenderPipelineState(MTKDevice* device) : MTKObject(kMTKKindRenderPipelineState), m_Device(device)
{
    // The destructor needs the device to destroy the Vulkan handles, so the state holds its own
    // reference.
    device->retain();
}

MTKRenderPipelineState::~MTKRenderPipelineState()
{
    // Each handle is tested because a state abandoned halfway through Create is destroyed here
    // too, with some handles still null.
    if (m_Pipeline != VK_NULL_HANDLE)
        vkDestroyPipeline(m_Device->vulkan().Device(), m_Pipeline, nullptr);
    if (m_WriteLayout != VK_NULL_HANDLE)
        vkDestroyPipelineLayout(m_Device->vulkan().Device(), m_WriteLayout, nullptr);
    if (m_WriteSetLayout != VK_NULL_HANDLE)
        vkDestroyDescriptorSetLayout(m_Device->vulkan().Device(), m_WriteSetLayout, nullptr);
    // Has to come last: the calls above still use the device.
    m_Device->release();
}

// Returns a state with one reference owned by the caller, or null with the reason passed to the
// error.
MTKRenderPipelineState* MTKRenderPipelineState::Create(MTKDevice* device, const MTKRenderPipelineDescriptor& descriptor, MTKError** error)
{
    MTKFunction* vertex = descriptor.vertexFunction();
    MTKFunction* fragment = descriptor.fragmentFunction();
    if (vertex == nullptr || vertex->functionType() != kMTKFunctionTypeVertex)
        return Fail(error, "no vertex function"), nullptr;
    // A missing fragment function is allowed and leaves a pipeline with only a vertex stage.
    if (fragment != nullptr && fragment->functionType() != kMTKFunctionTypeFragment)
        return Fail(error, std::string("function ") + fragment->name() + " is not a fragment function"), nullptr;
    const uint32_t samples = descriptor.sampleCount;
    // A power of two shares no bits with the number below it: 4 & 3 is 0 and passes, while 6 & 5
    // is 4 and fails. Zero is tested separately because it would pass the bit test.
    if (samples == 0 || (samples & (samples - 1)) != 0 || samples > 32)
        return Fail(error, "invalid sample count " + std::to_string(samples)), nullptr;

    // Colour attachments: a contiguous run is what dynamic rendering declares; gaps are VK_FORMAT_UNDEFINED.
    uint32_t colorCount = 0;
    // Zero is VK_FORMAT_UNDEFINED, so skipped slots are already correct, and their zeroed blend
    // entries write no channels.
    VkFormat colorFormats[kMTKMaxColorAttachments] = {};
    VkPipelineColorBlendAttachmentState blends[kMTKMaxColorAttachments] = {};
    for (uint32_t i = 0; i < kMTKMaxColorAttachments; ++i)
    {
        const MTKRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[i];
        if (attachment.pixelFormat == kMTKPixelFormatInvalid)
            continue;
        colorFormats[i] = MTKVulkanFormat(attachment.pixelFormat);
        // Rejects formats with no Vulkan counterpart as well as depth and stencil formats, which
        // cannot be colour attachments.
        if (colorFormats[i] == VK_FORMAT_UNDEFINED || MTKPixelFormatIsDepth(attachment.pixelFormat) ||
            MTKPixelFormatIsStencil(attachment.pixelFormat))
            return Fail(error, "colour attachment " + std::to_string(i) + " has format " + std::to_string(attachment.pixelFormat)), nullptr;
        if (attachment.blendingEnabled && !MTKPixelFormatIsBlendable(attachment.pixelFormat))
            return Fail(error, "blending on colour attachment " + std::to_string(i) + " of a format that cannot blend"), nullptr;
        // Ends up as the highest used index plus one, not the number of used slots: attachments 0
        // and 2 give 3, with slot 1 left as a gap.
        colorCount = i + 1;
        VkPipelineColorBlendAttachmentState& blend = blends[i];
        blend.blendEnable = attachment.blendingEnabled ? VK_TRUE : VK_FALSE;
        blend.srcColorBlendFactor = BlendFactor(attachment.sourceRGBBlendFactor);
        blend.dstColorBlendFactor = BlendFactor(attachment.destinationRGBBlendFactor);
        blend.colorBlendOp = BlendOp(attachment.rgbBlendOperation);
        blend.srcAlphaBlendFactor = BlendFactor(attachment.sourceAlphaBlendFactor);
        blend.dstAlphaBlendFactor = BlendFactor(attachment.destinationAlphaBlendFactor);
        blend.alphaBlendOp = BlendOp(attachment.alphaBlendOperation);
        // The platform's mask is red 8 … alpha 1; Vulkan's red 1 … alpha 8.
        const uint8_t mask = attachment.writeMask;
        // The bit order is reversed, so the mask cannot be copied over. A mask of 12, red and
        // green, becomes R 1 | G 2 = 3.
        blend.colorWriteMask = ((mask & 8) ? VK_COLOR_COMPONENT_R_BIT : 0) | ((mask & 4) ? VK_COLOR_COMPONENT_G_BIT : 0) |
                               ((mask & 2) ? VK_COLOR_COMPONENT_B_BIT : 0) | ((mask & 1) ? VK_COLOR_COMPONENT_A_BIT : 0);
    }
    const MTKPixelFormat depthFormat = descriptor.depthAttachmentPixelFormat;
    const MTKPixelFormat stencilFormat = descriptor.stencilAttachmentPixelFormat;
    // Invalid means there is no such attachment and is accepted; any other value has to be of the
    // matching kind.
    if ((depthFormat != kMTKPixelFormatInvalid && !MTKPixelFormatIsDepth(depthFormat)) ||
        (stencilFormat != kMTKPixelFormatInvalid && !MTKPixelFormatIsStencil(stencilFormat)))
        return Fail(error, "depth or stencil attachment format is not a depth or stencil format"), nullptr;

    // Vertex input: every input the vertex function reads needs an attribute whose buffer has a layout.
    std::vector<uint32_t> locations;
    if (!MTKSpirvInputLocations(vertex->code().spirv, locations))
        return Fail(error, "the vertex function's code is not readable"), nullptr;
    const MTKVertexDescriptor& vertexDescriptor = *descriptor.vertexDescriptor();
    std::vector<VkVertexInputAttributeDescription> attributes;
    // Bit i is set when some attribute that is read comes from buffer i. It selects the layouts
    // below and is later kept in the state.
    uint32_t bufferMask = 0;
    for (uint32_t location : locations)
    {
        // The range test comes first, since location indexes the attributes array in the second
        // test.
        if (location >= kMTKMaxVertexAttributes || vertexDescriptor.attributes[location].format == kMTKVertexFormatInvalid)
            return Fail(error, "vertex attribute " + std::to_string(location) + " is read by the vertex function but not described"), nullptr;
        const MTKVertexAttributeDescriptor& attribute = vertexDescriptor.attributes[location];
        if (attribute.bufferIndex >= kMTKMaxBufferIndex || VertexFormat(attribute.format) == VK_FORMAT_UNDEFINED)
            return Fail(error, "vertex attribute " + std::to_string(location) + " has a bad buffer index or format"), nullptr;
        // The buffer index is used unchanged as the Vulkan binding number, which ties the
        // attribute to the binding description made below.
        attributes.push_back({location, attribute.bufferIndex, VertexFormat(attribute.format), attribute.offset});
        // One buffer may feed several attributes; the mask keeps it to a single binding.
        bufferMask |= 1u << attribute.bufferIndex;
    }
    std::vector<VkVertexInputBindingDescription> bindings;
    for (uint32_t index = 0; index < kMTKMaxBufferIndex; ++index)
    {
        // Layouts of buffers that no read attribute uses are skipped, so their contents are not
        // checked.
        if ((bufferMask & (1u << index)) == 0)
            continue;
        const MTKVertexBufferLayoutDescriptor& layout = vertexDescriptor.layouts[index];
        // Stride 0 would feed the first element to every vertex, which is only intended for the
        // constant step.
        if (layout.stride == 0 && layout.stepFunction != kMTKStepFunctionConstant)
            return Fail(error, "vertex buffer layout " + std::to_string(index) + " has stride 0"), nullptr;
        // Core Vulkan instance rate advances once per instance and has no field here for another
        // divisor, so other rates are refused rather than drawn wrongly.
        if (layout.stepFunction == kMTKStepFunctionPerInstance && layout.stepRate != 1)
            return Fail(error, "instance step rates other than 1 are not carried"), nullptr;
        // A constant step reads the same element for every vertex: instance rate with stride 0 in Vulkan.
        const bool perVertex = layout.stepFunction == kMTKStepFunctionPerVertex;
        // A per-vertex layout with stride 32 gives stride 32 at vertex rate; a constant one gives
        // stride 0 at instance rate, whatever stride it names.
        bindings.push_back({index, layout.stepFunction == kMTKStepFunctionConstant ? 0u : layout.stride,
                            perVertex ? VK_VERTEX_INPUT_RATE_VERTEX : VK_VERTEX_INPUT_RATE_INSTANCE});
    }

    VkPipelineShaderStageCreateInfo stages[2] = {};
    uint32_t stageCount = 0;
    // The vertex function comes first and a null fragment function is skipped, so stageCount ends
    // as 1 or 2.
    for (MTKFunction* function : {vertex, fragment})
    {
        if (function == nullptr)
            continue;
        VkPipelineShaderStageCreateInfo& stage = stages[stageCount++];
        stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        stage.stage = function == vertex ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
        stage.module = function->module();
        // Vulkan reads the name during the create call below, so the string has to stay alive
        // until then.
        stage.pName = function->code().entryPoint.c_str();
    }
    VkPipelineVertexInputStateCreateInfo input = MTKVkStruct<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    input.vertexBindingDescriptionCount = static_cast<uint32_t>(bindings.size());
    input.pVertexBindingDescriptions = bindings.data();
    input.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    input.pVertexAttributeDescriptions = attributes.data();
    VkPipelineInputAssemblyStateCreateInfo assembly = MTKVkStruct<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    // The topology itself is dynamic, but this value still sets the topology class. Unless the
    // device reports unrestricted dynamic topology, draws have to stay with triangle topologies.
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo viewport = MTKVkStruct<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    // Only the counts matter here; the rectangles themselves are dynamic state.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster = MTKVkStruct<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample = MTKVkStruct<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    // The Vulkan flag for n samples has the value n, so the checked count can be cast directly.
    multisample.rasterizationSamples = static_cast<VkSampleCountFlagBits>(samples);
    multisample.alphaToCoverageEnable = descriptor.alphaToCoverageEnabled ? VK_TRUE : VK_FALSE;
    // Carries no settings because depth and stencil tests, operations, masks and reference are all
    // dynamic below.
    VkPipelineDepthStencilStateCreateInfo depthStencil = MTKVkStruct<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    VkPipelineColorBlendStateCreateInfo blend = MTKVkStruct<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    // Has to equal the colour attachment count given to the rendering info, so both use
    // colorCount.
    blend.attachmentCount = colorCount;
    blend.pAttachments = blends;
    // Whatever is listed here has to be set on the command buffer before a draw; the values in the
    // structures above are then ignored. Removing an entry would fix that state at pipeline
    // creation.
    const VkDynamicState dynamicStates[] = {
        VK_DYNAMIC_STATE_VIEWPORT,           VK_DYNAMIC_STATE_SCISSOR,           VK_DYNAMIC_STATE_CULL_MODE,
        VK_DYNAMIC_STATE_FRONT_FACE,         VK_DYNAMIC_STATE_PRIMITIVE_TOPOLOGY, VK_DYNAMIC_STATE_DEPTH_BIAS,
        VK_DYNAMIC_STATE_DEPTH_BIAS_ENABLE,  VK_DYNAMIC_STATE_DEPTH_TEST_ENABLE,  VK_DYNAMIC_STATE_DEPTH_WRITE_ENABLE,
        VK_DYNAMIC_STATE_DEPTH_COMPARE_OP,   VK_DYNAMIC_STATE_STENCIL_TEST_ENABLE, VK_DYNAMIC_STATE_STENCIL_OP,
        VK_DYNAMIC_STATE_STENCIL_COMPARE_MASK, VK_DYNAMIC_STATE_STENCIL_WRITE_MASK, VK_DYNAMIC_STATE_STENCIL_REFERENCE,
        VK_DYNAMIC_STATE_BLEND_CONSTANTS,
    };
    VkPipelineDynamicStateCreateInfo dynamic = MTKVkStruct<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic.dynamicStateCount = sizeof(dynamicStates) / sizeof(dynamicStates[0]);
    dynamic.pDynamicStates = dynamicStates;
    VkPipelineRenderingCreateInfo rendering = MTKVkStruct<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = colorCount;
    rendering.pColorAttachmentFormats = colorFormats;
    rendering.depthAttachmentFormat = depthFormat != kMTKPixelFormatInvalid ? MTKVulkanFormat(depthFormat) : VK_FORMAT_UNDEFINED;
    rendering.stencilAttachmentFormat = stencilFormat != kMTKPixelFormatInvalid ? MTKVulkanFormat(stencilFormat) : VK_FORMAT_UNDEFINED;

    VkGraphicsPipelineCreateInfo info = MTKVkStruct<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    // With dynamic rendering there is no render pass object, so the attachment formats reach the
    // pipeline through this chained structure.
    info.pNext = &rendering;
    info.stageCount = stageCount;
    info.pStages = stages;
    info.pVertexInputState = &input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depthStencil;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    // The default for pipelines whose fragment function writes nothing; replaced below otherwise.
    info.layout = device->vulkan().CommonLayout();

    // Made before the Vulkan objects so that it owns each one as it appears. Every failure from
    // here on has to release it, which destroys whatever exists so far.
    MTKRenderPipelineState* state = new MTKRenderPipelineState(device);
    // A fragment function's random-write targets are set 1 of a layout of the pipeline's own.
    if (fragment != nullptr)
    {
        std::vector<MTKComputeResource> resources;
        uint32_t localSize[3];
        std::string reason;
        // Only set 1: set 0 is the common layout's (where the bundle's programs may leave unused textures sharing a binding).
        if (!MTKSpirvResourceInterface(fragment->code().spirv, 1, resources, localSize, reason))
        {
            state->release();
            return Fail(error, "the fragment function's resources: " + reason), nullptr;
        }
        for (const MTKComputeResource& resource : resources)
        {
            // Only written buffers and images belong in set 1, so any other descriptor type fails
            // the pipeline.
            if (resource.type != VK_DESCRIPTOR_TYPE_STORAGE_BUFFER && resource.type != VK_DESCRIPTOR_TYPE_STORAGE_IMAGE)
            {
                state->release();
                return Fail(error, "set 1 of the fragment function holds binding " + std::to_string(resource.binding) + ", not a written buffer or texture"),
                       nullptr;
            }
            state->m_FragmentWrites.push_back(resource);
            if (resource.type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER)
                state->m_WriteBufferMask |= 1u << resource.binding;
        }
        // Without written resources both layout handles stay null, and layout() then returns the
        // common one.
        if (!state->m_FragmentWrites.empty())
        {
            state->m_WriteSetLayout = MTKMakeResourceSetLayout(device, state->m_FragmentWrites, VK_SHADER_STAGE_FRAGMENT_BIT);
            // The position in this array is the set number: the common set stays at 0 and the
            // written resources are set 1.
            const VkDescriptorSetLayout sets[2] = {device->vulkan().SetLayout(), state->m_WriteSetLayout};
            VkPipelineLayoutCreateInfo layoutInfo = MTKVkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
            layoutInfo.setLayoutCount = 2;
            layoutInfo.pSetLayouts = sets;
            // A null set layout counts as failure, and the short circuit keeps it from reaching
            // vkCreatePipelineLayout.
            if (state->m_WriteSetLayout == VK_NULL_HANDLE ||
                vkCreatePipelineLayout(device->vulkan().Device(), &layoutInfo, nullptr, &state->m_WriteLayout) != VK_SUCCESS)
            {
                state->release();
                return Fail(error, "the fragment function's written resources were refused by the device"), nullptr;
            }
            // The pipeline has to be created with the same layout that draws later bind their sets
            // with.
            info.layout = state->m_WriteLayout;
        }
    }
    // The handle is stored straight into the state, whose destructor will destroy it. The
    // functions are not retained, since Vulkan no longer needs shader modules once the pipeline
    // exists.
    if (vkCreateGraphicsPipelines(device->vulkan().Device(), VK_NULL_HANDLE, 1, &info, nullptr, &state->m_Pipeline) != VK_SUCCESS)
    {
        state->release();
        return Fail(error, "the device refused the pipeline"), nullptr;
    }
    // Copies all slots, unused ones included, so a gap reads back as an invalid format.
    for (uint32_t i = 0; i < kMTKMaxColorAttachments; ++i)
    {
        state->m_ColorFormats[i] = descriptor.colorAttachments[i].pixelFormat;
        state->m_Blending[i] = descriptor.colorAttachments[i].blendingEnabled;
    }
    state->m_DepthFormat = depthFormat;
    state->m_StencilFormat = stencilFormat;
    state->m_SampleCount = samples;
    state->m_VertexBufferMask = bufferMask;
    // The two masks can be combined because fragment textures use the low 16 bits and vertex
    // textures the high ones. A written image at binding 34 is fragment texture 2, so bit 2 is
    // cleared again below.
    state->m_TextureMask = (vertex != nullptr ? vertex->textureMask() : 0) | (fragment != nullptr ? fragment->textureMask() : 0);
    // Written textures are not sampled: they need no sampler.
    for (const MTKComputeResource& resource : state->m_FragmentWrites)
        if (resource.type == VK_DESCRIPTOR_TYPE_STORAGE_IMAGE)
            state->m_TextureMask &= ~(1u << (resource.binding - kMTKComputeTextureBinding));
    state->m_Label = descriptor.label;
    return state;
}

// Makes no Vulkan object: it only stores the settings, which the encoder applies later.
MTKDepthStencilState::MTKDepthStencilState(const MTKDepthStencilDescriptor& descriptor)
    : MTKObject(kMTKKindDepthStencilState),
      m_DepthCompare(descriptor.depthCompareFunction),
      m_DepthWrite(descriptor.depthWriteEnabled),
      m_HasFront(descriptor.frontFaceStencil() != nullptr),
      m_HasBack(descriptor.backFaceStencil() != nullptr),
      m_Label(descriptor.label)
{
    // Copies just the MTKStencilSettings part by value, so later changes to the stencil descriptor
    // do not reach this state. Without a descriptor the face keeps its defaults: always pass, keep
    // the value.
    if (m_HasFront)
        m_Front = *descriptor.frontFaceStencil();
    if (m_HasBack)
        m_Back = *descriptor.backFaceStencil();
}
