/*
 * Records one Metal-style render pass into a Vulkan command buffer with dynamic rendering. Begin
 * checks the attachments, starts the pass and records the default state; after that the state
 * setters record straight away, while buffer, texture and sampler setters only fill tables.
 * PrepareDraw turns those tables into vertex bindings, a descriptor set and dynamic offsets just
 * before a draw, and reuses what the previous draw left bound when nothing relevant changed.
 * Objects the pass uses are handed to the command buffer with Hold, since the encoder itself keeps
 * plain pointers to them. Calls are accepted until endEncoding, which must come before the encoder
 * is released.
 */
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include <cstring>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

namespace
{
// The platform's own limit for bytes set inline is 4 KB; larger data belongs in a buffer.
const size_t kMaxInlineBytes = 4096;

VkAttachmentLoadOp LoadOp(MTKLoadAction action)
{
    // An action that is neither load nor clear leaves the old contents undefined, so such a pass
    // has to cover each pixel that is read later.
    return action == kMTKLoadActionLoad ? VK_ATTACHMENT_LOAD_OP_LOAD : action == kMTKLoadActionClear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_DONT_CARE;
}

bool Stores(MTKStoreAction action)
{
    // An undecided store action counts as storing, so the contents are kept. A plain multisample
    // resolve does not: only the resolved texture survives it, and the multisampled one is
    // discarded.
    return action == kMTKStoreActionStore || action == kMTKStoreActionStoreAndMultisampleResolve || action == kMTKStoreActionUnknown;
}

bool Resolves(MTKStoreAction action)
{
    return action == kMTKStoreActionMultisampleResolve || action == kMTKStoreActionStoreAndMultisampleResolve;
}

VkPrimitiveTopology Topology(MTKPrimitiveType type)
{
    switch (type)
    {
        case kMTKPrimitiveTypePoint: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        case kMTKPrimitiveTypeLine: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        case kMTKPrimitiveTypeLineStrip: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
        case kMTKPrimitiveTypeTriangleStrip: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
        // Plain triangles land here. PrepareDraw turns away values above
        // kMTKPrimitiveTypeTriangleStrip before it calls this.
        default: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

// Checks one attachment against its texture and makes its view; false (with a message) when it cannot be drawn into.
bool AttachmentView(MTKCommandBuffer* buffer, const MTKRenderPassAttachmentDescriptor& attachment, MTKTexture* texture, uint32_t level,
                    uint32_t slice, uint32_t depthPlane, const char* what, VkImageView& view)
{
    if ((texture->usage() & kMTKTextureUsageRenderTarget) == 0)
    {
        MTKReportValidationError("render pass: the %s texture was not made for render-target use", what);
        return false;
    }
    if (level >= texture->mipmapLevelCount())
    {
        MTKReportValidationError("render pass: %s level %u of a texture with %u levels", what, level, texture->mipmapLevelCount());
        return false;
    }
    uint32_t layer = slice;
    if (texture->textureType() == kMTKTextureType3D)
    {
        // The depth of a 3D texture halves with each level but never drops below one plane: a
        // depth of 8 has 8 >> 2 = 2 planes at level 2, and 8 >> 5 = 0 becomes 1 at level 5.
        const uint32_t planes = texture->depth() >> level > 0 ? texture->depth() >> level : 1;
        if (depthPlane >= planes)
        {
            MTKReportValidationError("render pass: %s depth plane %u of %u", what, depthPlane, planes);
            return false;
        }
        // A plane of a 3D texture is addressed as an array layer of a 2D view, which Vulkan
        // permits only for images created as 2D-array compatible. The slice is not used for 3D
        // textures.
        layer = depthPlane;
    }
    else if (slice >= texture->sliceCount())
    {
        MTKReportValidationError("render pass: %s slice %u of a texture with %u slices", what, slice, texture->sliceCount());
        return false;
    }
    (void)attachment;
    VkImageViewCreateInfo info = MTKVkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.image = texture->image();
    info.viewType = VK_IMAGE_VIEW_TYPE_2D;
    info.format = texture->vulkanFormat();
    // The texture may itself begin at a level and slice of a larger image, so its base is added
    // here, while the checks above compare against its own counts. An attachment view covers
    // exactly one level and one layer.
    info.subresourceRange = {texture->aspects(), texture->baseLevel() + level, 1, texture->baseSlice() + layer, 1};
    if (vkCreateImageView(buffer->device()->vulkan().Device(), &info, nullptr, &view) != VK_SUCCESS)
    {
        MTKReportValidationError("render pass: the %s view could not be made", what);
        return false;
    }
    // The view and texture must outlive this call, because the GPU uses them when the commands
    // run. Handing them over at once also means Begin can fail on a later attachment and return
    // without cleaning up the earlier ones.
    buffer->HoldView(view);
    buffer->Hold(texture);
    return true;
}
}

MTKRenderCommandEncoder::MTKRenderCommandEncoder(MTKCommandBuffer* buffer) : MTKObject(kMTKKindRenderCommandEncoder), m_Buffer(buffer)
{
    // Balanced by the release in the destructor; each recording call goes through this pointer.
    buffer->retain();
}

MTKRenderCommandEncoder::~MTKRenderCommandEncoder()
{
    // A pass left open would leave the command buffer inside a rendering scope, so it is closed
    // here. This has to happen before the release below, since endEncoding still records through
    // m_Buffer.
    if (!m_Ended)
    {
        MTKReportValidationError("render encoder released without endEncoding");
        endEncoding();
    }
    m_Buffer->release();
}

// Returns an encoder whose pass has already begun, or null after a failed check. The encoder is
// registered as the buffer's open one only once Begin has succeeded, so a refused descriptor
// leaves no registration behind.
MTKRenderCommandEncoder* MTKRenderCommandEncoder::Create(MTKCommandBuffer* buffer, const MTKRenderPassDescriptor& descriptor)
{
    if (!buffer->IsRecordable("renderCommandEncoderWithDescriptor"))
        return nullptr;
    MTKRenderCommandEncoder* encoder = new MTKRenderCommandEncoder(buffer);
    if (!encoder->Begin(descriptor))
    {
        // Begin's failures come before vkCmdBeginRendering, so there is no pass to end. Marking
        // the encoder as ended keeps the destructor from reporting it and from recording an
        // unmatched vkCmdEndRendering.
        encoder->m_Ended = true;
        encoder->release();
        return nullptr;
    }
    buffer->SetOpenEncoder(encoder);
    MTKLogCall("renderEncoder %ux%u", encoder->m_Width, encoder->m_Height);
    return encoder;
}

// Validates the attachments in the order colour, depth, stencil, and records commands only after
// they have passed. It also fills the formats, size and sample count that later calls are checked
// against.
bool MTKRenderCommandEncoder::Begin(const MTKRenderPassDescriptor& descriptor)
{
    // Size and samples: every attachment must agree with the first one that has a texture.
    uint32_t width = 0, height = 0, samples = 0;
    auto agree = [&](MTKTexture* texture, uint32_t level, const char* what) {
        const uint32_t w = texture->levelWidth(level), h = texture->levelHeight(level);
        // A sample count of 0 means no attachment has been seen yet. The size is that of the
        // chosen level: a 1024x1024 texture attached at level 1 makes a 512x512 pass, and the
        // other attachments must then be 512x512 too.
        if (samples == 0)
        {
            width = w;
            height = h;
            samples = texture->sampleCount();
            return true;
        }
        if (w != width || h != height || texture->sampleCount() != samples)
        {
            MTKReportValidationError("render pass: the %s attachment is %ux%u with %u samples, the pass %ux%u with %u", what, w, h,
                                     texture->sampleCount(), width, height, samples);
            return false;
        }
        return true;
    };

    // Zeroed so that an unused slot keeps a null view, which Vulkan takes as no attachment. The
    // structure type is still set for each slot, because gaps below colorCount are passed to
    // Vulkan as well.
    VkRenderingAttachmentInfo colors[kMTKMaxColorAttachments] = {};
    uint32_t colorCount = 0;
    for (uint32_t i = 0; i < kMTKMaxColorAttachments; ++i)
    {
        const MTKRenderPassColorAttachmentDescriptor& attachment = descriptor.colorAttachments[i];
        colors[i].sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
        MTKTexture* texture = attachment.texture();
        if (texture == nullptr)
            continue;
        if (MTKPixelFormatIsDepth(texture->pixelFormat()) || MTKPixelFormatIsStencil(texture->pixelFormat()))
        {
            MTKReportValidationError("render pass: colour attachment %u has depth or stencil format %u", i, texture->pixelFormat());
            return false;
        }
        if (!agree(texture, attachment.level, "colour") ||
            !AttachmentView(m_Buffer, attachment, texture, attachment.level, attachment.slice, attachment.depthPlane, "colour", colors[i].imageView))
            return false;
        // Attachments are used in the general layout, the same one AppendTextureWrites names for
        // sampling, so a texture can go from target to sampled input without a layout transition
        // here.
        colors[i].imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        colors[i].loadOp = LoadOp(attachment.loadAction);
        colors[i].storeOp = Stores(attachment.storeAction) ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        // The float member of the clear value fits because the format table lists no integer
        // colour format. Vulkan reads these values only when the load operation is a clear.
        colors[i].clearValue.color.float32[0] = static_cast<float>(attachment.clearColor.red);
        colors[i].clearValue.color.float32[1] = static_cast<float>(attachment.clearColor.green);
        colors[i].clearValue.color.float32[2] = static_cast<float>(attachment.clearColor.blue);
        colors[i].clearValue.color.float32[3] = static_cast<float>(attachment.clearColor.alpha);
        if (Resolves(attachment.storeAction))
        {
            MTKTexture* resolve = attachment.resolveTexture();
            // Resolving needs a multisampled source and a single-sample target of the same format
            // and size. A multisampled texture has just one level, so its full size is the pass
            // size: a 1280x720 source may resolve into level 1 of a 2560x1440 texture.
            if (texture->sampleCount() < 2 || resolve == nullptr || resolve->sampleCount() != 1 || resolve->pixelFormat() != texture->pixelFormat() ||
                resolve->levelWidth(attachment.resolveLevel) != texture->width() || resolve->levelHeight(attachment.resolveLevel) != texture->height())
            {
                MTKReportValidationError("render pass: colour attachment %u resolves without a matching single-sample resolve texture", i);
                return false;
            }
            if (!AttachmentView(m_Buffer, attachment, resolve, attachment.resolveLevel, attachment.resolveSlice, 0, "resolve", colors[i].resolveImageView))
                return false;
            // Each resolved colour pixel is the average of its samples; the depth resolve below
            // cannot use that, as a mean of depths lies on no surface.
            colors[i].resolveMode = VK_RESOLVE_MODE_AVERAGE_BIT;
            colors[i].resolveImageLayout = VK_IMAGE_LAYOUT_GENERAL;
        }
        else if (attachment.resolveTexture() != nullptr && texture->sampleCount() < 2)
        {
            // Only a single-sampled attachment is refused here. A multisampled one may carry a
            // resolve texture while its store action does not resolve; the texture is then ignored
            // for this pass.
            MTKReportValidationError("render pass: colour attachment %u has a resolve texture but is not multisampled", i);
            return false;
        }
        // PipelineFitsPass compares pipelines with this format slot by slot.
        m_ColorFormats[i] = texture->pixelFormat();
        // The highest used slot plus one, not the number of textures: with textures in slots 0 and
        // 2 the count is 3, and slot 1 goes along with a null view so that the shader's output
        // indices keep their places.
        colorCount = i + 1;
    }

    VkRenderingAttachmentInfo depth = MTKVkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    VkRenderingAttachmentInfo stencil = MTKVkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    MTKTexture* depthTexture = descriptor.depthAttachment.texture();
    MTKTexture* stencilTexture = descriptor.stencilAttachment.texture();
    if (depthTexture != nullptr)
    {
        const MTKRenderPassDepthAttachmentDescriptor& attachment = descriptor.depthAttachment;
        if (!MTKPixelFormatIsDepth(depthTexture->pixelFormat()))
        {
            MTKReportValidationError("render pass: the depth attachment has format %u, no depth", depthTexture->pixelFormat());
            return false;
        }
        // The depth texture joins the same size and sample check as the colours. If the pass has
        // no colour attachment, it is the one that sets them.
        if (!agree(depthTexture, attachment.level, "depth") ||
            !AttachmentView(m_Buffer, attachment, depthTexture, attachment.level, attachment.slice, attachment.depthPlane, "depth", depth.imageView))
            return false;
        if (Resolves(attachment.storeAction))
        {
            // The platform's default depth resolve filter takes sample 0.
            MTKTexture* resolve = attachment.resolveTexture();
            if (depthTexture->sampleCount() < 2 || resolve == nullptr || resolve->sampleCount() != 1 || resolve->pixelFormat() != depthTexture->pixelFormat() ||
                resolve->levelWidth(attachment.resolveLevel) != depthTexture->width() ||
                resolve->levelHeight(attachment.resolveLevel) != depthTexture->height())
            {
                MTKReportValidationError("render pass: the depth attachment resolves without a matching single-sample resolve texture");
                return false;
            }
            if (!AttachmentView(m_Buffer, attachment, resolve, attachment.resolveLevel, attachment.resolveSlice, 0, "depth resolve", depth.resolveImageView))
                return false;
            depth.resolveMode = VK_RESOLVE_MODE_SAMPLE_ZERO_BIT;
            depth.resolveImageLayout = VK_IMAGE_LAYOUT_GENERAL;
        }
        else if (attachment.resolveTexture() != nullptr && depthTexture->sampleCount() < 2)
        {
            MTKReportValidationError("render pass: the depth attachment has a resolve texture but is not multisampled");
            return false;
        }
        depth.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        // Applies to the depth aspect only. With a combined format, the stencil aspect gets its
        // own load, store and clear settings further down, although both use the same view.
        depth.loadOp = LoadOp(attachment.loadAction);
        depth.storeOp = Stores(attachment.storeAction) ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        depth.clearValue.depthStencil.depth = static_cast<float>(attachment.clearDepth);
        m_DepthFormat = depthTexture->pixelFormat();
    }
    if (stencilTexture != nullptr)
    {
        const MTKRenderPassStencilAttachmentDescriptor& attachment = descriptor.stencilAttachment;
        if (!MTKPixelFormatIsStencil(stencilTexture->pixelFormat()))
        {
            MTKReportValidationError("render pass: the stencil attachment has format %u, no stencil", stencilTexture->pixelFormat());
            return false;
        }
        // Vulkan renders depth and stencil through one view: a separate stencil texture cannot join a depth one.
        if (depthTexture != nullptr && depthTexture != stencilTexture)
        {
            MTKReportValidationError("render pass: separate depth and stencil textures are not carried by this layer");
            return false;
        }
        // Vulkan requires depth and stencil attachments to name the same view when both are
        // present, so the view made for depth, with its level and slice, is shared. A stencil-only
        // pass makes its own view and keeps the zeroed resolve mode, which means no resolve.
        if (depthTexture == stencilTexture)
        {
            stencil.imageView = depth.imageView;
            // One view holds both, and Vulkan resolves both aspects of it alike: the depth attachment's resolve
            // (sample 0) serves the stencil too.
            stencil.resolveMode = depth.resolveMode;
            stencil.resolveImageView = depth.resolveImageView;
            stencil.resolveImageLayout = depth.resolveImageLayout;
        }
        else if (!agree(stencilTexture, attachment.level, "stencil") ||
                 !AttachmentView(m_Buffer, attachment, stencilTexture, attachment.level, attachment.slice, attachment.depthPlane, "stencil", stencil.imageView))
            return false;
        stencil.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        stencil.loadOp = LoadOp(attachment.loadAction);
        stencil.storeOp = Stores(attachment.storeAction) ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        stencil.clearValue.depthStencil.stencil = attachment.clearStencil;
        m_StencilFormat = stencilTexture->pixelFormat();
    }
    // No attachment set the size, so the descriptor has to. Such a pass still rasterises, for
    // example for fragment functions that only write buffers, and is treated as single-sampled.
    if (samples == 0)
    {
        if (descriptor.renderTargetWidth == 0 || descriptor.renderTargetHeight == 0)
        {
            MTKReportValidationError("render pass: no attachment and no render-target size");
            return false;
        }
        width = descriptor.renderTargetWidth;
        height = descriptor.renderTargetHeight;
        samples = 1;
    }
    // Must be stored before the defaults below are set: setScissorRect tests against m_Width and
    // m_Height, and would refuse a full-size rectangle if they still held older values.
    m_Width = width;
    m_Height = height;
    m_SampleCount = samples;

    VkCommandBuffer commands = m_Buffer->recording();
    // Recorded ahead of vkCmdBeginRendering because Vulkan restricts barriers inside a rendering
    // scope. It stands between earlier work in this command buffer and the attachment reads and
    // writes of the pass.
    MTKVulkan::FullBarrier(commands);
    VkRenderingInfo rendering = MTKVkStruct<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    rendering.renderArea = {{0, 0}, {width, height}};
    rendering.layerCount = 1;
    // The attachment structures are locals of this function. That is enough, because Vulkan reads
    // them during vkCmdBeginRendering and keeps no pointer to them.
    rendering.colorAttachmentCount = colorCount;
    rendering.pColorAttachments = colors;
    rendering.pDepthAttachment = depthTexture != nullptr ? &depth : nullptr;
    rendering.pStencilAttachment = stencilTexture != nullptr ? &stencil : nullptr;
    vkCmdBeginRendering(commands, &rendering);

    // The platform's defaults for a new encoder.
    MTKViewport viewport;
    // The defaults go through the public setters, so they get the same flip and bounds check as a
    // caller's values. This works because m_Ended is not yet set.
    viewport.width = width;
    viewport.height = height;
    setViewport(viewport);
    MTKScissorRect scissor;
    scissor.width = width;
    scissor.height = height;
    setScissorRect(scissor);
    // Dynamic state lasts across passes within a Vulkan command buffer. Without these lines a new
    // encoder would inherit the culling, winding, bias and blend constants of the one before it.
    vkCmdSetCullMode(commands, VK_CULL_MODE_NONE);
    vkCmdSetFrontFace(commands, VK_FRONT_FACE_CLOCKWISE);  // the platform's default winding is clockwise
    vkCmdSetDepthBiasEnable(commands, VK_FALSE);
    vkCmdSetDepthBias(commands, 0.0f, 0.0f, 0.0f);
    const float blend[4] = {0, 0, 0, 0};
    vkCmdSetBlendConstants(commands, blend);
    // Needs m_DepthFormat and m_StencilFormat from the checks above, since it enables a test only
    // where the pass has that aspect.
    ApplyDepthStencil();
    return true;
}

// The first check of the public calls that record or bind. Once the pass has ended the call is
// reported and dropped, because its commands would fall outside the rendering scope.
bool MTKRenderCommandEncoder::Usable(const char* call) const
{
    if (m_Ended)
    {
        MTKReportValidationError("%s: the render encoder has ended", call);
        return false;
    }
    return true;
}

void MTKRenderCommandEncoder::setRenderPipelineState(MTKRenderPipelineState* state)
{
    if (!Usable("setRenderPipelineState"))
        return;
    if (state == nullptr)
    {
        MTKReportValidationError("setRenderPipelineState: no pipeline state");
        return;
    }
    // Which buffers are constants and which textures are read depend on the pipeline. The command buffer holds
    // what its encoders bind, so one already bound here is held.
    if (state != m_Pipeline)
    {
        m_Buffer->Hold(state);
        m_BindingsChanged = true;
    }
    // Whether the pipeline matches the attachments is not checked here but at the next draw, in
    // PipelineFitsPass. A pipeline of the wrong format can therefore be set, and is reported only
    // if something is drawn with it.
    m_Pipeline = state;
    vkCmdBindPipeline(m_Buffer->recording(), VK_PIPELINE_BIND_POINT_GRAPHICS, state->pipeline());
    MTKLogCall("setRenderPipelineState %s", state->label());
}

// A null state is allowed and brings back the platform's defaults.
void MTKRenderCommandEncoder::setDepthStencilState(MTKDepthStencilState* state)
{
    if (!Usable("setDepthStencilState"))
        return;
    if (state != m_DepthStencil)
        m_Buffer->Hold(state);
    m_DepthStencil = state;
    ApplyDepthStencil();
    MTKLogCall("setDepthStencilState %s", state != nullptr ? state->label() : "(default)");
}

void MTKRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    if (!Usable("setStencilReferenceValue"))
        return;
    // Kept as well as recorded, because ApplyDepthStencil records the reference again whenever the
    // depth-stencil state changes.
    m_StencilReference = value;
    vkCmdSetStencilReference(m_Buffer->recording(), VK_STENCIL_FACE_FRONT_AND_BACK, value);
    MTKLogCall("setStencilReferenceValue %u", value);
}

// Combines the state object with the formats of the pass and records the whole depth and stencil
// state afresh. It runs from Begin and from setDepthStencilState, so no part of an earlier state
// object lingers.
void MTKRenderCommandEncoder::ApplyDepthStencil()
{
    VkCommandBuffer commands = m_Buffer->recording();
    const bool hasDepth = m_DepthFormat != kMTKPixelFormatInvalid;
    const bool hasStencil = m_StencilFormat != kMTKPixelFormatInvalid;
    const MTKDepthStencilState* state = m_DepthStencil;
    // The platform's default state compares Always and writes nothing, which is a disabled depth test.
    const MTKCompareFunction compare = state != nullptr ? state->depthCompareFunction() : kMTKCompareAlways;
    const bool write = state != nullptr && state->depthWriteEnabled();
    // Vulkan writes no depth while the depth test is off. A state that compares Always but writes
    // therefore keeps the test enabled; only Always without writing turns it off, as does a pass
    // without depth.
    vkCmdSetDepthTestEnable(commands, hasDepth && (compare != kMTKCompareAlways || write) ? VK_TRUE : VK_FALSE);
    vkCmdSetDepthWriteEnable(commands, hasDepth && write ? VK_TRUE : VK_FALSE);
    vkCmdSetDepthCompareOp(commands, MTKVulkanCompare(compare));
    // Vulkan has one switch for both faces, so one face with settings is enough to turn the test
    // on. The other face then runs with the default settings held in off.
    const bool stencilOn = hasStencil && state != nullptr && (state->hasFrontStencil() || state->hasBackStencil());
    vkCmdSetStencilTestEnable(commands, stencilOn ? VK_TRUE : VK_FALSE);
    const MTKStencilSettings off;
    for (int face = 0; face < 2; ++face)
    {
        const bool present = state != nullptr && (face == 0 ? state->hasFrontStencil() : state->hasBackStencil());
        const MTKStencilSettings& settings = !present ? off : face == 0 ? state->frontStencil() : state->backStencil();
        const VkStencilFaceFlags flag = face == 0 ? VK_STENCIL_FACE_FRONT_BIT : VK_STENCIL_FACE_BACK_BIT;
        // Vulkan takes the operations in the order stencil fail, pass, depth fail, so the pass
        // operation stands before the depth-failure one. Swapping the two would compile and
        // silently change the result.
        vkCmdSetStencilOp(commands, flag, MTKVulkanStencilOp(settings.stencilFailureOperation), MTKVulkanStencilOp(settings.depthStencilPassOperation),
                          MTKVulkanStencilOp(settings.depthFailureOperation), MTKVulkanCompare(settings.stencilCompareFunction));
        vkCmdSetStencilCompareMask(commands, flag, settings.readMask);
        vkCmdSetStencilWriteMask(commands, flag, settings.writeMask);
    }
    vkCmdSetStencilReference(commands, VK_STENCIL_FACE_FRONT_AND_BACK, m_StencilReference);
}

void MTKRenderCommandEncoder::setViewport(const MTKViewport& viewport)
{
    if (!Usable("setViewport"))
        return;
    // A near value greater than the far one is accepted, which allows reversed depth. A refused
    // viewport leaves the previous one in force.
    if (viewport.width <= 0.0 || viewport.height <= 0.0 || viewport.znear < 0.0 || viewport.znear > 1.0 || viewport.zfar < 0.0 || viewport.zfar > 1.0)
    {
        MTKReportValidationError("setViewport: (%g, %g, %g x %g, %g..%g) is not a viewport", viewport.originX, viewport.originY, viewport.width,
                                 viewport.height, viewport.znear, viewport.zfar);
        return;
    }
    // Metal's clip space has y up: a negative height flips Vulkan's y-down viewport to match.
    VkViewport flipped;
    flipped.x = static_cast<float>(viewport.originX);
    // The origin moves to the bottom edge because the height is negative. With originY 0 and
    // height 720, y is 720 and the height -720, so clip y +1 lands on row 0 and clip y -1 on 720.
    flipped.y = static_cast<float>(viewport.originY + viewport.height);
    flipped.width = static_cast<float>(viewport.width);
    flipped.height = -static_cast<float>(viewport.height);
    flipped.minDepth = static_cast<float>(viewport.znear);
    flipped.maxDepth = static_cast<float>(viewport.zfar);
    vkCmdSetViewport(m_Buffer->recording(), 0, 1, &flipped);
    MTKLogCall("setViewport %g %g %g %g", viewport.originX, viewport.originY, viewport.width, viewport.height);
}

void MTKRenderCommandEncoder::setScissorRect(const MTKScissorRect& rect)
{
    if (!Usable("setScissorRect"))
        return;
    // Added in 64 bits so that the sum cannot wrap: x = 4294967295 with width 2 would come to 1 in
    // 32 bits and pass. A rectangle that ends exactly on the edge is accepted, and a refused one
    // leaves the earlier scissor in place.
    if (static_cast<uint64_t>(rect.x) + rect.width > m_Width || static_cast<uint64_t>(rect.y) + rect.height > m_Height)
    {
        MTKReportValidationError("setScissorRect: (%u, %u, %ux%u) lies outside the %ux%u pass", rect.x, rect.y, rect.width, rect.height, m_Width,
                                 m_Height);
        return;
    }
    VkRect2D scissor{{static_cast<int32_t>(rect.x), static_cast<int32_t>(rect.y)}, {rect.width, rect.height}};
    vkCmdSetScissor(m_Buffer->recording(), 0, 1, &scissor);
    MTKLogCall("setScissorRect %u %u %u %u", rect.x, rect.y, rect.width, rect.height);
}

void MTKRenderCommandEncoder::setCullMode(MTKCullMode mode)
{
    if (!Usable("setCullMode"))
        return;
    if (mode > kMTKCullBack)
    {
        MTKReportValidationError("setCullMode: %u is not a cull mode", mode);
        return;
    }
    // The range check above leaves back culling as the only case for the last branch.
    vkCmdSetCullMode(m_Buffer->recording(), mode == kMTKCullNone ? VK_CULL_MODE_NONE : mode == kMTKCullFront ? VK_CULL_MODE_FRONT_BIT : VK_CULL_MODE_BACK_BIT);
    MTKLogCall("setCullMode %u", mode);
}

// A value other than kMTKWindingClockwise selects counter-clockwise.
void MTKRenderCommandEncoder::setFrontFacingWinding(MTKWinding winding)
{
    if (!Usable("setFrontFacingWinding"))
        return;
    // Both name the orientation as seen in the framebuffer, which the flipped viewport keeps.
    vkCmdSetFrontFace(m_Buffer->recording(), winding == kMTKWindingClockwise ? VK_FRONT_FACE_CLOCKWISE : VK_FRONT_FACE_COUNTER_CLOCKWISE);
    MTKLogCall("setFrontFacingWinding %u", winding);
}

void MTKRenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    if (!Usable("setDepthBias"))
        return;
    VkCommandBuffer commands = m_Buffer->recording();
    // A clamp on its own biases nothing, so it does not enable the bias.
    vkCmdSetDepthBiasEnable(commands, bias != 0.0f || slopeScale != 0.0f ? VK_TRUE : VK_FALSE);
    // Vulkan expects the clamp before the slope factor, the reverse of this method's parameters.
    // All three are floats, so the compiler would not notice a mix-up.
    vkCmdSetDepthBias(commands, bias, clamp, slopeScale);
    MTKLogCall("setDepthBias %g %g %g", bias, slopeScale, clamp);
}

void MTKRenderCommandEncoder::setTriangleFillMode(MTKTriangleFillMode mode)
{
    if (!Usable("setTriangleFillMode"))
        return;
    // Kept and logged: the layer's pipelines fill; wireframe is a debugging view the game does not use.
    m_FillMode = mode;
    MTKLogCall("setTriangleFillMode %u", mode);
}

void MTKRenderCommandEncoder::setBlendColor(float red, float green, float blue, float alpha)
{
    if (!Usable("setBlendColor"))
        return;
    // Only blend factors that refer to the constant colour read these; Begin starts them at zero.
    const float constants[4] = {red, green, blue, alpha};
    vkCmdSetBlendConstants(m_Buffer->recording(), constants);
}

// Stage 0 is vertex and stage 1 is fragment. This only updates the tables; the Vulkan binding
// happens in PrepareDraw, so a slot may be changed several times between draws and only its last
// value counts. A null buffer clears the slot.
void MTKRenderCommandEncoder::SetBuffer(int stage, MTKBuffer* buffer, size_t offset, uint32_t index, const char* call)
{
    if (!Usable(call))
        return;
    // Guards the table and also the shift below, which needs an index under 32.
    if (index >= kMTKMaxBufferIndex)
    {
        MTKReportValidationError("%s: index %u is past the last buffer index %u", call, index, kMTKMaxBufferIndex - 1);
        return;
    }
    // An offset equal to the length is refused too, so at least one byte follows it: in a 256-byte
    // buffer 255 passes and 256 does not. GatherConstantBuffers depends on this for a descriptor
    // range above zero.
    if (buffer != nullptr && offset >= buffer->length())
    {
        MTKReportValidationError("%s: offset %zu at index %u is past the buffer's %zu bytes", call, offset, index, buffer->length());
        return;
    }
    Binding& binding = m_Bindings[stage][index];
    // Another offset into the same buffer keeps the draw's set (its offset is dynamic); another buffer does not.
    if (binding.buffer != buffer)
    {
        m_Buffer->Hold(buffer);
        m_BindingsChanged = true;
        // The mask mirrors which slots of the stage hold a buffer, with bit 3 standing for index
        // 3. GatherConstantBuffers walks the mask instead of the table, so the two must change
        // together.
        if (buffer != nullptr)
            m_BufferMask[stage] |= 1u << index;
        else
            m_BufferMask[stage] &= ~(1u << index);
    }
    binding.buffer = buffer;
    // Stored even when the buffer is unchanged: this is how a moved offset reaches the next draw,
    // which compares it with what was last bound.
    binding.offset = offset;
    MTKLogCall("%s %u +%zu", call, index, offset);
}

// Copies the bytes into a buffer of their own, so the caller may reuse its memory as soon as this
// returns, while the draws that read the copy run later.
void MTKRenderCommandEncoder::SetBytes(int stage, const void* bytes, size_t length, uint32_t index, const char* call)
{
    if (!Usable(call))
        return;
    if (bytes == nullptr || length == 0 || length > kMaxInlineBytes)
    {
        MTKReportValidationError("%s: %zu bytes (1 to %zu can be set inline)", call, length, kMaxInlineBytes);
        return;
    }
    // The reference drops its share when this function returns; after that the Hold made by
    // SetBuffer keeps the copy for the command buffer. A fresh object each time also means
    // SetBuffer flags the bindings as changed, so the next draw writes a new descriptor set.
    MTKRef<MTKBuffer> copy = MTKRef<MTKBuffer>::Adopt(MTKBuffer::Create(m_Buffer->device(), length));
    // If no buffer could be made, the slot keeps its earlier binding.
    if (!copy)
        return;
    memcpy(copy->contents(), bytes, length);
    SetBuffer(stage, copy.get(), 0, index, call);
}

// Vertex-input data and shader constants share these indices. Which of the two a slot is depends
// on the pipeline's vertexBufferMask, and is settled only at the draw.
void MTKRenderCommandEncoder::setVertexBuffer(MTKBuffer* buffer, size_t offset, uint32_t index)
{
    SetBuffer(0, buffer, offset, index, "setVertexBuffer");
}

// A fragment slot holds constants unless the pipeline's fragmentWriteBufferMask names it, in which
// case PrepareDraw passes it on through set 1.
void MTKRenderCommandEncoder::setFragmentBuffer(MTKBuffer* buffer, size_t offset, uint32_t index)
{
    SetBuffer(1, buffer, offset, index, "setFragmentBuffer");
}

void MTKRenderCommandEncoder::setVertexBytes(const void* bytes, size_t length, uint32_t index)
{
    SetBytes(0, bytes, length, index, "setVertexBytes");
}

void MTKRenderCommandEncoder::setFragmentBytes(const void* bytes, size_t length, uint32_t index)
{
    SetBytes(1, bytes, length, index, "setFragmentBytes");
}

void MTKRenderCommandEncoder::SetTexture(int stage, MTKTexture* texture, uint32_t index, const char* call)
{
    if (!Usable(call))
        return;
    if (index >= kMTKStageTextureCount)
    {
        MTKReportValidationError("%s: index %u is past the last texture index %u", call, index, kMTKStageTextureCount - 1);
        return;
    }
    // The sampled bindings are plain combined image samplers, so a multisampled texture has to be
    // resolved first and the resolved one set here.
    if (texture != nullptr && texture->sampleCount() > 1)
    {
        MTKReportValidationError("%s: a multisampled texture at index %u cannot be sampled", call, index);
        return;
    }
    // Fragment textures take the first kMTKStageTextureCount slots and vertex textures the ones
    // after them, the opposite of the stage numbers. Vertex index 2 is slot kMTKStageTextureCount
    // + 2. SetSampler, AppendTextureWrites and the pipeline's textureMask use the same layout.
    const uint32_t slot = (stage == 0 ? kMTKStageTextureCount : 0) + index;
    // Setting the same texture again must not flag a change, or each repeated call would cost a
    // new descriptor set at the next draw.
    if (m_Textures[slot] == texture)
        return;
    m_Buffer->Hold(texture);
    m_Textures[slot] = texture;
    m_BindingsChanged = true;
    MTKLogCall("%s %u %s", call, index, texture != nullptr ? texture->label() : "(none)");
}

void MTKRenderCommandEncoder::SetSampler(int stage, MTKSamplerState* sampler, uint32_t index, const char* call)
{
    if (!Usable(call))
        return;
    if (index >= kMTKStageTextureCount)
    {
        MTKReportValidationError("%s: index %u is past the last sampler index %u", call, index, kMTKStageTextureCount - 1);
        return;
    }
    // A sampler shares its slot number with the texture it samples, because both end up in one
    // combined descriptor.
    const uint32_t slot = (stage == 0 ? kMTKStageTextureCount : 0) + index;
    if (m_Samplers[slot] == sampler)
        return;
    m_Buffer->Hold(sampler);
    m_Samplers[slot] = sampler;
    m_BindingsChanged = true;
    MTKLogCall("%s %u", call, index);
}

void MTKRenderCommandEncoder::setVertexTexture(MTKTexture* texture, uint32_t index)
{
    SetTexture(0, texture, index, "setVertexTexture");
}

void MTKRenderCommandEncoder::setFragmentTexture(MTKTexture* texture, uint32_t index)
{
    SetTexture(1, texture, index, "setFragmentTexture");
}

void MTKRenderCommandEncoder::setVertexSamplerState(MTKSamplerState* sampler, uint32_t index)
{
    SetSampler(0, sampler, index, "setVertexSamplerState");
}

void MTKRenderCommandEncoder::setFragmentSamplerState(MTKSamplerState* sampler, uint32_t index)
{
    SetSampler(1, sampler, index, "setFragmentSamplerState");
}

// Adds one write for each texture slot the pipeline reads; other textures may stay set and are
// ignored. Both arrays are indexed by count, and each write points into images, so that array has
// to live until the set has been updated.
bool MTKRenderCommandEncoder::AppendTextureWrites(const char* call, VkDescriptorImageInfo* images, VkWriteDescriptorSet* writes, uint32_t& count)
{
    const uint32_t mask = m_Pipeline->textureMask();
    for (uint32_t slot = 0; slot < 32; ++slot)
    {
        if ((mask & (1u << slot)) == 0)
            continue;
        // Undoes the slot layout of SetTexture, both for the message and for the binding number
        // below.
        const bool vertex = slot >= kMTKStageTextureCount;
        const uint32_t index = vertex ? slot - kMTKStageTextureCount : slot;
        MTKTexture* texture = m_Textures[slot];
        MTKSamplerState* sampler = m_Samplers[slot];
        const VkImageView view = texture != nullptr ? texture->sampledView() : VK_NULL_HANDLE;
        // A slot needs a texture that has a sampled view, and a sampler. If both are absent the
        // message names the texture.
        if (view == VK_NULL_HANDLE || sampler == nullptr)
        {
            MTKReportValidationError("%s: the pipeline samples %s texture %u, which has no %s set", call, vertex ? "vertex" : "fragment", index,
                                     view == VK_NULL_HANDLE ? "texture" : "sampler");
            return false;
        }
        images[count] = {sampler->sampler(), view, VK_IMAGE_LAYOUT_GENERAL};
        VkWriteDescriptorSet& write = writes[count];
        write = MTKVkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstBinding = (vertex ? kMTKVertexTextureBinding : kMTKFragmentTextureBinding) + index;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        write.pImageInfo = &images[count];
        ++count;
    }
    return true;
}

// The formats and sample count of the pass are fixed once Begin returns, so one comparison per
// pipeline is enough. Only the last pipeline that passed is remembered; alternating between two
// repeats the check at each switch.
bool MTKRenderCommandEncoder::PipelineFitsPass(const char* call)
{
    if (m_CheckedPipeline == m_Pipeline)
        return true;
    // Runs over the slots the pass leaves empty as well, so a pipeline that expects a colour
    // output there is refused.
    for (uint32_t i = 0; i < kMTKMaxColorAttachments; ++i)
    {
        if (m_Pipeline->colorFormat(i) != m_ColorFormats[i])
        {
            MTKReportValidationError("%s: the pipeline's colour attachment %u has format %u, the pass %u", call, i, m_Pipeline->colorFormat(i),
                                     m_ColorFormats[i]);
            return false;
        }
    }
    if (m_Pipeline->depthFormat() != m_DepthFormat || m_Pipeline->stencilFormat() != m_StencilFormat || m_Pipeline->sampleCount() != m_SampleCount)
    {
        MTKReportValidationError("%s: the pipeline's depth %u, stencil %u and %u samples differ from the pass's %u, %u and %u", call,
                                 m_Pipeline->depthFormat(), m_Pipeline->stencilFormat(), m_Pipeline->sampleCount(), m_DepthFormat, m_StencilFormat,
                                 m_SampleCount);
        return false;
    }
    // Set only on success, so a mismatched pipeline is reported again at each draw rather than
    // being let through the second time.
    m_CheckedPipeline = m_Pipeline;
    return true;
}

bool MTKRenderCommandEncoder::BindVertexBuffers(const char* call)
{
    const uint32_t vertexMask = m_Pipeline->vertexBufferMask();
    // Visits the set bits from the lowest: for a mask of binary 1010 the index is 1, clearing the
    // lowest bit leaves 1000, the index is 3, and then the loop ends. This first pass only checks,
    // so a missing buffer is reported before a binding is recorded.
    for (uint32_t bits = vertexMask; bits != 0; bits &= bits - 1)
    {
        const uint32_t index = static_cast<uint32_t>(__builtin_ctz(bits));
        if (m_Bindings[0][index].buffer == nullptr)
        {
            MTKReportValidationError("%s: the pipeline reads vertex buffer %u, which is not set", call, index);
            return false;
        }
    }
    VkCommandBuffer commands = m_Buffer->recording();
    for (uint32_t bits = vertexMask; bits != 0; bits &= bits - 1)
    {
        const uint32_t index = static_cast<uint32_t>(__builtin_ctz(bits));
        const VkBuffer handle = m_Bindings[0][index].buffer->handle();
        const VkDeviceSize offset = m_Bindings[0][index].offset;
        // Vertex bindings stay in force between draws and pipeline changes, so only those whose
        // buffer or offset differs are recorded. The two arrays must match what was recorded last
        // in this encoder, or a draw would read stale vertices.
        if (m_VertexBound[index] == handle && m_VertexOffsets[index] == offset)
            continue;
        // The Metal buffer index serves directly as the Vulkan binding number.
        vkCmdBindVertexBuffers(commands, index, 1, &handle, &offset);
        m_VertexBound[index] = handle;
        m_VertexOffsets[index] = offset;
    }
    return true;
}

// Each constant buffer's descriptor and dynamic offset. A descriptor spans what the first form bound (the rest of
// the buffer from the offset, at most the device's uniform range), so shaders read what they read before: where
// a whole range fits after the offset it is the range from the buffer's start (one descriptor serves every such
// offset), else the rest from the offset itself.
bool MTKRenderCommandEncoder::GatherConstantBuffers(const char* call)
{
    // The limits come from the device, so whether an offset is accepted, and how far a descriptor
    // reaches, can differ between machines.
    const MTKVulkan& vulkan = m_Buffer->device()->vulkan();
    const VkDeviceSize alignment = vulkan.Properties().limits.minUniformBufferOffsetAlignment;
    const VkDeviceSize maxRange = vulkan.Properties().limits.maxUniformBufferRange;
    for (int stage = 0; stage < 2; ++stage)
    {
        // A buffer at a vertex-input index is a vertex buffer; one the fragment function writes is bound in the
        // pipeline's set 1.
        const uint32_t skipped = stage == 0 ? m_Pipeline->vertexBufferMask() : m_Pipeline->fragmentWriteBufferMask();
        const uint32_t constants = m_BufferMask[stage] & ~skipped;
        // The shift leaves only bits at or beyond the last carried index, and the lowest of them
        // is the one reported.
        if ((constants >> kMTKStageBindingCount) != 0)
        {
            const uint32_t index = kMTKStageBindingCount + static_cast<uint32_t>(__builtin_ctz(constants >> kMTKStageBindingCount));
            MTKReportValidationError("%s: constant buffer at index %u of stage %d: the layer carries constants at 0 to %u", call, index, stage,
                                     kMTKStageBindingCount - 1);
            return false;
        }
        for (uint32_t bits = constants; bits != 0; bits &= bits - 1)
        {
            const uint32_t index = static_cast<uint32_t>(__builtin_ctz(bits));
            const Binding& binding = m_Bindings[stage][index];
            // Vulkan demands this alignment of descriptor offsets and dynamic offsets alike, so it
            // is checked before choosing which of the two carries the value. With an alignment of
            // 256, offset 512 passes and 300 is refused.
            if (alignment > 0 && binding.offset % alignment != 0)
            {
                MTKReportValidationError("%s: constant buffer %u of stage %d at offset %zu, not a multiple of %llu", call, index, stage, binding.offset,
                                         static_cast<unsigned long long>(alignment));
                return false;
            }
        }
        m_WantedMask[stage] = constants;
        for (uint32_t bits = constants; bits != 0; bits &= bits - 1)
        {
            const uint32_t index = static_cast<uint32_t>(__builtin_ctz(bits));
            const Binding& binding = m_Bindings[stage][index];
            const VkDeviceSize length = binding.buffer->length();
            ConstantDescriptor& wanted = m_Wanted[stage][index];
            wanted.buffer = binding.buffer->handle();
            // Dynamic offsets are 32-bit, and only the lower indices take them.
            const bool spans = index < kMTKStageDynamicBindingCount && length - binding.offset >= maxRange && binding.offset <= UINT32_MAX;
            // Take a 1048576-byte buffer and a maximum range of 65536. Offset 4096 leaves 1044480
            // bytes, so a low index gets base 0, range 65536 and a dynamic offset of 4096. Offset
            // 1047552 leaves only 1024, so base is 1047552, range 1024 and the dynamic offset 0.
            wanted.base = spans ? 0 : binding.offset;
            wanted.range = spans ? maxRange : length - binding.offset;
            const ConstantDescriptor& written = m_Written[stage][index];
            // Compared with what the current set holds. Moving within the spanning case changes
            // none of the three, while a small buffer moved to another offset gets a new base and
            // so a new set. The flag is only raised here; WriteSet is what lowers it.
            if (written.buffer != wanted.buffer || written.base != wanted.base || written.range != wanted.range)
                m_BindingsChanged = true;
        }
        // Catches slots that left the mask, because a buffer was cleared or the pipeline now uses
        // the slot for something else. The loop above visits only wanted slots and would miss
        // them.
        if (m_WantedMask[stage] != m_WrittenMask[stage])
            m_BindingsChanged = true;
    }
    return true;
}

// Fills a complete new descriptor set from the wanted constants and the texture tables. The old
// set is not updated in place, because draws already recorded still refer to it. On failure the
// flags stay as they were, so the next draw tries again.
bool MTKRenderCommandEncoder::WriteSet(const char* call)
{
    MTKVulkan& vulkan = m_Buffer->device()->vulkan();
    // The writes hold pointers into these arrays and the two placeholders, so they have to stay in
    // place until vkUpdateDescriptorSets has read them.
    VkDescriptorBufferInfo infos[2 * kMTKStageBindingCount];
    VkDescriptorImageInfo images[2 * kMTKStageTextureCount];
    VkWriteDescriptorSet writes[2 * kMTKStageBindingCount + 4 * kMTKStageTextureCount];
    VkDescriptorBufferInfo placeholderBuffer;
    VkDescriptorImageInfo placeholderImage;
    uint32_t writeCount = 0;
    for (int stage = 0; stage < 2; ++stage)
    {
        for (uint32_t bits = m_WantedMask[stage]; bits != 0; bits &= bits - 1)
        {
            const uint32_t index = static_cast<uint32_t>(__builtin_ctz(bits));
            const ConstantDescriptor& wanted = m_Wanted[stage][index];
            VkDescriptorBufferInfo& info = infos[writeCount];
            info.buffer = wanted.buffer;
            info.offset = wanted.base;
            info.range = wanted.range;
            VkWriteDescriptorSet& write = writes[writeCount];
            write = MTKVkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
            // Vertex constants start at binding 0 and fragment constants at
            // kMTKFragmentBindingBase.
            write.dstBinding = static_cast<uint32_t>(stage) * kMTKFragmentBindingBase + index;
            write.descriptorCount = 1;
            // Has to agree with the type the set layout gives this binding: the lower indices take
            // a dynamic offset at bind time, the rest carry their full offset in the descriptor.
            write.descriptorType = index < kMTKStageDynamicBindingCount ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            write.pBufferInfo = &info;
            ++writeCount;
        }
    }
    uint32_t imageCount = 0;
    // The image count starts at zero for its own array, while the writes continue after the buffer
    // writes; that is why the write pointer is advanced but the image pointer is not.
    if (!AppendTextureWrites(call, images, writes + writeCount, imageCount))
        return false;
    writeCount += imageCount;
    uint64_t written = 0;
    // One bit per binding already filled, which tells AppendPlaceholderWrites what is taken.
    // Binding numbers must stay below 64 for this mask.
    for (uint32_t i = 0; i < writeCount; ++i)
        written |= uint64_t(1) << writes[i].dstBinding;
    writeCount += vulkan.AppendPlaceholderWrites(written, placeholderBuffer, placeholderImage, writes + writeCount);
    // Requested only after the textures have been checked, so a refused draw uses up no descriptor
    // set.
    const VkDescriptorSet set = m_Buffer->NewDescriptorSet();
    if (set == VK_NULL_HANDLE)
    {
        MTKReportValidationError("%s: no descriptor set could be made", call);
        return false;
    }
    // The target is filled in last, in one place, so it reaches the placeholder writes too.
    for (uint32_t i = 0; i < writeCount; ++i)
        writes[i].dstSet = set;
    vkUpdateDescriptorSets(vulkan.Device(), writeCount, writes, 0, nullptr);
    m_Set = set;
    for (int stage = 0; stage < 2; ++stage)
    {
        m_WrittenMask[stage] = m_WantedMask[stage];
        // Slots outside the mask are reset, so a buffer that returns to one later is compared with
        // an empty entry and not with a descriptor this set does not hold.
        for (uint32_t index = 0; index < kMTKStageBindingCount; ++index)
            m_Written[stage][index] = (m_WantedMask[stage] & (1u << index)) != 0 ? m_Wanted[stage][index] : ConstantDescriptor{};
    }
    // The new set has to be bound even if the dynamic offsets equal the previous ones.
    m_OffsetsBound = false;
    m_BindingsChanged = false;
    return true;
}

// Brings the Vulkan state in line with the tables before a draw. False means a rule was broken and
// reported, and the caller must not draw. State recorded before a failure stays valid, since each
// cache is updated along with its command.
bool MTKRenderCommandEncoder::PrepareDraw(const char* call, MTKPrimitiveType type)
{
    if (!Usable(call))
        return false;
    if (m_Pipeline == nullptr)
    {
        MTKReportValidationError("%s: no render pipeline state is set", call);
        return false;
    }
    if (type > kMTKPrimitiveTypeTriangleStrip)
    {
        MTKReportValidationError("%s: %u is not a primitive type", call, type);
        return false;
    }
    // GatherConstantBuffers has to run before the test of m_BindingsChanged, because it may raise
    // that flag. The pipeline check comes first, as the other two read masks from the pipeline.
    if (!PipelineFitsPass(call) || !BindVertexBuffers(call) || !GatherConstantBuffers(call))
        return false;
    // A new set only when what it holds changed; the draws between share it with their own dynamic offsets.
    if (m_BindingsChanged && !WriteSet(call))
        return false;
    // In binding order: the vertex stage's dynamic buffers, then the fragment stage's; placeholders at 0.
    uint32_t offsets[2 * kMTKStageDynamicBindingCount] = {};
    // Vulkan takes one offset for each dynamic descriptor of the set, used or not, so the array
    // has a fixed length and unused places stay 0.
    const uint32_t dynamicMask = (1u << kMTKStageDynamicBindingCount) - 1;
    for (int stage = 0; stage < 2; ++stage)
        for (uint32_t bits = m_WrittenMask[stage] & dynamicMask; bits != 0; bits &= bits - 1)
        {
            const uint32_t index = static_cast<uint32_t>(__builtin_ctz(bits));
            // What the descriptor's base does not already cover: the full offset when the base is
            // 0, or 0 when the base is the offset itself. GatherConstantBuffers keeps the first
            // case within 32 bits.
            offsets[static_cast<uint32_t>(stage) * kMTKStageDynamicBindingCount + index] =
                static_cast<uint32_t>(m_Bindings[stage][index].offset - m_Written[stage][index].base);
        }
    VkCommandBuffer commands = m_Buffer->recording();
    MTKVulkan& vulkan = m_Buffer->device()->vulkan();
    // With the same set and the same offsets there is nothing to record. When only an offset
    // moved, the existing set is bound again with new offsets, which avoids writing another one.
    if (!m_OffsetsBound || memcmp(offsets, m_Offsets, sizeof(offsets)) != 0)
    {
        vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, vulkan.CommonLayout(), 0, 1, &m_Set, 2 * kMTKStageDynamicBindingCount, offsets);
        memcpy(m_Offsets, offsets, sizeof(offsets));
        m_OffsetsBound = true;
    }
    // The fragment function's written buffers and textures: a set of their own for every draw (set 0 stays valid,
    // the pipeline's layout begins with the common one).
    if (!m_Pipeline->fragmentWrites().empty())
    {
        // Collects the fragment stage's slots into the plain arrays that MTKWriteResourceSet
        // takes; empty slots go along as null with whatever offset they hold.
        MTKBuffer* buffers[kMTKMaxBufferIndex] = {};
        size_t bufferOffsets[kMTKMaxBufferIndex] = {};
        for (uint32_t index = 0; index < kMTKMaxBufferIndex; ++index)
        {
            buffers[index] = m_Bindings[1][index].buffer;
            bufferOffsets[index] = m_Bindings[1][index].offset;
        }
        const MTKResourceBindings bound{buffers, bufferOffsets, m_Textures, m_Samplers};
        VkDescriptorSet writeSet = VK_NULL_HANDLE;
        if (!MTKWriteResourceSet(call, m_Buffer, m_Buffer->device(), m_Pipeline->fragmentWriteSetLayout(), m_Pipeline->fragmentWrites(), bound,
                                 writeSet))
            return false;
        // Bound as set 1 through the pipeline's own layout, because the common layout used for set
        // 0 is not specific to this pipeline's written resources.
        vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, m_Pipeline->layout(vulkan.CommonLayout()), 1, 1, &writeSet, 0, nullptr);
    }
    // The topology is dynamic state, so it is recorded only when it differs from that of the
    // previous draw.
    if (m_Topology != static_cast<int>(type))
    {
        vkCmdSetPrimitiveTopology(commands, Topology(type));
        m_Topology = static_cast<int>(type);
    }
    return true;
}

void MTKRenderCommandEncoder::drawPrimitives(MTKPrimitiveType type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount,
                                             uint32_t baseInstance)
{
    // Comes before the test for empty counts, so missing bindings are reported even for a draw of
    // nothing. Such a draw records no draw command and is not counted.
    if (!PrepareDraw("drawPrimitives", type))
        return;
    if (vertexCount == 0 || instanceCount == 0)
        return;
    vkCmdDraw(m_Buffer->recording(), vertexCount, instanceCount, vertexStart, baseInstance);
    ++m_DrawCount;
    MTKLogCall("draw %u at %u", vertexCount, vertexStart);
}

void MTKRenderCommandEncoder::drawIndexedPrimitives(MTKPrimitiveType type, uint32_t indexCount, MTKIndexType indexType, MTKBuffer* indexBuffer,
                                                    size_t indexBufferOffset, uint32_t instanceCount, int32_t baseVertex, uint32_t baseInstance)
{
    // PrepareDraw makes this check too, but only after the index buffer test; asking first gives
    // an ended encoder the right message.
    if (!Usable("drawIndexedPrimitives"))
        return;
    const size_t indexSize = indexType == kMTKIndexTypeUInt32 ? 4 : 2;
    // The offset is compared with the length before the subtraction, which would otherwise wrap.
    // The product is 64-bit because 3000000000 indices of 4 bytes exceed 32 bits. For example, 600
    // two-byte indices at offset 1024 exactly fit a buffer of 2224 bytes.
    if (indexBuffer == nullptr || indexBufferOffset % indexSize != 0 || indexBufferOffset > indexBuffer->length() ||
        static_cast<uint64_t>(indexCount) * indexSize > indexBuffer->length() - indexBufferOffset)
    {
        MTKReportValidationError("drawIndexedPrimitives: %u indices of %zu bytes at offset %zu do not fit the index buffer (%zu bytes)", indexCount,
                                 indexSize, indexBufferOffset, indexBuffer != nullptr ? indexBuffer->length() : 0);
        return;
    }
    if (!PrepareDraw("drawIndexedPrimitives", type))
        return;
    if (indexCount == 0 || instanceCount == 0)
        return;
    // The index buffer has no slot in the binding tables, so it is held at each draw rather than
    // when it is set.
    m_Buffer->Hold(indexBuffer);
    vkCmdBindIndexBuffer(m_Buffer->recording(), indexBuffer->handle(), indexBufferOffset, indexType == kMTKIndexTypeUInt32 ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16);
    // The first index is 0 because the byte offset was already given when the buffer was bound.
    // baseVertex is added to each index and may be negative.
    vkCmdDrawIndexed(m_Buffer->recording(), indexCount, instanceCount, 0, baseVertex, baseInstance);
    ++m_DrawCount;
    MTKLogCall("drawIndexed %u base %d", indexCount, baseVertex);
}

// Ends the pass exactly once; a second vkCmdEndRendering without a matching begin would be
// invalid, so a repeated call is only reported. The destructor uses this too when the caller
// forgot.
void MTKRenderCommandEncoder::endEncoding()
{
    if (m_Ended)
    {
        MTKReportValidationError("endEncoding: the render encoder has already ended");
        return;
    }
    m_Ended = true;
    vkCmdEndRendering(m_Buffer->recording());
    // Clears the registration only if it is this encoder's own, so another encoder registered
    // meanwhile is left alone.
    if (m_Buffer->OpenEncoder() == this)
        m_Buffer->SetOpenEncoder(nullptr);
    MTKLogCall("endEncoding");
}
