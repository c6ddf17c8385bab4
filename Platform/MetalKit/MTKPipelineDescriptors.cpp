/*
 * Gives the descriptors ownership of the functions and stencil descriptors set on them, through
 * one shared slot-replacing helper.
 */
#include "Platform/MetalKit/MTKPipelineDescriptors.h"
#include "Platform/MetalKit/MTKLibrary.h"

namespace
{
// Retains before releasing, so setting the object a slot already holds cannot destroy it; a null
// value just empties the slot.
template <typename T>
void Replace(T*& slot, T* value)
{
    MTKRetain(value);
    MTKReleaseAndClear(slot);
    slot = value;
}
}

MTKRenderPipelineDescriptor::MTKRenderPipelineDescriptor() : MTKObject(kMTKKindDescriptor), m_VertexDescriptor(new MTKVertexDescriptor())
{
}

MTKRenderPipelineDescriptor::~MTKRenderPipelineDescriptor()
{
    MTKReleaseAndClear(m_Vertex);
    MTKReleaseAndClear(m_Fragment);
    // Needs no null check: the constructor creates it and no setter replaces it.
    m_VertexDescriptor->release();
}

void MTKRenderPipelineDescriptor::setVertexFunction(MTKFunction* function)
{
    Replace(m_Vertex, function);
}

void MTKRenderPipelineDescriptor::setFragmentFunction(MTKFunction* function)
{
    Replace(m_Fragment, function);
}

MTKDepthStencilDescriptor::~MTKDepthStencilDescriptor()
{
    MTKReleaseAndClear(m_Front);
    MTKReleaseAndClear(m_Back);
}

void MTKDepthStencilDescriptor::setFrontFaceStencil(MTKStencilDescriptor* stencil)
{
    Replace(m_Front, stencil);
}

void MTKDepthStencilDescriptor::setBackFaceStencil(MTKStencilDescriptor* stencil)
{
    Replace(m_Back, stencil);
}
