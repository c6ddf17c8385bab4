// The render pipeline cache: pipelines keyed by the two programs' serials, the mesh's channel layout, the blend state,
// the shader-input word, the render-target format set and the stream strides, hashed with CityHash64. A key
// whose creation failed keeps its empty result, so it is not tried again. The key is wide enough for every
// format-set index and stride the device can produce, so two different setups never share a key.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include <sparsehash/dense_hash_map>
#include "Platform/MetalKit/MTKTypes.h"

class MTKDevice;
class MTKRenderPipelineState;
class GpuProgramMetal;
struct VertexChannelLayout;
struct MetalBlendState;

struct MetalRenderPassFormatSet
{
    uint16_t color[kMTKMaxColorAttachments];
    uint16_t depth;
    uint16_t stencil;
    uint8_t sampleCount;
    uint8_t colorCount;
};
static_assert(sizeof(MetalRenderPassFormatSet) == 22, "no padding in a byte-compared set");

struct MetalRenderPipelineKey
{
    // The programs' serials, not their addresses: a program made where a freed one was must not find its pipelines.
    uint64_t vertexProgram;
    uint64_t fragmentProgram;
    const VertexChannelLayout* layout;
    const MetalBlendState* blend;
    // Bit 0 a shader input the mesh lacks (the default stream is read), bits 1-5 the first vertex-buffer index,
    // bits 6-13 the shader-input mask of channels 0 to 7.
    uint32_t packed;
    uint32_t formatSet;
    uint32_t strides[4];
};
static_assert(sizeof(MetalRenderPipelineKey) == 2 * sizeof(uint64_t) + 2 * sizeof(void*) + 24, "no padding in a hashed key");

class MetalPipelineCache
{
public:
    MetalPipelineCache();
    ~MetalPipelineCache() { Clear(); }

    // The index of a format set, added when new.
    uint32_t FormatSetIndex(const MetalRenderPassFormatSet& set);
    const MetalRenderPassFormatSet& FormatSet(uint32_t index) const { return m_SetList[index]; }

    // The pipeline of the key, made of the two programs the key's serials name (null when it failed, a program is
    // missing or is not the one the key names; nothing is stored then).
    MTKRenderPipelineState* Get(MTKDevice* device, const MetalRenderPipelineKey& key, const GpuProgramMetal* vertex, const GpuProgramMetal* fragment);
    size_t Size() const { return m_Pipelines.size(); }
    uint32_t Creations() const { return m_Creations; }
    void Clear();
    // Drops the pipelines made of the program (it is being destroyed: no key can name it again).
    void Forget(const GpuProgramMetal* program);

private:
    MTKRenderPipelineState* Create(MTKDevice* device, const MetalRenderPipelineKey& key, const GpuProgramMetal& vertex, const GpuProgramMetal& fragment);

    struct KeyHash
    {
        size_t operator()(const MetalRenderPipelineKey& key) const;
    };
    struct KeyEqual
    {
        bool operator()(const MetalRenderPipelineKey& a, const MetalRenderPipelineKey& b) const;
    };
    struct SetLess
    {
        bool operator()(const MetalRenderPassFormatSet& a, const MetalRenderPassFormatSet& b) const;
    };
    google::dense_hash_map<MetalRenderPipelineKey, MTKRenderPipelineState*, KeyHash, KeyEqual> m_Pipelines;
    std::map<MetalRenderPassFormatSet, uint32_t, SetLess> m_Sets;
    std::vector<MetalRenderPassFormatSet> m_SetList;
    uint32_t m_Creations = 0;
};

// The Metal vertex format of an engine channel format (0 float, 1 half, 2 colour, 3 unorm8, 4 snorm8, 5 unorm16,
// 6 snorm16, 7 uint8, 8 sint8, 9 uint16, 10 sint16, 11 uint32, 12 sint32) of 1 to 4 components; invalid where the
// platform has none (one-component 8-bit, 16-bit and half formats).
MTKVertexFormat MetalVertexFormat(int channelFormat, int dimension);
