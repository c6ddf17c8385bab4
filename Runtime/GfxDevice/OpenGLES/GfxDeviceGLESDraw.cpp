// GfxDeviceGLES: render targets, viewport and scissor, programs and their parameters, buffers and draws.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/OpenGLES/ComputeGLES.h"
#include "Runtime/GfxDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/OpenGLES/ProgramParametersGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

// Targets, viewport and scissor.

void GfxDeviceGLES::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    FramebufferManagerGLES& manager = GetCurrentFramebufferManager();
    const bool bindNow = (setup.flags & kRenderTargetBindNow) != 0;
    // The comparison is with the pending setup, not with what GL has bound, so asking twice for
    // the same targets costs nothing and counts no change. A bind-now request skips this exit,
    // because it must reach ApplyPending even for an equal setup.
    if (!bindNow && MakeFramebufferKey(setup) == MakeFramebufferKey(manager.PendingSetup()))
        return;
    GfxDevice& api = HasGfxDevice() ? ApiGfxDevice() : *this;
    ++api.GetFrameStats().counters.renderTargetChanges;
    // Usually the targets are only recorded here. BeforeDrawCall and the resolve methods apply
    // them later, so several changes without a draw between them need not each reach GL.
    manager.SetPending(setup);
    if (bindNow)
        manager.ApplyPending();
    // The requested viewport is the whole new target.
    m_State.viewport = manager.RequestedViewport();
}

// Answers from the pending setup, so a target that was set but not yet applied is already
// reported. Without a current context, or with an index outside 0 to colorCount - 1, the result is
// null.
RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    if (m_ContextTable == nullptr || m_ContextTable->current == nullptr)
        return nullptr;
    const RenderTargetSetup& pending = m_ContextTable->current->framebuffers.PendingSetup();
    return index >= 0 && index < pending.colorCount ? pending.color[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    if (m_ContextTable == nullptr || m_ContextTable->current == nullptr)
        return nullptr;
    return m_ContextTable->current->framebuffers.PendingSetup().depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    if (m_ContextTable == nullptr || m_ContextTable->current == nullptr)
        return 0;
    return m_ContextTable->current->framebuffers.PendingSetup().colorCount;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GetCurrentFramebufferManager().SetBackBufferSurfaces(AsGLES(color), AsGLES(depth));
}

void GfxDeviceGLES::SetStereoTarget(int eye)
{
    // GL_BACK_LEFT and GL_BACK_RIGHT: desktop stereo only.
    const GLenum buffer = eye == 0 ? 0x0402 : 0x0403;
    m_GL.SetDrawBuffers(1, &buffer);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    GetCurrentFramebufferManager().DiscardContents(handle);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    // Both handles must be non-null colour surfaces. Each failed check logs a warning and leaves
    // the destination untouched.
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        VELMO_LOG_WARNING("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const TextureRecordGLES* record = FindTextureRecord(destination->textureID);
    // The source must own a renderbuffer and the destination must be a known texture; the record
    // is also needed for the barrier below.
    if (record == nullptr || AsGLES(source)->renderbuffer == 0)
    {
        VELMO_LOG_WARNING("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // A shader's writes into the texture land before the resolve overwrites it.
    IssueBarrierIfStale(record->lastShaderWrite, kBarrierFramebuffer);
    FramebufferManagerGLES& manager = GetCurrentFramebufferManager();
    // Pending targets are applied before the two framebuffers are looked up, so the MakeCurrent at
    // the end returns to the targets last asked for.
    manager.ApplyPending();
    const FramebufferHandleGLES from = manager.GetFramebufferForColorSurface(source);
    const FramebufferHandleGLES to = manager.GetFramebufferForColorSurface(destination);
    m_GL.Resolve(from, 3, to, destination->width, destination->height, 0);
    manager.MakeCurrent(2);
}

// The source handle is ignored: depth is copied from the framebuffer that is current once pending
// targets are applied.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle destination)
{
    if (destination == nullptr || destination->colorSurface)
    {
        VELMO_LOG_WARNING("RenderTexture: Resolving depth into a surface that is not a depth surface.");
        return;
    }
    // The copy is a framebuffer blit, so on a context without that feature the call does nothing
    // and logs nothing.
    if (!GraphicsCapsInstance().gles.hasBlitFramebuffer)
        return;
    if (const TextureRecordGLES* record = FindTextureRecord(destination->textureID))
        IssueBarrierIfStale(record->lastShaderWrite, kBarrierFramebuffer);
    FramebufferManagerGLES& manager = GetCurrentFramebufferManager();
    manager.ApplyPending();
    // Must follow ApplyPending, otherwise depth would come from the targets of an earlier setup.
    const FramebufferHandleGLES from = manager.CurrentFramebuffer();
    const FramebufferHandleGLES to = manager.GetFramebufferForDepthSurface(destination);
    // One rectangle serves as source and destination, so the copy is unscaled and covers the
    // destination's size from the origin.
    const GLRectInt rect{0, 0, destination->width, destination->height};
    m_GL.BlitFramebuffer(from, 3, to, to, rect, rect, 1);
    manager.MakeCurrent(2);
}

// The rectangle is kept in m_State for GetViewport and also handed to the framebuffer manager.
// SetRenderTargetsImpl replaces the kept one, so a custom viewport has to be set after the
// targets.
void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_State.viewport = rect;
    GetCurrentFramebufferManager().SetViewport(rect);
}

RectInt GfxDeviceGLES::GetViewport() const
{
    return m_State.viewport;
}

// Setting a rectangle also turns the scissor test on; no separate enable call is needed.
void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    m_State.scissor = rect;
    m_State.scissorEnabled = true;
    m_GL.Enable(kGLEnableScissorTest);
    GetCurrentFramebufferManager().SetScissor(rect);
}

// Only the test is switched off. The rectangle stays stored, and GetScissorRect still returns it.
void GfxDeviceGLES::DisableScissor()
{
    m_State.scissorEnabled = false;
    m_GL.Disable(kGLEnableScissorTest);
}

RectInt GfxDeviceGLES::GetScissorRect() const
{
    return m_State.scissor;
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    GetCurrentFramebufferManager().Clear(clearFlags, rgba, depth, int(stencil));
}

// Programs and their parameters.

void GfxDeviceGLES::SetShadersThreadable(const GfxShaderPrograms& programs, const GpuProgramParamTable* const* paramTables,
                                         const uint8_t* const* valueStreams)
{
    // One linked GL program covers every stage; it sits in the vertex slot.
    // A program another back end (or none) made is not ours to bind: it is refused before the cast.
    GpuProgram* given = programs.programs[kShaderStageVertex];
    GlslGpuProgramGLES* program = given != nullptr && given->ProgramKind() == kGlslProgramKindGLES ? static_cast<GlslGpuProgramGLES*>(given) : nullptr;
    const GpuProgramParamTable* table = paramTables != nullptr ? paramTables[kShaderStageVertex] : nullptr;
    // A new program holds none of the current matrices, so the next BeforeDrawCall has to write
    // all six slots, even if no matrix has changed since the last draw.
    m_State.dirty = true;
    if (program != nullptr)
    {
        m_State.program = program;
        m_State.paramTable = table;
        // Values are applied only when both the table and its stream are given. Without them the
        // program is still selected and the matrices are still resolved below.
        if (table != nullptr && valueStreams != nullptr && valueStreams[kShaderStageVertex] != nullptr)
            ApplyProgramParameters(*this, *program, *table, valueStreams[kShaderStageVertex]);
    }
    else
    {
        // Program and table are cleared together, so draws and property updates that test them
        // skip the parameter work.
        m_State.program = nullptr;
        m_State.paramTable = nullptr;
    }
    for (int slot = 0; slot < 6; ++slot)
    {
        // Each slot is reset first, so a matrix the new program lacks does not keep the location
        // of the previous program.
        m_BuiltinMatrices[slot] = BuiltinMatrixSlotGLES();
        if (m_State.paramTable == nullptr)
            continue;
        const BuiltinMatrixBinding& binding = m_State.paramTable->GetBuiltinMatrix(slot);
        // Points into the parameter table, not at a copy, so the table has to live as long as
        // these slots are in use.
        m_BuiltinMatrices[slot].entry = &binding;
        m_BuiltinMatrices[slot].present = binding.location >= 0;
        // A zero here means the matrix is a plain uniform, and the slot is left without a constant
        // buffer.
        if (!m_BuiltinMatrices[slot].present || binding.constantBufferBinding == 0)
            continue;
        // The value packs the name id in the low 16 bits and the bind index above them: 0x00030012
        // means name id 0x12 at index 3. Both halves must match a constant buffer of the table.
        const int32_t nameID = binding.constantBufferBinding & 0xFFFF;
        for (const ConstantBufferParameter& cb : m_State.paramTable->GetConstantBuffers())
            if ((cb.nameID & 0xFFFF) == nameID && cb.bindIndex == (binding.constantBufferBinding >> 16))
            {
                m_ConstantBuffers->FindOrCreate(cb.nameID, uint32_t(cb.byteSize), nullptr);
                // The stored slot is what sends WriteBuiltinMatrix to the constant buffer instead
                // of a uniform call.
                m_BuiltinMatrices[slot].constantBufferSlot = m_ConstantBuffers->SetBindingPoint(cb.nameID, cb.bindIndex, uint32_t(cb.byteSize));
            }
    }
}

// Applies a property sheet to the program already selected, so it has to come after
// SetShadersThreadable. An empty sheet, or no program or table, makes it a no-op.
void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& sheet)
{
    if (sheet.GetPropertyCount() == 0 || m_State.program == nullptr || m_State.paramTable == nullptr)
        return;
    // The scratch stream is a member reused between calls to save allocations; clearing it keeps
    // values of the last sheet out of this one.
    m_ScratchStream.clear_elements();
    if (!m_State.paramTable->WritePropertySheetStream(sheet, m_ScratchStream))
        return;
    ApplyProgramParameters(*this, *m_State.program, *m_State.paramTable, m_ScratchStream.data());
}

// One program object holds all stages, so the answer comes from its stage slots. With no program,
// or a stage not listed here, it is false.
bool GfxDeviceGLES::IsShaderActive(int stage) const
{
    if (m_State.program == nullptr)
        return false;
    switch (stage)
    {
        case kShaderStageVertex: return m_State.program->HasStage(kGlslSlotVertex);
        case kShaderStageFragment: return m_State.program->HasStage(kGlslSlotFragment);
        case kShaderStageGeometry: return m_State.program->HasStage(kGlslSlotGeometry);
        case kShaderStageHull: return m_State.program->HasStage(kGlslSlotHull);
        case kShaderStageDomain: return m_State.program->HasStage(kGlslSlotDomain);
        default: return false;
    }
}

void GfxDeviceGLES::DestroySubProgram(SubProgram*)
{
    // Sub-programs belong to the shader runtime, which frees its own records.
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // The selected program is forgotten before it is destroyed. The matrix slots go too, since
    // they point into its parameter table and the next draw would write through them.
    if (program == m_State.program)
    {
        m_State.program = nullptr;
        m_State.paramTable = nullptr;
        for (BuiltinMatrixSlotGLES& slot : m_BuiltinMatrices)
            slot = BuiltinMatrixSlotGLES();
    }
    GfxDevice::DestroyGpuProgram(program);
}

// Writes the data from offset 0 of the buffer with this id, creating it if needed. The GL upload
// waits for UploadAndBind in BeforeDrawCall.
void GfxDeviceGLES::UpdateConstantBuffer(int32_t id, int size, const void* data)
{
    if (size <= 0 || data == nullptr)
        return;
    const int index = m_ConstantBuffers->FindOrCreate(id, uint32_t(size), nullptr);
    m_ConstantBuffers->WriteValue(index, 0, data, uint32_t(size));
}

void GfxDeviceGLES::RegisterConstantBuffer(int32_t id, int size)
{
    if (size > 0 && m_ConstantBuffers != nullptr)
        m_ConstantBuffers->FindOrCreate(id, uint32_t(size), nullptr);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    // The dirty flag is what makes BeforeDrawCall write the world matrix and its inverse again.
    m_State.dirty = true;
}

// Sends one matrix where SetShadersThreadable found the program wants it. Slots 0 to 5 are world,
// inverse world, view, inverse view, projection and view-projection.
void GfxDeviceGLES::WriteBuiltinMatrix(int slot, const Matrix4x4f& matrix)
{
    const BuiltinMatrixSlotGLES& s = m_BuiltinMatrices[slot];
    if (!s.present || s.entry == nullptr)
        return;
    if (s.constantBufferSlot >= 0)
    {
        // For a constant buffer the location is a byte offset inside it, and 64 bytes are the
        // matrix's 16 floats.
        m_ConstantBuffers->WriteValue(s.constantBufferSlot, uint32_t(s.entry->location), matrix.GetPtr(), 64);
        return;
    }
    // A flagged entry is declared as an array of four vec4, which glUniformMatrix4fv cannot set;
    // the same 16 floats go up as four vectors.
    if (s.entry->flag)
        m_GL.gl.glUniform4fv(s.entry->location, 4, matrix.GetPtr());
    else
        m_GL.gl.glUniformMatrix4fv(s.entry->location, 1, GL_FALSE, matrix.GetPtr());
}

// Brings GL in line with the recorded state just before a draw: targets, matrices, constant
// buffers, random-write targets, then barriers. Code that draws has to call it after its last
// state change.
void GfxDeviceGLES::BeforeDrawCall()
{
    GetCurrentFramebufferManager().ApplyPending();
    GetWorldViewMatrix();
    const Matrix4x4f& world = m_WorldMatrix;
    if (m_State.program != nullptr)
    {
        // The world matrix and its inverse depend on the dirty flag alone, so the inversion is
        // skipped while object and program stay the same.
        if (m_State.dirty)
        {
            WriteBuiltinMatrix(0, world);
            Matrix4x4f inverse;
            InvertMatrix4x4Full(world, inverse);
            WriteBuiltinMatrix(1, inverse);
        }
        // The camera matrices are also rewritten when the change mask is set, which can happen
        // with the same program and object.
        if (m_MatrixChangeMask != 0 || m_State.dirty)
        {
            WriteBuiltinMatrix(2, m_Builtins.matrices[kBuiltinMatrixView]);
            WriteBuiltinMatrix(3, m_Builtins.matrices[kBuiltinMatrixInverseView]);
            WriteBuiltinMatrix(4, m_Builtins.matrices[kBuiltinMatrixProjection]);
            WriteBuiltinMatrix(5, m_Builtins.matrices[kBuiltinMatrixViewProjection]);
        }
    }
    // Both marks are cleared even when no program is bound. Nothing is lost, because selecting a
    // program sets dirty again.
    m_MatrixChangeMask = 0;
    m_State.dirty = false;
    // Has to follow the matrix writes, which may have landed in constant buffers; uploading
    // earlier would draw with the previous matrices.
    m_ConstantBuffers->UploadAndBind();
    if (GraphicsCapsInstance().HasRandomWriteTargets() && m_GL.gl.glBindImageTexture != nullptr)
    {
        for (int i = 0; i <= m_State.randomWriteCount && i < 8; ++i)
        {
            // A texture in a slot wins over a buffer. A buffer in slot i is bound at the index of
            // the program's i-th buffer parameter, and is skipped if the program has no such
            // parameter.
            if (m_State.randomWriteTexture[i] != 0)
                BindImageTarget(m_State.randomWriteTexture[i], i);
            else if (m_State.randomWriteBuffer[i] != 0 && m_State.paramTable != nullptr && size_t(i) < m_State.paramTable->GetBufferParams().size())
                BindComputeBuffer(m_State.randomWriteBuffer[i], m_State.paramTable->GetBufferParams()[size_t(i)].bindIndex, true);
        }
    }
    // Comes last so that bits raised earlier, such as the command bit from
    // PrepareIndirectArguments, are issued before the draw.
    FlushPendingBarriers();
}

// Buffers.

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t)
{
    BufferGLES* buffer = VELMO_NEW(BufferGLES, kMemGfxDevice)(DataBufferPoolGLES::Instance(), m_ComputeBuffers, desc, initialData);
    LinkBuffer(buffer);
    return buffer;
}

// Replaces the whole contents: data must hold at least GetSize() bytes. Null data or a null buffer
// does nothing.
void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    BufferGLES* b = static_cast<BufferGLES*>(buffer);
    if (b == nullptr || data == nullptr)
        return;
    b->EnsureStorage(b->GetSize());
    if (b->Storage() != nullptr)
        b->Storage()->Upload(0, b->GetSize(), data);
}

// Hands out memory for a range, either mapped GL storage or a CPU copy, and remembers the range
// for EndBufferWrite. There is one record per buffer, so a second begin before the end replaces
// the first range. Null means that nothing may be written.
void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    const uint64_t total = buffer->GetSize();
    // Size 0 asks for the rest of the buffer: offset 256 of 1024 bytes gives 768.
    if (size == 0 && offset <= total)
        size = size_t(total - offset);
    // Offsets and sizes come from callers' counts: nothing past the buffer is handed out.
    if (offset > total || size > total - offset)
        return nullptr;
    PendingBufferWrite& write = m_BufferWrites[buffer];
    write.offset = offset;
    write.size = size;
    write.mapped = false;
    // Dynamic buffers are rewritten whole: their old contents are dropped. Stream buffers are filled
    // range after range the GPU is not reading; a write from the start takes storage the GPU is done with.
    BufferGLES* b = static_cast<BufferGLES*>(buffer);
    const uint32_t kind = buffer->GetDesc().usage;
    if (GraphicsCapsInstance().gles.hasMapBufferRange && (kind == 1 || kind == 2) && size > 0)
    {
        // Unsynchronized mapping makes GL skip waiting for earlier draws, so the range must not be
        // one the GPU still reads. With explicit flushing, written bytes count only once
        // EndBufferWrite flushes them.
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        if (kind == 1)
            access |= GL_MAP_INVALIDATE_BUFFER_BIT;
        // A stream write at a later offset keeps the present storage, so ranges filled earlier
        // stay valid for the draws that use them.
        if (kind == 1 || offset == 0 || b->Storage() == nullptr)
            b->EnsureStorage(total);
        if (b->Storage() != nullptr)
            if (void* mapped = b->Storage()->Map(offset, size, access))
            {
                write.mapped = true;
                return mapped;
            }
    }
    // Also reached when mapping fails. The copy spans the whole buffer, so a byte has the same
    // offset in the copy as in the GL storage; it grows when too small and is not shrunk.
    if (write.copy.size() < total)
        write.copy.resize(size_t(total));
    return write.copy.data() + offset;
}

// Finishes the write begun for this buffer; without a matching begin it does nothing. It has to
// run before a draw reads the range.
void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    auto found = m_BufferWrites.find(buffer);
    if (found == m_BufferWrites.end())
        return;
    PendingBufferWrite& write = found->second;
    BufferGLES* b = static_cast<BufferGLES*>(buffer);
    // Clamped to the range handed out, so a larger count cannot flush or upload bytes beyond it.
    const size_t bytes = bytesWritten < write.size ? bytesWritten : write.size;
    if (write.mapped)
    {
        // The flush offset counts from the start of the mapped range, not of the buffer, hence 0
        // even when the write began further in.
        if (bytes > 0)
            b->Storage()->FlushMapped(0, bytes);
        b->Storage()->Unmap();
        write.mapped = false;
        return;
    }
    if (bytes > 0)
    {
        // A write from the start of a dynamic or stream buffer takes storage the GPU is not reading.
        if (write.offset == 0 && b->StorageUsage() != 0)
            b->EnsureStorage(b->GetSize());
        if (b->Storage() != nullptr)
            b->Storage()->Upload(write.offset, bytes, write.copy.data() + write.offset);
    }
    // Usage 0 buffers drop the record and its CPU copy at once. Other usages keep both, so the
    // next write can reuse the memory.
    if (b->StorageUsage() == 0)
        m_BufferWrites.erase(found);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Records are keyed by address, so one left behind could be taken for that of a later buffer
    // at the same address.
    m_BufferWrites.erase(buffer);
    // A counter slot never names a buffer that is gone.
    if (ComputeBufferRecordGLES* record = static_cast<BufferGLES*>(buffer)->ComputeRecord(); record != nullptr && record->counterSlot >= 0)
        m_CounterSlots[record->counterSlot] = nullptr;
    // Its texture-buffer view goes with it.
    if (ComputeBufferRecordGLES* record = static_cast<BufferGLES*>(buffer)->ComputeRecord(); record != nullptr && record->texture != 0)
        DeleteTexture(int32_t(record->texture));
    UnlinkBuffer(buffer);
    VELMO_DELETE(static_cast<BufferGLES*>(buffer), kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    const bool twoMode = GraphicsCapsInstance().gles.requiresBufferModeTwo;
    return VELMO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, twoMode ? 2 : 1, twoMode ? 0x100000u : 0u, twoMode ? 0x10000u : 0u);
}

// Draws.

namespace
{
// GL name of the buffer's current storage, or 0 for a null buffer or one without storage.
// EnsureStorage may switch storage, so the name is fetched for each draw and not kept.
uint32_t StorageName(const GfxBuffer* buffer)
{
    const BufferGLES* b = static_cast<const BufferGLES*>(buffer);
    return b != nullptr && b->Storage() != nullptr ? b->Storage()->GetBuffer() : 0;
}

// Tells the storage that a draw has used it, which matters to writes that must avoid storage the
// GPU is still reading. Null buffers and buffers without storage are ignored.
void MarkUsed(const GfxBuffer* buffer)
{
    const BufferGLES* b = static_cast<const BufferGLES*>(buffer);
    if (b != nullptr && b->Storage() != nullptr)
        b->Storage()->MarkUsedByGPU();
}
}

// Skips the attribute setup when the last one made here is still in force. Declarations are
// compared by address and streams byte by byte, so another GL buffer name or stride is enough to
// bind again.
void GfxDeviceGLES::BindVertexInput(uint32_t channelMask, const VertexDeclaration& declaration, const VertexStreamGLES* streams, uint32_t firstVertex,
                                    uint32_t streamCount, uint32_t vertexCount)
{
    BoundVertexInput& b = m_BoundInput;
    // The bound program's attribute locations decide which attribute each channel feeds.
    const uint32_t programMask = m_State.program != nullptr ? m_State.program->AttributeMask() : 0xFFFFFFFFu;
    // The generation test comes first: if attributes were changed elsewhere since, the saved
    // description no longer tells what GL holds.
    if (b.generation == m_GL.AttributeGeneration() && b.declaration == &declaration && b.channelMask == channelMask && b.programMask == programMask &&
        b.firstVertex == firstVertex && b.streamCount == streamCount && std::memcmp(b.streams, streams, sizeof(VertexStreamGLES) * streamCount) == 0)
        return;
    BindVertexAttributesGLES(m_GL, channelMask, declaration, streams, firstVertex, streamCount, vertexCount, nullptr, programMask);
    b.declaration = &declaration;
    b.channelMask = channelMask;
    b.programMask = programMask;
    b.firstVertex = firstVertex;
    b.streamCount = streamCount;
    std::memcpy(b.streams, streams, sizeof(VertexStreamGLES) * streamCount);
    // Read after the bind, so that the saved value takes in any change the bind itself made to the
    // generation.
    b.generation = m_GL.AttributeGeneration();
}

// Draws several ranges from one set of buffers. State is applied once by BeforeDrawCall; the loop
// then issues one draw per range, and the buffers are marked as used after the last one.
void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                int rangeCount, VertexDeclaration* declaration, uint32_t channelMask)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    enum { kMaxStreams = 8 };
    VertexStreamGLES glStreams[kMaxStreams] = {};
    // Clamped to the fixed array: -1 gives 0 streams and 12 gives 8.
    const int count = streamCount < 0 ? 0 : (streamCount > kMaxStreams ? kMaxStreams : streamCount);
    for (int i = 0; i < count; ++i)
        glStreams[i] = VertexStreamGLES{StorageName(streams[i].buffer), streams[i].stride};
    // The attribute setup is shared by the ranges, so it is given the largest vertex count among
    // them.
    uint32_t maxVertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
        if (uint32_t(ranges[i].vertexCount) > maxVertexCount)
            maxVertexCount = uint32_t(ranges[i].vertexCount);
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const bool baseVertexDraws = caps.gles.hasDrawBaseVertex;
    // With base-vertex draws one binding from vertex 0 serves all ranges, and each draw passes its
    // own base.
    if (baseVertexDraws)
        BindVertexInput(channelMask, *declaration, glStreams, 0, uint32_t(count), maxVertexCount);
    BeforeDrawCall();
    // Starts at -1 so that a first range with base 0 still binds its attributes.
    int32_t boundBase = -1;
    const uint32_t indexName = StorageName(indexBuffer);
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& r = ranges[i];
        int32_t baseVertex = r.baseVertex;
        if (!baseVertexDraws)
        {
            // Without base-vertex draws the attributes themselves start at the base vertex. Ranges
            // with bases 0, 0 and 100 bind twice, at 0 and at 100.
            if (r.baseVertex != boundBase)
            {
                BindVertexInput(channelMask, *declaration, glStreams, uint32_t(r.baseVertex), uint32_t(count), maxVertexCount);
                boundBase = r.baseVertex;
            }
            // The base is already in the attribute offsets; passing it on as well would apply it
            // twice.
            baseVertex = 0;
        }
        if (m_State.program != nullptr && m_State.program->HasStage(kGlslSlotGeometry) && m_State.program->GeometryInputTopology() != r.topology)
            LogMessageOnce("The given primitive topology does not match with the topology expected by the geometry shader", kLogModeError);
        // An instance count of 0 stands for an ordinary single draw.
        const int instances = r.instanceCount == 0 ? 1 : r.instanceCount;
        if (indexBuffer != nullptr)
        {
            m_GL.BindIndexBuffer(indexName);
            m_GL.DrawElements(r.topology, uintptr_t(r.firstIndexByte), r.indexCount, baseVertex, instances);
        }
        else
            m_GL.DrawArrays(r.topology, r.firstVertex, r.vertexCount, instances);
        // Counted from indices when there is an index buffer, otherwise from vertices. Totals are
        // multiplied by instances: 24 vertices in 3 instances add 72.
        const int primitives = PrimitiveCountForMode(r.topology, indexBuffer != nullptr ? r.indexCount : r.vertexCount);
        GfxDeviceStats::Counters& c = m_Stats.counters;
        ++c.drawCalls;
        c.triangles += primitives * instances;
        c.batchedTriangles += primitives * instances;
        c.vertices += r.vertexCount * instances;
        // All ranges of one call make up a single batch, while drawCalls rises for each of them.
        if (i == 0)
            ++c.batches;
    }
    MarkUsed(indexBuffer);
    for (int i = 0; i < count; ++i)
        MarkUsed(streams[i].buffer);
    m_ConstantBuffers->MarkUsed();
    AfterDrawCall();
}

// Draws without binding vertex buffers; the shader is expected to make its vertices from the
// vertex index.
void GfxDeviceGLES::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    m_GL.DrawArrays(topology, 0, vertexCount, instanceCount == 0 ? 1 : instanceCount);
}

void GfxDeviceGLES::DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex)
{
    if (indexBuffer == nullptr)
        return;
    BeforeDrawCall();
    m_GL.BindIndexBuffer(StorageName(indexBuffer));
    // Indices are 16-bit here, so the first index becomes a byte offset by doubling: index 30
    // starts at byte 60.
    m_GL.DrawElements(topology, uintptr_t(firstIndex) * 2, indexCount, 0, instanceCount == 0 ? 1 : instanceCount);
    MarkUsed(indexBuffer);
}

// Checks the argument buffer and readies it for an indirect draw, returning its GL name, or 0 to
// make the caller skip the draw. Call it before BeforeDrawCall, which issues the barrier requested
// here.
uint32_t GfxDeviceGLES::PrepareIndirectArguments(int32_t argumentsBufferID, uint32_t argumentsOffset, uint32_t argumentsSize)
{
    auto found = m_ComputeBuffers.find(uint32_t(argumentsBufferID));
    if (argumentsBufferID == 0 || found == m_ComputeBuffers.end() || m_GL.gl.glDrawArraysIndirect == nullptr)
        return 0;
    BufferGLES* buffer = found->second->buffer;
    // The sum is made in 64 bits so that a large offset cannot wrap past the size test. GL also
    // needs the offset to be a multiple of 4: in a 64-byte buffer, offset 48 with 16 bytes fits,
    // but 52 does not.
    if (buffer->Storage() == nullptr || uint64_t(argumentsOffset) + argumentsSize > buffer->GetSize() || (argumentsOffset & 3) != 0)
    {
        VELMO_LOG_ERROR_FORMAT("Indirect draw refused: arguments at %u do not fit a buffer of %llu bytes", argumentsOffset,
                               (unsigned long long)buffer->GetSize());
        return 0;
    }
    // Arguments a shader wrote are read by the command stage: its barrier may be issued.
    if (found->second->lastShaderWrite > m_State.barrierSerial[kBarrierCommand])
        m_State.pendingBarriers |= BarrierBitGLES(kBarrierCommand);
    m_State.barrierFilter = kBarrierFilterIndirect;
    buffer->Storage()->MarkUsedByGPU();
    return buffer->Storage()->GetBuffer();
}

void GfxDeviceGLES::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, VertexDeclaration* declaration,
                                        int topology, int32_t argumentsBufferID, uint32_t argumentsOffset)
{
    if (declaration == nullptr)
        return;
    // Indexed arguments are five 32-bit values, 20 bytes; non-indexed ones are four, 16 bytes.
    // This runs before any binding, so a refused draw changes no attributes.
    const uint32_t arguments = PrepareIndirectArguments(argumentsBufferID, argumentsOffset, indexBuffer != nullptr ? 20 : 16);
    if (arguments == 0)
        return;
    enum { kMaxStreams = 8 };
    VertexStreamGLES glStreams[kMaxStreams] = {};
    const int count = streamCount < 0 ? 0 : (streamCount > kMaxStreams ? kMaxStreams : streamCount);
    for (int i = 0; i < count; ++i)
        glStreams[i] = VertexStreamGLES{StorageName(streams[i].buffer), streams[i].stride};
    // The vertex count lies in GPU memory and is unknown here, so 0 is passed for it. The channels
    // are those of the declaration's own layout.
    BindVertexAttributesGLES(m_GL, declaration->GetLayout().GetChannelMask(), *declaration, glStreams, 0, uint32_t(count), 0, nullptr,
                             m_State.program != nullptr ? m_State.program->AttributeMask() : 0xFFFFFFFFu);
    BeforeDrawCall();
    if (indexBuffer != nullptr)
    {
        m_GL.BindIndexBuffer(StorageName(indexBuffer));
        m_GL.DrawElementsIndirect(topology, arguments, argumentsOffset);
        MarkUsed(indexBuffer);
    }
    else
        m_GL.DrawArraysIndirect(topology, arguments, argumentsOffset);
    for (int i = 0; i < count; ++i)
        MarkUsed(streams[i].buffer);
    ++m_Stats.counters.drawCalls;
}

// The vertex-buffer-free counterpart of DrawBuffersIndirect, always with the 16-byte argument
// form.
void GfxDeviceGLES::DrawNullGeometryIndirect(int topology, int32_t argumentsBufferID, uint32_t argumentsOffset)
{
    const uint32_t arguments = PrepareIndirectArguments(argumentsBufferID, argumentsOffset, 16);
    if (arguments == 0)
        return;
    BeforeDrawCall();
    m_GL.DrawArraysIndirect(topology, arguments, argumentsOffset);
}

// Needs an index buffer and returns without one, before the arguments are looked at. The arguments
// take the 20-byte indexed form.
void GfxDeviceGLES::DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, int32_t argumentsBufferID, uint32_t argumentsOffset)
{
    if (indexBuffer == nullptr)
        return;
    const uint32_t arguments = PrepareIndirectArguments(argumentsBufferID, argumentsOffset, 20);
    if (arguments == 0)
        return;
    BeforeDrawCall();
    m_GL.BindIndexBuffer(StorageName(indexBuffer));
    m_GL.DrawElementsIndirect(topology, arguments, argumentsOffset);
    MarkUsed(indexBuffer);
}
