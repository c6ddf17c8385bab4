/*
 * Maps class names to maker functions through a fixed table, which MTKClassNamed searches from the
 * top. Callers get a pointer into the table, valid for the whole run, and must check make for null
 * before calling it.
 */
#include "Platform/MetalKit/MTKClasses.h"
#include <cstring>
#include "Platform/MetalKit/MTKPipelineDescriptors.h"
#include "Platform/MetalKit/MTKRenderPassDescriptor.h"
#include "Platform/MetalKit/MTKTexture.h"

namespace
{
// Gives the makers of different types one signature, so that their addresses fit the table's make
// field.
template <typename T>
MTKObject* Make()
{
    return new T();
}

const MTKClass kClasses[] = {
    {"MTLDepthStencilDescriptor", &Make<MTKDepthStencilDescriptor>},
    {"MTLStencilDescriptor", &Make<MTKStencilDescriptor>},
    {"MTLRenderPipelineDescriptor", &Make<MTKRenderPipelineDescriptor>},
    {"MTLComputePipelineDescriptor", nullptr},
    {"MTLRenderPipelineColorAttachmentDescriptor", nullptr},
    {"MTLRenderPassDescriptor", &Make<MTKRenderPassDescriptor>},
    {"MTLRenderPassAttachmentDescriptor", nullptr},
    {"MTLRenderPassColorAttachmentDescriptor", nullptr},
    {"MTLRenderPassDepthAttachmentDescriptor", nullptr},
    {"MTLRenderPassStencilAttachmentDescriptor", nullptr},
    {"MTLSamplerDescriptor", nullptr},
    {"MTLVertexDescriptor", &Make<MTKVertexDescriptor>},
    {"MTLVertexAttributeDescriptor", nullptr},
    {"MTLVertexBufferLayoutDescriptor", nullptr},
    {"MTLTextureDescriptor", &Make<MTKTextureDescriptor>},
    {"MTLCompileOptions", nullptr},
};
}

const MTKClass* MTKClassNamed(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Names must match exactly, case included; an unknown one gives null, as a null name does.
    for (const MTKClass& cls : kClasses)
        if (strcmp(cls.name, name) == 0)
            return &cls;
    return nullptr;
}
