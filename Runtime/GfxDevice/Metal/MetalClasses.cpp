/*
 * Keeps a process-wide table of descriptor classes, found by name and read by index. Resolve must
 * run before Get, which returns null until then.
 */
#include "Runtime/GfxDevice/Metal/MetalClasses.h"
#include "Platform/MetalKit/MTKClasses.h"

namespace
{
// Entries must stand in the order of the Index enum, since Resolve and Name use the same number
// for both; a swapped pair would yield the wrong class without any error.
const char* const kNames[MetalClasses::kCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLComputePipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
    "MTLCompileOptions",
};
const MTKClass* s_Classes[MetalClasses::kCount] = {};
}

void MetalClasses::Resolve()
{
    for (int i = 0; i < kCount; ++i)
        s_Classes[i] = MTKClassNamed(kNames[i]);
}

const MTKClass* MetalClasses::Get(Index index)
{
    // kCount is itself an Index value, so it has to be refused here.
    return index >= 0 && index < kCount ? s_Classes[index] : nullptr;
}

const char* MetalClasses::Name(Index index)
{
    return index >= 0 && index < kCount ? kNames[index] : "";
}
