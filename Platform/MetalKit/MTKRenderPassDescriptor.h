// What a render pass draws into: up to eight colour attachments, a depth and a stencil attachment, each with
// its texture, level, slice or depth plane, load and store actions, clear value and resolve target.
#pragma once
#include <cstdint>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKTexture;

class MTKRenderPassAttachmentDescriptor
{
public:
    MTKRenderPassAttachmentDescriptor() = default;
    MTKRenderPassAttachmentDescriptor(const MTKRenderPassAttachmentDescriptor&) = delete;
    MTKRenderPassAttachmentDescriptor& operator=(const MTKRenderPassAttachmentDescriptor&) = delete;
    ~MTKRenderPassAttachmentDescriptor();

    // The descriptor retains the textures it is given.
    void setTexture(MTKTexture* texture);
    void setResolveTexture(MTKTexture* texture);
    MTKTexture* texture() const { return m_Texture; }
    MTKTexture* resolveTexture() const { return m_Resolve; }

    uint32_t level = 0;
    uint32_t slice = 0;
    uint32_t depthPlane = 0;
    uint32_t resolveLevel = 0;
    uint32_t resolveSlice = 0;
    MTKLoadAction loadAction = kMTKLoadActionDontCare;
    MTKStoreAction storeAction = kMTKStoreActionStore;

private:
    MTKTexture* m_Texture = nullptr;
    MTKTexture* m_Resolve = nullptr;
};

class MTKRenderPassColorAttachmentDescriptor : public MTKRenderPassAttachmentDescriptor
{
public:
    MTKClearColor clearColor;
};

class MTKRenderPassDepthAttachmentDescriptor : public MTKRenderPassAttachmentDescriptor
{
public:
    double clearDepth = 1.0;
};

class MTKRenderPassStencilAttachmentDescriptor : public MTKRenderPassAttachmentDescriptor
{
public:
    uint32_t clearStencil = 0;
};

class MTKRenderPassDescriptor : public MTKObject
{
public:
    MTKRenderPassDescriptor() : MTKObject(kMTKKindDescriptor) {}

    MTKRenderPassColorAttachmentDescriptor colorAttachments[kMTKMaxColorAttachments];
    MTKRenderPassDepthAttachmentDescriptor depthAttachment;
    MTKRenderPassStencilAttachmentDescriptor stencilAttachment;
    // Used only when no attachment has a texture.
    uint32_t renderTargetWidth = 0;
    uint32_t renderTargetHeight = 0;
};
