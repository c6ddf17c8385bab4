// GfxDeviceMetal: the programs of a pass and their constants (the value stream written into each stage's blocks,
// the per-draw matrices written at the draw), and the draws: constants into the main scratch buffer, textures,
// vertex streams at the indices after the vertex stage's buffers, one encoder draw per range.
#include <cstring>
#include <string>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKRenderCommandEncoder.h"
#include "Platform/MetalKit/MTKVulkan.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/LayoutVertexDeclarationCache.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/BuiltinShaderValues.h"

namespace
{
// Returns null unless the program is Metal, supported and built for the wanted stage, so a program
// in the wrong slot counts as no program at all. The kind is tested before the cast because the
// cast itself checks nothing.
const GpuProgramMetal* AsMetal(GpuProgram* program, int stage)
{
    if (program == nullptr || program->ProgramKind() != kGpuProgramKindMetal || !program->IsSupported())
        return nullptr;
    const GpuProgramMetal* metal = static_cast<const GpuProgramMetal*>(program);
    return metal->Stage() == stage ? metal : nullptr;
}

// Goes through memcpy, so the address needs no 4-byte alignment.
int32_t ReadI32(const uint8_t* at)
{
    int32_t value;
    memcpy(&value, at, 4);
    return value;
}

// Steps over a loose value block (the stage's values are all in its constant buffer); null when it runs past end.
const uint8_t* SkipValueBlock(const ValueParameterArray& params, const uint8_t* at, const uint8_t* end)
{
    // Each entry is a 4-byte header followed by its values. The low half of the header is an index
    // into params, and 0xFFFF there ends the block. The pointer returned is just past that end
    // mark.
    for (;;)
    {
        if (end - at < 4)
            return nullptr;
        const int32_t header = ReadI32(at);
        at += 4;
        if ((header & 0xFFFF) == 0xFFFF)
            return at;
        const size_t index = size_t(header & 0xFFFF);
        if (index >= params.size())
            return nullptr;
        // The high half is the array count, and 0 is taken as 1. Header 0x00030002 means parameter
        // 2 with 3 elements: 192 bytes if it is a matrix, 12 if it has one column, 48 otherwise,
        // because a vector of two or three columns still fills 16 bytes.
        const int count = (header >> 16) & 0xFFFF;
        const ValueParameter& p = params[index];
        const size_t bytes = (p.IsMatrix() ? 64 : p.columns <= 1 ? 4 : 16) * size_t(count < 1 ? 1 : count);
        // The room left is compared with the size before the pointer moves, so at never passes end
        // and the subtraction stays non-negative.
        if (size_t(end - at) < bytes)
            return nullptr;
        at += bytes;
    }
}

// Quads fall to the default, and DrawBuffers turns them into triangle indices before it draws
// them.
MTKPrimitiveType PrimitiveType(int32_t topology)
{
    switch (topology)
    {
        case kPrimitiveTriangleStrip: return kMTKPrimitiveTypeTriangleStrip;
        case kPrimitiveLines: return kMTKPrimitiveTypeLine;
        case kPrimitiveLineStrip: return kMTKPrimitiveTypeLineStrip;
        case kPrimitivePoints: return kMTKPrimitiveTypePoint;
        default: return kMTKPrimitiveTypeTriangle;
    }
}

// Incomplete primitives are dropped by the integer division: 10 quad vertices give 10 / 4 * 2 = 4
// triangles, and a strip of 5 gives 3. Strips too short for one primitive give 0 instead of a
// negative count.
int PrimitiveCount(int32_t topology, int count)
{
    switch (topology)
    {
        case kPrimitiveTriangleStrip: return count > 2 ? count - 2 : 0;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count > 1 ? count - 1 : 0;
        case kPrimitivePoints: return count;
        case kPrimitiveQuads: return count / 4 * 2;
        default: return count / 3;
    }
}
}

// Makes the programs current, then picks each stage's parameter table, sizes its constant blocks
// and fills them from its value stream. Null paramTables or valueStreams are accepted: without a
// table a stage has no blocks, and without a stream its blocks are left as they are.
void GfxDeviceMetal::SetShadersThreadable(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables,
                                          const uint8_t* const* valueStreams)
{
    const GpuProgramMetal* vertex = AsMetal(programs.programs[kShaderStageVertex], kMetalStageVertex);
    const GpuProgramMetal* fragment = AsMetal(programs.programs[kShaderStageFragment], kMetalStageFragment);
    SetCurrentPrograms(vertex, fragment);
    // The device's own arrays use 0 for vertex and 1 for fragment, while the arrays passed in are
    // indexed by the engine's stage numbers. This maps the first to the second.
    const int engineStages[2] = {kShaderStageVertex, kShaderStageFragment};
    for (int s = 0; s < 2; ++s)
    {
        MetalStageConstants& constants = m_Constants[s];
        // Tables are taken only when both programs are usable. Otherwise both stages end up with
        // no table and no blocks, and the later steps skip a stage whose table is null.
        const GpuProgramParamTable* table = paramTables != nullptr && vertex != nullptr && fragment != nullptr ? paramTables[engineStages[s]] : nullptr;
        m_StageTables[s] = table != nullptr && table->IsValid() ? table : nullptr;
        constants.blocks.resize(m_StageTables[s] != nullptr ? m_StageTables[s]->GetConstantBuffers().size() : 0);
        constants.dirty = true;
        const uint8_t* stream = valueStreams != nullptr ? valueStreams[engineStages[s]] : nullptr;
        // The blocks have to be sized before this, since ApplyStageStream indexes them by the
        // table's buffer numbers.
        if (m_StageTables[s] != nullptr && stream != nullptr)
            ApplyStageStream(s, stream);
    }
}

// Changes values without changing programs: the sheet is written as a stream in the layout
// ApplyStageStream reads, one stage after the other through the same scratch vector, which is why
// it is cleared each time round.
void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet& sheet)
{
    for (int s = 0; s < 2; ++s)
    {
        if (m_StageTables[s] == nullptr)
            continue;
        m_ScratchStream.clear();
        if (m_StageTables[s]->WritePropertySheetStream(sheet, m_ScratchStream))
            ApplyStageStream(s, m_ScratchStream.data(), m_ScratchStream.size());
    }
}

// Any stage other than vertex and fragment is reported as inactive.
bool GfxDeviceMetal::IsShaderActive(int stage) const
{
    return (stage == kShaderStageVertex && m_VertexProgram != nullptr) || (stage == kShaderStageFragment && m_FragmentProgram != nullptr);
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    // Losing one program drops both, along with their tables, since a draw needs the pair.
    // PrepareDraw then returns null until programs are set again.
    if (program == m_VertexProgram || program == m_FragmentProgram)
    {
        SetCurrentPrograms(nullptr, nullptr);
        m_StageTables[0] = m_StageTables[1] = nullptr;
    }
    // A pipeline made of the program goes with it, so no later program at the same address finds it.
    if (program != nullptr && program->ProgramKind() == kGpuProgramKindMetal)
    {
        m_Pipelines.Forget(static_cast<const GpuProgramMetal*>(program));
        // The remembered pipeline may be one of those just forgotten. Left in place, a new
        // pipeline at the same address would compare equal in PrepareDraw and never be set on the
        // encoder.
        m_LastPipeline = nullptr;
    }
    // Comes last because the steps above still use the program.
    GfxDevice::DestroyGpuProgram(program);
}

// Reads a stream in its fixed order: the loose values, one section for each constant buffer in
// table order, then a texture count with its bindings. A section that does not fit ends the
// reading, because the start of the next one is then unknown. The stage's table must be non-null
// and its blocks already sized.
void GfxDeviceMetal::ApplyStageStream(int stage, const uint8_t* stream, size_t length)
{
    const GpuProgramParamTable& table = *m_StageTables[stage];
    MetalStageConstants& constants = m_Constants[stage];
    // A length of 0 means the caller does not know it, and the table's own stream size is used. A
    // negative size counts as 0, so the first read fails cleanly with null.
    const uint8_t* end = stream + (length != 0 ? length : size_t(table.GetStreamSize() > 0 ? table.GetStreamSize() : 0));
    const uint8_t* at = SkipValueBlock(table.GetLooseParams(), stream, end);
    const dynamic_array<ConstantBufferParameter>& buffers = table.GetConstantBuffers();
    for (size_t i = 0; i < buffers.size() && at != nullptr; ++i)
    {
        std::vector<uint8_t>& block = constants.blocks[i];
        // A block is zeroed only when its size changes. One of the right size is not cleared here,
        // so values set earlier stay until something writes over them.
        if (block.size() != size_t(buffers[i].byteSize > 0 ? buffers[i].byteSize : 0))
            block.assign(size_t(buffers[i].byteSize > 0 ? buffers[i].byteSize : 0), 0);
        if (!ApplyMetalConstantBuffer(buffers[i], at, end, block.data(), block.size()))
        {
            ConsolePrintf("Metal: the value stream of constant buffer %d does not fit its %d bytes; the rest is skipped\n", int(i), buffers[i].byteSize);
            at = nullptr;
        }
    }
    // Set even when the stream broke off, since earlier sections may already have changed their
    // blocks.
    constants.dirty = true;
    // A stream that ends after its constants is valid and binds no textures.
    if (at == nullptr || end - at < 4)
        return;
    const int32_t count = ReadI32(at);
    at += 4;
    // Each binding takes 12 bytes, so a count of 3 needs 36 bytes left. The records are read in
    // place, which ties the layout of GfxTextureBinding to the stream's. A zero or negative count
    // binds nothing.
    if (count > 0 && size_t(end - at) >= 12 * size_t(count))
        SetTextures(stage == 0 ? kShaderStageVertex : kShaderStageFragment, count, reinterpret_cast<const GfxTextureBinding*>(at));
}

// Copies the device's current matrices into the stages' blocks. It has to run after the value
// streams, so that these matrices win at their locations, and before SendConstants, which uploads
// whatever the blocks hold at that moment.
void GfxDeviceMetal::WritePerDrawMatrices()
{
    Matrix4x4f inverseWorld;
    bool inverted = false;
    for (int s = 0; s < 2; ++s)
    {
        const GpuProgramParamTable* table = m_StageTables[s];
        if (table == nullptr)
            continue;
        const dynamic_array<ConstantBufferParameter>& buffers = table->GetConstantBuffers();
        for (int slot = 0; slot < 6; ++slot)
        {
            const BuiltinMatrixBinding& binding = table->GetBuiltinMatrix(slot);
            // A negative location or a zero binding marks a matrix the program does not take.
            if (binding.location < 0 || binding.constantBufferBinding == 0)
                continue;
            const Matrix4x4f* matrix = nullptr;
            switch (slot)
            {
                case 0: matrix = &m_WorldMatrix; break;
                // The inverse is computed when first asked for and then kept for the other stage,
                // so a call inverts the world matrix at most once.
                case 1:
                    if (!inverted)
                        InvertMatrix4x4Full(m_WorldMatrix, inverseWorld);
                    inverted = true;
                    matrix = &inverseWorld;
                    break;
                case 2: matrix = &m_Builtins.matrices[kBuiltinMatrixView]; break;
                case 3: matrix = &m_Builtins.matrices[kBuiltinMatrixInverseView]; break;
                case 4: matrix = &m_Builtins.matrices[kBuiltinMatrixProjection]; break;
                default: matrix = &m_Builtins.matrices[kBuiltinMatrixViewProjection]; break;
            }
            // The binding packs two numbers: 0x00020015 is name 21 in the low half and bind index
            // 2 above it. Only the low 16 bits of a buffer's name are compared, and the bind index
            // must match as well.
            const int32_t nameID = binding.constantBufferBinding & 0xFFFF;
            const int32_t bindIndex = binding.constantBufferBinding >> 16;
            // There is no early exit, so each matching block gets the matrix. A block without 64
            // bytes left from the location is passed over, which keeps the copy inside it.
            for (size_t i = 0; i < buffers.size(); ++i)
            {
                std::vector<uint8_t>& block = m_Constants[s].blocks[i];
                if ((buffers[i].nameID & 0xFFFF) != nameID || buffers[i].bindIndex != bindIndex || size_t(binding.location) + 64 > block.size())
                    continue;
                memcpy(block.data() + binding.location, matrix->GetPtr(), 64);
                m_Constants[s].dirty = true;
            }
        }
    }
}

// Copies the blocks into scratch memory where needed and binds them at their indices. False means
// scratch space ran out, and PrepareDrawCall then gives its caller no encoder, so nothing is drawn
// with half the constants bound.
bool GfxDeviceMetal::SendConstants(MTKRenderCommandEncoder* encoder)
{
    // Offsets handed to the encoder must be multiples of the device's limit; 16 is the least used
    // here, so a limit of 4 gives 16 and a limit of 256 gives 256.
    const uint32_t alignment = uint32_t(m_LayerDevice->vulkan().Properties().limits.minUniformBufferOffsetAlignment);
    for (int s = 0; s < 2; ++s)
    {
        const GpuProgramParamTable* table = m_StageTables[s];
        if (table == nullptr)
            continue;
        const dynamic_array<ConstantBufferParameter>& buffers = table->GetConstantBuffers();
        for (size_t i = 0; i < buffers.size(); ++i)
        {
            const std::vector<uint8_t>& block = m_Constants[s].blocks[i];
            if (block.empty() || buffers[i].bindIndex < 0)
                continue;
            // Grown on demand and indexed like the blocks. It is not cut when the programs change,
            // because the byte comparison below decides whether an old entry still serves.
            if (m_SentConstants[s].size() <= i)
                m_SentConstants[s].resize(i + 1);
            MetalSentConstants& sent = m_SentConstants[s][i];
            const int32_t frame = int32_t(GetMetalFrameCounters().current.load(std::memory_order_acquire));
            // An earlier copy is bound again only if it was made in this frame and holds exactly
            // the same bytes. Changed bytes go to a new allocation and never over the old one,
            // which draws already encoded may still read.
            if (sent.allocation.buffer == nullptr || sent.allocation.frame != frame || sent.bytes != block)
            {
                ScratchAllocation allocation;
                void* memory = m_MainScratch.Allocate(block.size(), &allocation, alignment > 16 ? alignment : 16);
                if (memory == nullptr)
                {
                    ConsolePrintf("Metal: no scratch space for %zu bytes of constants; the draw is skipped\n", block.size());
                    return false;
                }
                memcpy(memory, block.data(), block.size());
                // The old allocation is given up only once the new one exists, so a failed
                // allocation leaves the entry as it was.
                ReleaseScratchAllocation(sent.allocation);
                sent.allocation = allocation;
                sent.allocation.frame = frame;
                sent.bytes = block;
            }
            // The buffer is bound on each call even when its bytes were reused, since the index
            // may have held something else since the last draw.
            if (s == 0)
                encoder->setVertexBuffer(sent.allocation.buffer, sent.allocation.offset, uint32_t(buffers[i].bindIndex));
            else
                encoder->setFragmentBuffer(sent.allocation.buffer, sent.allocation.offset, uint32_t(buffers[i].bindIndex));
        }
        m_Constants[s].dirty = false;
    }
    return true;
}

// Once the entries are gone, the next SendConstants finds no allocation and uploads its blocks
// afresh.
void GfxDeviceMetal::ReleaseSentConstants()
{
    for (std::vector<MetalSentConstants>& stage : m_SentConstants)
    {
        for (MetalSentConstants& sent : stage)
            ReleaseScratchAllocation(sent.allocation);
        stage.clear();
    }
}

// Bit n is set when the vertex program reads channel n, so channels 0 and 3 give 9. Without a
// vertex program the mask is 0.
uint32_t GfxDeviceMetal::VertexInputMask() const
{
    uint32_t mask = 0;
    if (m_VertexProgram != nullptr)
        for (int channel = 0; channel < 8; ++channel)
            if (m_VertexProgram->channelLocations[channel] >= 0)
                mask |= 1u << channel;
    return mask;
}

// Gets the encoder ready for a draw: pipeline and state, per-draw matrices, write targets,
// constants, textures and the default vertex stream. Null means the draw must be dropped. On
// success outFirstBuffer holds the index at which BindStreams puts stream 0.
MTKRenderCommandEncoder* GfxDeviceMetal::PrepareDrawCall(const VertexChannelLayout* layout, const VertexStreamSource* streams, int streamCount,
                                                         uint32_t* outFirstBuffer)
{
    uint32_t strides[4] = {};
    // Four streams at most, because the index after them belongs to the default stream: with
    // firstBuffer 3 the streams take 3 to 6 and the default takes 7.
    const int count = streamCount < 0 ? 0 : streamCount > 4 ? 4 : streamCount;
    for (int i = 0; i < count; ++i)
        strides[i] = streams[i].stride;
    uint32_t firstBuffer = 0;
    const MTKRenderPipelineState* pipeline = PrepareDraw(layout, strides, count, VertexInputMask(), &firstBuffer);
    if (pipeline == nullptr)
        return nullptr;
    // Asked for after PrepareDraw, which begins the render pass if one is needed.
    MTKRenderCommandEncoder* encoder = m_Commands.RenderEncoder();
    WritePerDrawMatrices();
    // Before the constants and textures: an index the program reads those at is theirs.
    if (!BindDrawRandomWriteTargets(encoder, *pipeline) || !SendConstants(encoder))
        return nullptr;
    BindStageTextures(encoder);
    // The stream of four 1.0 floats read for channels the mesh lacks (see the pipeline cache).
    encoder->setVertexBuffer(m_DefaultVertexStream, 0, firstBuffer + 4);
    if (outFirstBuffer != nullptr)
        *outFirstBuffer = firstBuffer;
    return encoder;
}

// Binds up to four streams from firstBuffer on. The encoder and firstBuffer must come from the
// same PrepareDrawCall, or the indices will not match the pipeline's.
void GfxDeviceMetal::BindStreams(MTKRenderCommandEncoder* encoder, const VertexStreamSource* streams, int streamCount, uint32_t firstBuffer,
                                 int64_t baseVertex)
{
    const int count = streamCount < 0 ? 0 : streamCount > 4 ? 4 : streamCount;
    for (int i = 0; i < count; ++i)
    {
        const BufferMetal* buffer = static_cast<const BufferMetal*>(streams[i].buffer);
        // A stream without a buffer keeps its index number, so the streams after it do not move
        // down.
        if (buffer == nullptr || buffer->Allocation().buffer == nullptr)
            continue;
        // The base vertex moves the streams' offsets, so the indices are read as they are stored.
        const int64_t offset = int64_t(buffer->Allocation().offset) + baseVertex * int64_t(streams[i].stride);
        // An allocation at offset 256 with base vertex 10 and stride 32 is bound at 256 + 320 =
        // 576. A negative sum would become a huge unsigned offset, hence the clamp to 0.
        encoder->setVertexBuffer(buffer->Allocation().buffer, offset > 0 ? size_t(offset) : 0, firstBuffer + uint32_t(i));
        const_cast<BufferMetal*>(buffer)->MarkUsedThisFrame();
    }
}

// True leaves the new indices in out, which the caller must release once the draw is encoded.
// False leaves nothing to draw from. The index width stays that of the source.
bool GfxDeviceMetal::QuadIndicesAsTriangles(const BufferMetal* indices, bool wideIndices, const DrawBuffersRange& range, ScratchAllocation& out)
{
    // Each four quad indices a, b, c, d become the triangles a b c and a c d, in the main scratch buffer.
    const size_t indexSize = wideIndices ? 4 : 2;
    const size_t quads = size_t(range.indexCount) / 4;
    // Only whole quads are counted: 10 16-bit indices from byte 12 are 2 quads ending at 12 + 16 =
    // 28, and the last two indices are ignored. Those 2 quads become 24 bytes of triangle indices.
    const size_t end = size_t(range.firstIndexByte) + quads * 4 * indexSize;
    const uint8_t* source = indices->Allocation().buffer != nullptr ? indices->Allocation().base : nullptr;
    // The CPU reads the indices through base, so a buffer without one is refused, as is a range
    // that runs past the buffer's size.
    if (quads == 0 || source == nullptr || end > indices->GetDesc().size)
        return false;
    source += indices->Allocation().offset + size_t(range.firstIndexByte);
    uint8_t* memory = static_cast<uint8_t*>(m_MainScratch.Allocate(quads * 6 * indexSize, &out, 16));
    if (memory == nullptr)
        return false;
    // Both triangles start at a and share the edge a c, which keeps the quad's winding.
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (size_t q = 0; q < quads; ++q)
        for (int k = 0; k < 6; ++k)
            memcpy(memory + (q * 6 + size_t(k)) * indexSize, source + (q * 4 + size_t(kOrder[k])) * indexSize, indexSize);
    return true;
}

// Makes indices for quads that have none. The caller must take the index type from wideIndices,
// and on true it owns the allocation in out.
bool GfxDeviceMetal::QuadVerticesAsTriangles(const DrawBuffersRange& range, ScratchAllocation& out, bool& wideIndices)
{
    const uint64_t quads = uint64_t(range.vertexCount) / 4;
    const uint64_t last = uint64_t(range.firstVertex) + quads * 4;
    if (quads == 0)
        return false;
    // last is one past the highest vertex, so 0x10000 still fits 16 bits. One quad from vertex
    // 65532 ends at 65536 and stays narrow; two end at 65540 and need 32-bit indices.
    wideIndices = last > 0x10000;
    const size_t indexSize = wideIndices ? 4 : 2;
    uint8_t* memory = static_cast<uint8_t*>(m_MainScratch.Allocate(size_t(quads) * 6 * indexSize, &out, 16));
    if (memory == nullptr)
        return false;
    static const uint32_t kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (uint64_t q = 0; q < quads; ++q)
        for (int k = 0; k < 6; ++k)
        {
            // The first vertex is added into the indices themselves, so the draw needs no base
            // vertex: the second quad from vertex 100 becomes 104 105 106 104 106 107.
            const uint32_t index = uint32_t(range.firstVertex) + uint32_t(q) * 4 + kOrder[k];
            if (wideIndices)
                memcpy(memory + (q * 6 + uint64_t(k)) * 4, &index, 4);
            else
            {
                const uint16_t narrow = uint16_t(index);
                memcpy(memory + (q * 6 + uint64_t(k)) * 2, &narrow, 2);
            }
        }
    return true;
}

// Prepares the encoder once and then draws each range with the same pipeline, constants and
// textures. A range that cannot be drawn is skipped on its own and the others still go ahead. With
// no index buffer the ranges' vertex fields are used and their base vertex is ignored.
void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                 int rangeCount, VertexDeclaration* declaration, uint32_t)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    uint32_t firstBuffer = 0;
    MTKRenderCommandEncoder* encoder = PrepareDrawCall(&declaration->GetLayout(), streams, streamCount, &firstBuffer);
    if (encoder == nullptr)
        return;
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    // A stride of 4 means 32-bit indices, and any other stride is read as 16-bit.
    const bool wideIndices = indices != nullptr && indices->GetDesc().stride == 4;
    // For indexed ranges with base vertices 0, 0 and 100, the streams are bound for the first and
    // the third.
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& r = ranges[i];
        // The base vertex moves the streams' offsets: a negative one would read before the streams' data (the
        // first form clamped it to 0 and drew other vertices), so the range is refused.
        if (indices != nullptr && r.baseVertex < 0)
        {
            ReportOnce("Metal: draw refused: base vertex " + std::to_string(r.baseVertex) + " is negative, nothing is drawn\n");
            continue;
        }
        // Streams are bound again only when the base vertex changes (the first range always binds).
        if (i == 0 || r.baseVertex != ranges[i - 1].baseVertex || (indices != nullptr && ranges[i - 1].baseVertex < 0))
            BindStreams(encoder, streams, streamCount, firstBuffer, indices != nullptr ? r.baseVertex : 0);
        // Zero instances means an ordinary draw of one. DrawBuffersIndirect therefore filters out
        // a real zero before it calls here.
        const uint32_t instances = r.instanceCount == 0 ? 1u : uint32_t(r.instanceCount);
        const MTKPrimitiveType type = PrimitiveType(r.topology);
        const MTKIndexType indexType = wideIndices ? kMTKIndexTypeUInt32 : kMTKIndexTypeUInt16;
        if (indices != nullptr)
        {
            if (indices->Allocation().buffer == nullptr || r.firstIndexByte < 0 || r.indexCount < 0)
                continue;
            if (r.topology == kPrimitiveQuads)
            {
                // Metal has no quads: the range's indices are drawn as two triangles per quad.
                ScratchAllocation converted;
                if (!QuadIndicesAsTriangles(indices, wideIndices, r, converted))
                    continue;
                // Dividing first drops a partial quad, in step with the conversion: 10 indices
                // give 12, not 15. The base vertex argument is 0 because the stream offsets
                // already carry it.
                encoder->drawIndexedPrimitives(kMTKPrimitiveTypeTriangle, uint32_t(r.indexCount / 4 * 6), indexType, converted.buffer, converted.offset,
                                               instances, 0, uint32_t(r.baseInstance));
                ReleaseScratchAllocation(converted);
            }
            else
                encoder->drawIndexedPrimitives(type, uint32_t(r.indexCount), indexType, indices->Allocation().buffer,
                                               indices->Allocation().offset + size_t(r.firstIndexByte), instances, 0, uint32_t(r.baseInstance));
        }
        else
        {
            if (r.firstVertex < 0 || r.vertexCount < 0)
                continue;
            if (r.topology == kPrimitiveQuads)
            {
                // Without indices a quad is four vertices in a row: drawn from triangle indices made for them.
                ScratchAllocation converted;
                bool wide = false;
                if (!QuadVerticesAsTriangles(r, converted, wide))
                    continue;
                // The index type follows the one the conversion chose for this range, so two
                // ranges of one call may differ.
                encoder->drawIndexedPrimitives(kMTKPrimitiveTypeTriangle, uint32_t(r.vertexCount / 4 * 6), wide ? kMTKIndexTypeUInt32 : kMTKIndexTypeUInt16,
                                               converted.buffer, converted.offset, instances, 0, uint32_t(r.baseInstance));
                ReleaseScratchAllocation(converted);
            }
            else
                encoder->drawPrimitives(type, uint32_t(r.firstVertex), uint32_t(r.vertexCount), instances, uint32_t(r.baseInstance));
        }
        // Skipped ranges never reach the counters. A range of 12 quad indices with 2 instances
        // adds 12 / 4 * 2 * 2 = 12 primitives.
        const int primitives = PrimitiveCount(r.topology, indices != nullptr ? r.indexCount : r.vertexCount) * int(instances);
        GfxDeviceStats::Counters& c = m_Stats.counters;
        ++c.drawCalls;
        c.triangles += primitives;
        c.batchedTriangles += primitives;
        c.vertices += r.vertexCount * int(instances);
        // Tied to the first range, so a call adds one batch at most, however many ranges it has.
        if (i == 0)
            ++c.batches;
    }
    if (indices != nullptr)
        indices->MarkUsedThisFrame();
}

// Draws without vertex buffers. With a null layout, PrepareDraw counts each channel the program
// reads as missing, and such channels are fed from the default stream. The vertex count is tested
// after the preparation, so even an empty draw begins the render pass.
void GfxDeviceMetal::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    MTKRenderCommandEncoder* encoder = PrepareDrawCall(nullptr, nullptr, 0);
    if (encoder == nullptr || vertexCount <= 0)
        return;
    encoder->drawPrimitives(PrimitiveType(topology), 0, uint32_t(vertexCount), instanceCount < 1 ? 1u : uint32_t(instanceCount));
    ++m_Stats.counters.drawCalls;
}

// Copies the argument words out at the time of the call, so the draw that follows is encoded with
// plain counts. On false, out is left untouched and the caller must not draw.
bool GfxDeviceMetal::ReadIndirectArguments(int32_t bufferID, uint32_t offset, uint32_t words, uint32_t* out) const
{
    auto found = m_ComputeBuffers.find(uint32_t(bufferID));
    // ID 0 stands for no buffer and is refused even if the map should hold such a key.
    const BufferMetal* buffer = bufferID != 0 && found != m_ComputeBuffers.end() ? found->second : nullptr;
    // Held in 64 bits so that a large offset cannot wrap round in the test below. In a 64-byte
    // buffer, four words fit at offset 48 but not at 52, and the offset must be a multiple of 4.
    const uint64_t size = buffer != nullptr ? buffer->GetSize() : 0;
    // The arguments are read on the CPU: they must lie inside the buffer's data.
    if (buffer == nullptr || buffer->Allocation().base == nullptr || uint64_t(offset) + 4u * words > size || (offset & 3) != 0)
    {
        ConsolePrintf("Metal: indirect draw refused: %u bytes of arguments at %u do not fit buffer %d (%llu bytes)\n", 4u * words, offset, bufferID,
                      static_cast<unsigned long long>(size));
        return false;
    }
    // The caller's offset counts from the buffer's data, which starts after the counter prefix.
    const uint8_t* data = buffer->Allocation().base + buffer->Allocation().offset + buffer->CounterPrefixBytes() + offset;
    memcpy(out, data, 4u * words);
    return true;
}

// Turns the arguments into a single range for DrawBuffers, so quads, base vertices and counters
// are handled as in a direct draw.
void GfxDeviceMetal::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                                         int topology, int32_t argumentsBufferID, uint32_t argumentsOffset)
{
    if (declaration == nullptr)
        return;
    // Non-indexed: vertex count, instance count, first vertex; indexed: index count, instance count, first index,
    // base vertex.
    uint32_t arguments[4] = {};
    if (!ReadIndirectArguments(argumentsBufferID, argumentsOffset, indexBuffer != nullptr ? 4 : 3, arguments))
        return;
    DrawBuffersRange range;
    range.topology = topology;
    range.instanceCount = int32_t(arguments[1]);
    if (indexBuffer != nullptr)
    {
        range.indexCount = int32_t(arguments[0]);
        // The argument counts indices while the range wants bytes: first index 30 becomes 60 with
        // 16-bit indices and 120 with 32-bit ones.
        range.firstIndexByte = int32_t(arguments[2] * (indexBuffer->GetDesc().stride == 4 ? 4 : 2));
        // The word is taken as signed, so 0xFFFFFFFF is -1, which DrawBuffers refuses.
        range.baseVertex = int32_t(arguments[3]);
    }
    else
    {
        range.vertexCount = int32_t(arguments[0]);
        range.firstVertex = int32_t(arguments[2]);
    }
    // Must be caught here, since DrawBuffers would draw one instance for a count of 0.
    if (range.instanceCount == 0)
        return;
    DrawBuffers(indexBuffer, streams, streamCount, &range, 1, declaration, 0);
}

void GfxDeviceMetal::DrawNullGeometryIndirect(int topology, int32_t argumentsBufferID, uint32_t argumentsOffset)
{
    uint32_t arguments[3] = {};
    // Zero instances end the call before the encoder is prepared. The count is later passed on as
    // it is, without the minimum of one that DrawNullGeometry applies.
    if (!ReadIndirectArguments(argumentsBufferID, argumentsOffset, 3, arguments) || arguments[1] == 0)
        return;
    MTKRenderCommandEncoder* encoder = PrepareDrawCall(nullptr, nullptr, 0);
    if (encoder == nullptr || arguments[0] == 0)
        return;
    encoder->drawPrimitives(PrimitiveType(topology), arguments[2], arguments[0], arguments[1]);
    ++m_Stats.counters.drawCalls;
}

void GfxDeviceMetal::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    SetRandomWriteTarget(index, textureID, 0);
}

void GfxDeviceMetal::SetRandomWriteTargetBuffer(int index, int32_t bufferID)
{
    SetRandomWriteTarget(index, 0, bufferID);
}

// Both IDs are written each time, so giving an index a texture removes its buffer and the other
// way round. Two zeros leave the index empty.
void GfxDeviceMetal::SetRandomWriteTarget(int index, int32_t textureID, int32_t bufferID)
{
    // Indices come from scripts; the device has 8.
    if (unsigned(index) > 7)
    {
        // The unsigned comparison catches negative indices too, as -1 becomes a very large number.
        // The targets stay unchanged.
        VELMO_LOG_WARNING("Random write target index out of bounds");
        return;
    }
    m_RandomWriteTextures[index] = textureID;
    m_RandomWriteBuffers[index] = bufferID;
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    for (int i = 0; i < 8; ++i)
        m_RandomWriteTextures[i] = m_RandomWriteBuffers[i] = 0;
}

bool GfxDeviceMetal::HasActiveRandomWriteTarget() const
{
    for (int i = 0; i < 8; ++i)
        if (m_RandomWriteTextures[i] != 0 || m_RandomWriteBuffers[i] != 0)
            return true;
    return false;
}
