/*
 * Makes Metal render pipeline states on demand and keeps them in a hash map under a key compared
 * byte by byte. A caller turns its pass's attachment formats into a small index with
 * FormatSetIndex, puts it in the key and calls Get, which answers from the map or has Create fill
 * a descriptor and stores the result. The cache owns the pipelines: Get adds no reference, and
 * Forget and Clear release them. Clear drops the format sets as well, so an index obtained before
 * it must not be used after it.
 */
#include "Runtime/GfxDevice/Metal/MetalPipelineCache.h"
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKPipelineDescriptors.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKShaderTable.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Utilities/CityHash.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalStates.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
// Streams 0 to 3 are the mesh's own; this one, right after them, feeds inputs the mesh has no data
// for.
const uint32_t kDefaultStream = 4;

// True when the entry writes the source unchanged to all four channels, so Create can leave the
// attachment as a new descriptor has it. An alpha field set to kBlendAlphaSameAsColor takes the
// colour value first: with srcBlend 5 the source alpha counts as 5, and the entry is not the
// default.
bool IsDefaultBlendEntry(const GfxBlendState& state, int i)
{
    const uint8_t srcAlpha = state.srcBlendAlpha[i] == kBlendAlphaSameAsColor ? state.srcBlend[i] : state.srcBlendAlpha[i];
    const uint8_t dstAlpha = state.dstBlendAlpha[i] == kBlendAlphaSameAsColor ? state.dstBlend[i] : state.dstBlendAlpha[i];
    const uint8_t opAlpha = state.blendOpAlpha[i] == kBlendAlphaSameAsColor ? state.blendOp[i] : state.blendOpAlpha[i];
    return state.renderTargetWriteMask[i] == 15 && state.srcBlend[i] == 1 && state.dstBlend[i] == 0 && srcAlpha == 1 && dstAlpha == 0 &&
           state.blendOp[i] == 0 && opAlpha == 0;
}
}

// Looks the format up by channel format (row) and component count (column). Only 32-bit components
// exist singly: format 0 with dimension 1 is Float, while format 1 with dimension 1 is invalid.
// Values outside the table also give the invalid format.
MTKVertexFormat MetalVertexFormat(int channelFormat, int dimension)
{
    if (dimension < 1 || dimension > 4)
        return kMTKVertexFormatInvalid;
    const int d = dimension - 1;
    // Per format: the formats of 1 to 4 components (invalid where none).
    static const MTKVertexFormat kTable[13][4] = {
        {kMTKVertexFormatFloat, kMTKVertexFormatFloat2, kMTKVertexFormatFloat3, kMTKVertexFormatFloat4},
        {kMTKVertexFormatInvalid, kMTKVertexFormatHalf2, kMTKVertexFormatHalf3, kMTKVertexFormatHalf4},
        {kMTKVertexFormatInvalid, kMTKVertexFormatUChar2Normalized, kMTKVertexFormatUChar3Normalized, kMTKVertexFormatUChar4Normalized},
        {kMTKVertexFormatInvalid, kMTKVertexFormatUChar2Normalized, kMTKVertexFormatUChar3Normalized, kMTKVertexFormatUChar4Normalized},
        {kMTKVertexFormatInvalid, kMTKVertexFormatChar2Normalized, kMTKVertexFormatChar3Normalized, kMTKVertexFormatChar4Normalized},
        {kMTKVertexFormatInvalid, kMTKVertexFormatUShort2Normalized, kMTKVertexFormatUShort3Normalized, kMTKVertexFormatUShort4Normalized},
        {kMTKVertexFormatInvalid, kMTKVertexFormatShort2Normalized, kMTKVertexFormatShort3Normalized, kMTKVertexFormatShort4Normalized},
        {kMTKVertexFormatInvalid, kMTKVertexFormatUChar2, kMTKVertexFormatUChar3, kMTKVertexFormatUChar4},
        {kMTKVertexFormatInvalid, kMTKVertexFormatChar2, kMTKVertexFormatChar3, kMTKVertexFormatChar4},
        {kMTKVertexFormatInvalid, kMTKVertexFormatUShort2, kMTKVertexFormatUShort3, kMTKVertexFormatUShort4},
        {kMTKVertexFormatInvalid, kMTKVertexFormatShort2, kMTKVertexFormatShort3, kMTKVertexFormatShort4},
        {kMTKVertexFormatUInt, kMTKVertexFormatUInt2, kMTKVertexFormatUInt3, kMTKVertexFormatUInt4},
        {kMTKVertexFormatInt, kMTKVertexFormatInt2, kMTKVertexFormatInt3, kMTKVertexFormatInt4},
    };
    return channelFormat >= 0 && channelFormat < 13 ? kTable[channelFormat][d] : kMTKVertexFormatInvalid;
}

// Hashes the raw bytes, padding included, so a key must be zeroed before its fields are filled or
// equal keys may miss each other. The blend state and layout count by address: equal contents at
// two addresses make two pipelines.
size_t MetalPipelineCache::KeyHash::operator()(const MetalRenderPipelineKey& key) const
{
    return static_cast<size_t>(CityHash64(&key, sizeof(key)));
}

bool MetalPipelineCache::KeyEqual::operator()(const MetalRenderPipelineKey& a, const MetalRenderPipelineKey& b) const
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}

// The byte order has no meaning of its own; it only gives m_Sets a consistent ordering. Padding
// counts here too, so a set must be zeroed before it is filled.
bool MetalPipelineCache::SetLess::operator()(const MetalRenderPassFormatSet& a, const MetalRenderPassFormatSet& b) const
{
    return memcmp(&a, &b, sizeof(a)) < 0;
}

MetalPipelineCache::MetalPipelineCache() : m_Pipelines(32)
{
    // No stored key has a zero serial (serials start at 1), so the all-zero key can mark empty buckets.
    MetalRenderPipelineKey empty;
    // memset rather than field by field, so that padding matches as well when keys are compared as
    // bytes.
    memset(&empty, 0, sizeof(empty));
    // The hash map needs its empty key before the first insertion, and its deleted key before the
    // first erase.
    m_Pipelines.set_empty_key(empty);
    // Nor one whose bytes are all ones: it marks erased buckets.
    MetalRenderPipelineKey erased;
    memset(&erased, 0xFF, sizeof(erased));
    m_Pipelines.set_deleted_key(erased);
    m_SetList.reserve(16);
}

// Drops the pipelines that use the program in either stage. It reads the program's serial, so it
// must be called while the program still exists.
void MetalPipelineCache::Forget(const GpuProgramMetal* program)
{
    if (program == nullptr)
        return;
    const uint64_t serial = program->Serial();
    for (auto it = m_Pipelines.begin(); it != m_Pipelines.end(); ++it)
        if (it->first.vertexProgram == serial || it->first.fragmentProgram == serial)
        {
            MTKReleaseAndClear(it->second);
            // Erasing only marks the bucket with the deleted key and moves no entries, so the loop
            // can go on from the same iterator.
            m_Pipelines.erase(it);
        }
}

// Gives equal format sets the same index, numbered by first appearance: set A gets 0, set B gets
// 1, and A again gets 0. The index is the position in m_SetList, so the map and the list must
// always change together.
uint32_t MetalPipelineCache::FormatSetIndex(const MetalRenderPassFormatSet& set)
{
    auto found = m_Sets.find(set);
    if (found != m_Sets.end())
        return found->second;
    const uint32_t index = static_cast<uint32_t>(m_SetList.size());
    m_SetList.push_back(set);
    m_Sets.emplace(set, index);
    return index;
}

MTKRenderPipelineState* MetalPipelineCache::Get(MTKDevice* device, const MetalRenderPipelineKey& key, const GpuProgramMetal* vertex,
                                                const GpuProgramMetal* fragment)
{
    // The key must name these very programs; otherwise a pipeline would be stored under another
    // program's serial and handed out for it later.
    if (vertex == nullptr || fragment == nullptr || key.vertexProgram != vertex->Serial() || key.fragmentProgram != fragment->Serial())
        return nullptr;
    auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second;
    // Nothing is stored in these cases, so a later call with the same key can still make the
    // pipeline.
    if (vertex->Function() == nullptr || fragment->Function() == nullptr || key.formatSet >= m_SetList.size())
        return nullptr;
    MTKRenderPipelineState* state = Create(device, key, *vertex, *fragment);
    // A null from a failed creation is stored too: the same key then returns null at once, without
    // another slow attempt or another message.
    m_Pipelines[key] = state;
    return state;
}

MTKRenderPipelineState* MetalPipelineCache::Create(MTKDevice* device, const MetalRenderPipelineKey& key, const GpuProgramMetal& vertexProgram,
                                                   const GpuProgramMetal& fragmentProgram)
{
    // Counts attempts, failed ones included.
    ++m_Creations;
    // A reference into a vector: it holds because nothing in this function adds a format set.
    const MetalRenderPassFormatSet& set = m_SetList[key.formatSet];
    MTKRef<MTKRenderPipelineDescriptor> descriptor = MTKRef<MTKRenderPipelineDescriptor>::Adopt(new MTKRenderPipelineDescriptor());
    descriptor->depthAttachmentPixelFormat = static_cast<MTKPixelFormat>(set.depth);
    descriptor->stencilAttachmentPixelFormat = static_cast<MTKPixelFormat>(set.stencil);
    descriptor->sampleCount = set.sampleCount > 0 ? set.sampleCount : 1;
    const GfxBlendState* blend = key.blend != nullptr ? &key.blend->description : nullptr;
    // Coverage from alpha needs several samples to spread over, so the flag is ignored for
    // single-sampled passes.
    descriptor->alphaToCoverageEnabled = set.sampleCount >= 2 && blend != nullptr && (blend->flags & kBlendAlphaToCoverage) != 0;
    for (uint32_t i = 0; i < set.colorCount && i < kMTKMaxColorAttachments; ++i)
    {
        MTKRenderPipelineColorAttachmentDescriptor& attachment = descriptor->colorAttachments[i];
        attachment.pixelFormat = static_cast<MTKPixelFormat>(set.color[i]);
        // Format 0 is Metal's invalid format, a slot with no image. Without a blend state the
        // attachment keeps the descriptor's defaults.
        if (set.color[i] == 0 || blend == nullptr)
            continue;
        // With separate blending, target 2 uses entry 2; otherwise all targets share entry 0.
        const int entry = (blend->flags & kBlendSeparatePerTarget) != 0 ? int(i) : 0;
        if (IsDefaultBlendEntry(*blend, entry))
            continue;
        if (!MTKPixelFormatIsBlendable(attachment.pixelFormat))
        {
            ConsolePrintf("Metal: Blending not supported for format %d\n", set.color[i]);
            continue;
        }
        // The same fallback from alpha to colour as in IsDefaultBlendEntry; the two must stay in
        // step, or an entry could be judged by values other than those applied here.
        const uint8_t srcAlpha = blend->srcBlendAlpha[entry] == kBlendAlphaSameAsColor ? blend->srcBlend[entry] : blend->srcBlendAlpha[entry];
        const uint8_t dstAlpha = blend->dstBlendAlpha[entry] == kBlendAlphaSameAsColor ? blend->dstBlend[entry] : blend->dstBlendAlpha[entry];
        const uint8_t opAlpha = blend->blendOpAlpha[entry] == kBlendAlphaSameAsColor ? blend->blendOp[entry] : blend->blendOpAlpha[entry];
        attachment.blendingEnabled = true;
        MetalBlendFactor(blend->srcBlend[entry], attachment.sourceRGBBlendFactor);
        MetalBlendFactor(blend->dstBlend[entry], attachment.destinationRGBBlendFactor);
        MetalBlendFactor(srcAlpha, attachment.sourceAlphaBlendFactor);
        MetalBlendFactor(dstAlpha, attachment.destinationAlphaBlendFactor);
        MetalBlendOperation(blend->blendOp[entry], attachment.rgbBlendOperation);
        MetalBlendOperation(opAlpha, attachment.alphaBlendOperation);
        attachment.writeMask = blend->renderTargetWriteMask[entry] & 15;
    }
    descriptor->setVertexFunction(vertexProgram.Function());
    descriptor->setFragmentFunction(fragmentProgram.Function());
    descriptor->label = fragmentProgram.Name();

    // Bits 1 to 5 hold the first vertex buffer slot and bits 6 to 13 the mask of channels. A
    // packed value of 326 gives (326 >> 1) & 31 = 3 for the slot and 326 >> 6 = 5 for the mask,
    // which is channels 0 and 2.
    const uint32_t firstBuffer = (key.packed >> 1) & 31;
    const uint32_t inputMask = (key.packed >> 6) & 0xFF;
    MTKVertexDescriptor* vertex = descriptor->vertexDescriptor();
    bool streamUsed[kDefaultStream + 1] = {};
    // Marks the attribute locations that a channel has filled, so that the pass over the
    // function's inputs below leaves them alone.
    bool named[kMTKMaxVertexAttributes] = {};
    for (int channel = 0; channel < 8; ++channel)
    {
        if ((inputMask & (1u << channel)) == 0)
            continue;
        ChannelInfo element = key.layout != nullptr ? key.layout->channels[channel] : ChannelInfo{0, 0, 0, 0};
        // A channel the pass wants but the mesh lacks, or any channel when there is no layout,
        // becomes four floats read from the default stream.
        if (element.dimension == 0)
            element = ChannelInfo{uint8_t(kDefaultStream), 0, 0, 4};
        const int location = vertexProgram.channelLocations[channel];
        // A channel the vertex program gives no location is skipped, and its stream is not marked
        // as used on its account.
        if (location < 0 || location >= int(kMTKMaxVertexAttributes) || element.stream > kDefaultStream)
            continue;
        named[location] = true;
        vertex->attributes[location].format = MetalVertexFormat(element.format, element.dimension);
        vertex->attributes[location].offset = element.offset;
        // Stream 1 with a first buffer of 3 reads slot 4; the draw has to bind its vertex buffers
        // by the same sum.
        vertex->attributes[location].bufferIndex = firstBuffer + element.stream;
        streamUsed[element.stream] = true;
    }
    // An input the vertex function reads that no channel of the pass names (a pass whose channel list leaves out a
    // coordinate its program reads) reads the default stream, as OpenGL ES reads a disabled attribute's constant:
    // without an attribute the layer cannot make the pipeline (the deferred lights drew nothing).
    std::vector<uint32_t> read;
    if (MTKSpirvInputLocations(vertexProgram.Function()->code().spirv, read))
        for (uint32_t location : read)
            if (location < kMTKMaxVertexAttributes && !named[location])
            {
                vertex->attributes[location].format = kMTKVertexFormatFloat4;
                vertex->attributes[location].offset = 0;
                vertex->attributes[location].bufferIndex = firstBuffer + kDefaultStream;
                streamUsed[kDefaultStream] = true;
            }
    // The mesh strides come from the key, so the same programs drawn with another stride get a
    // pipeline of their own. Streams that no attribute reads get no layout.
    for (uint32_t stream = 0; stream < 4; ++stream)
    {
        if (!streamUsed[stream] || key.strides[stream] == 0)
            continue;
        vertex->layouts[firstBuffer + stream].stride = key.strides[stream];
        vertex->layouts[firstBuffer + stream].stepFunction = kMTKStepFunctionPerVertex;
        vertex->layouts[firstBuffer + stream].stepRate = 1;
    }
    if (streamUsed[kDefaultStream])
    {
        // The device's buffer of four 1.0 floats, read for every vertex.
        vertex->layouts[firstBuffer + kDefaultStream].stride = 16;
        // Metal requires a step rate of 0 with the constant step function.
        vertex->layouts[firstBuffer + kDefaultStream].stepFunction = kMTKStepFunctionConstant;
        vertex->layouts[firstBuffer + kDefaultStream].stepRate = 0;
    }
    MTKError* error = nullptr;
    MTKRenderPipelineState* state = device->newRenderPipelineStateWithDescriptor(descriptor.get(), &error);
    // The error object may be null even on failure, so each of its texts falls back to an empty
    // string.
    if (state == nullptr)
        ConsolePrintf("%s", ("Metal: Error creating pipeline state (" + vertexProgram.Name() + "): " +
                             (error != nullptr ? error->localizedDescription() : "") + "\n" + (error != nullptr ? error->localizedFailureReason() : ""))
                                .c_str());
    return state;
}

// The map holds bare pointers, so the pipelines are released before the entries go. Keys contain
// format set indices, which is why the sets are dropped together with the pipelines; numbering
// then starts from 0 again.
void MetalPipelineCache::Clear()
{
    for (auto& entry : m_Pipelines)
        MTKReleaseAndClear(entry.second);
    m_Pipelines.clear();
    m_Sets.clear();
    m_SetList.clear();
}
