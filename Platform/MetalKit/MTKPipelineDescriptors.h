// Descriptors of render pipelines, their vertex input and their colour attachments, and of depth-stencil states.
#pragma once
#include <cstdint>
#include <string>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKFunction;

// Where one vertex input is fetched from. Its index in the attributes array is the shader's input
// location.
struct MTKVertexAttributeDescriptor
{
    MTKVertexFormat format = kMTKVertexFormatInvalid;
    uint32_t offset = 0;
    // Selects both the vertex buffer and the entry of layouts that gives its stride and stepping.
    uint32_t bufferIndex = 0;
};

// How one vertex buffer advances. A stride of 0 is accepted at pipeline creation only with the
// constant step function.
struct MTKVertexBufferLayoutDescriptor
{
    uint32_t stride = 0;
    MTKVertexStepFunction stepFunction = kMTKStepFunctionPerVertex;
    uint32_t stepRate = 1;
};

const uint32_t kMTKMaxVertexAttributes = 31;

// Plain arrays the caller fills in directly. Pipeline creation reads only the attributes its
// vertex function uses, so other entries may stay invalid.
class MTKVertexDescriptor : public MTKObject
{
public:
    MTKVertexDescriptor() : MTKObject(kMTKKindDescriptor) {}
    MTKVertexAttributeDescriptor attributes[kMTKMaxVertexAttributes];
    MTKVertexBufferLayoutDescriptor layouts[kMTKMaxBufferIndex];
};

// The defaults write source times one plus destination times zero, which is the same result as no
// blending.
struct MTKRenderPipelineColorAttachmentDescriptor
{
    // Invalid marks the slot as unused; pipeline creation then ignores its other fields.
    MTKPixelFormat pixelFormat = kMTKPixelFormatInvalid;
    bool blendingEnabled = false;
    MTKBlendFactor sourceRGBBlendFactor = kMTKBlendOne;
    MTKBlendFactor destinationRGBBlendFactor = kMTKBlendZero;
    MTKBlendOperation rgbBlendOperation = kMTKBlendOpAdd;
    MTKBlendFactor sourceAlphaBlendFactor = kMTKBlendOne;
    MTKBlendFactor destinationAlphaBlendFactor = kMTKBlendZero;
    MTKBlendOperation alphaBlendOperation = kMTKBlendOpAdd;
    uint8_t writeMask = 15;  // red 8, green 4, blue 2, alpha 1
};

class MTKRenderPipelineDescriptor : public MTKObject
{
public:
    MTKRenderPipelineDescriptor();
    ~MTKRenderPipelineDescriptor() override;
    void setVertexFunction(MTKFunction* function);
    void setFragmentFunction(MTKFunction* function);
    MTKFunction* vertexFunction() const { return m_Vertex; }
    MTKFunction* fragmentFunction() const { return m_Fragment; }
    // The descriptor's own vertex descriptor (always there, as on the platform).
    MTKVertexDescriptor* vertexDescriptor() const { return m_VertexDescriptor; }

    // The index is the colour attachment number, and unused slots may lie between used ones.
    MTKRenderPipelineColorAttachmentDescriptor colorAttachments[kMTKMaxColorAttachments];
    MTKPixelFormat depthAttachmentPixelFormat = kMTKPixelFormatInvalid;
    MTKPixelFormat stencilAttachmentPixelFormat = kMTKPixelFormatInvalid;
    // Has to be a power of two from 1 to 32, or pipeline creation fails.
    uint32_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    std::string label;

private:
    MTKFunction* m_Vertex = nullptr;
    MTKFunction* m_Fragment = nullptr;
    // Has no initializer here because the constructor allocates it; owned until destruction.
    MTKVertexDescriptor* m_VertexDescriptor;
};

// Kept apart from the counted descriptor so that a depth-stencil state can copy the values without
// copying a reference count.
struct MTKStencilSettings
{
    MTKCompareFunction stencilCompareFunction = kMTKCompareAlways;
    MTKStencilOperation stencilFailureOperation = kMTKStencilKeep;
    MTKStencilOperation depthFailureOperation = kMTKStencilKeep;
    MTKStencilOperation depthStencilPassOperation = kMTKStencilKeep;
    uint32_t readMask = 0xFF;
    uint32_t writeMask = 0xFF;
};

// Adds reference counting to the settings, so one descriptor can serve both faces.
class MTKStencilDescriptor : public MTKObject, public MTKStencilSettings
{
public:
    MTKStencilDescriptor() : MTKObject(kMTKKindDescriptor) {}
};

class MTKDepthStencilDescriptor : public MTKObject
{
public:
    MTKDepthStencilDescriptor() : MTKObject(kMTKKindDescriptor) {}
    ~MTKDepthStencilDescriptor() override;
    // Null faces mean no stencil test on that face. The descriptor retains what it is given.
    void setFrontFaceStencil(MTKStencilDescriptor* stencil);
    void setBackFaceStencil(MTKStencilDescriptor* stencil);
    MTKStencilDescriptor* frontFaceStencil() const { return m_Front; }
    MTKStencilDescriptor* backFaceStencil() const { return m_Back; }

    // With these defaults each fragment passes the depth test and depth is left unchanged.
    MTKCompareFunction depthCompareFunction = kMTKCompareAlways;
    bool depthWriteEnabled = false;
    std::string label;

private:
    // Owned references, released in the destructor; the getters return them without a retain.
    MTKStencilDescriptor* m_Front = nullptr;
    MTKStencilDescriptor* m_Back = nullptr;
};
