/*
 * Keeps a reference to each attachment's texture and resolve texture, which the setters swap and
 * the destructor drops.
 */
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKTexture.h"

MTKRenderPassAttachmentDescriptor::~MTKRenderPassAttachmentDescriptor()
{
    MTKReleaseAndClear(m_Texture);
    MTKReleaseAndClear(m_Resolve);
}

void MTKRenderPassAttachmentDescriptor::setTexture(MTKTexture* texture)
{
    // Retained before the release, so setting the same texture again cannot free it.
    MTKRetain(texture);
    MTKReleaseAndClear(m_Texture);
    m_Texture = texture;
}

void MTKRenderPassAttachmentDescriptor::setResolveTexture(MTKTexture* texture)
{
    MTKRetain(texture);
    MTKReleaseAndClear(m_Resolve);
    m_Resolve = texture;
}
