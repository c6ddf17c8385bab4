// The descriptor classes the Metal back end makes objects of, looked up by name once when the device is set up
// (the framework is not linked; its classes are found at run time).
#pragma once

struct MTKClass;

namespace MetalClasses
{
enum Index
{
    kDepthStencilDescriptor,
    kStencilDescriptor,
    kRenderPipelineDescriptor,
    kComputePipelineDescriptor,
    kRenderPipelineColorAttachmentDescriptor,
    kRenderPassDescriptor,
    kRenderPassAttachmentDescriptor,
    kRenderPassColorAttachmentDescriptor,
    kRenderPassDepthAttachmentDescriptor,
    kRenderPassStencilAttachmentDescriptor,
    kSamplerDescriptor,
    kVertexDescriptor,
    kVertexAttributeDescriptor,
    kVertexBufferLayoutDescriptor,
    kTextureDescriptor,
    kCompileOptions,
    kCount
};

// Fills every reference (a name the layer does not know leaves it null). Repeated calls look up again.
void Resolve();
const MTKClass* Get(Index index);
const char* Name(Index index);
}
