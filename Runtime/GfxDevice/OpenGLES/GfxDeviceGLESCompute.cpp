// GfxDeviceGLES: compute programs and dispatch, compute-buffer data, random-write targets and the
// memory barriers between shader writes and later reads.
#include <climits>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/OpenGLES/ComputeGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// The kind is an index here and the value is the single bit given to glMemoryBarrier. The values
// are not simply 1 << kind: kind 3 gives 0x8, but kind 4 gives 0x20. Code that needs a bit must go
// through this table, and the barrierSerial array is indexed by the same kinds.
const uint32_t kBarrierBits[kBarrierKindCount] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};

bool HasCompute()
{
    return (GraphicsCapsInstance().shaderCaps & kShaderCapsCompute) != 0;
}
}

// An out-of-range kind gives 0, so or-ing the result into pendingBarriers changes nothing.
uint32_t BarrierBitGLES(int kind)
{
    return kind >= 0 && kind < kBarrierKindCount ? kBarrierBits[kind] : 0;
}

// Binding code only queues bits in pendingBarriers; this turns them into one glMemoryBarrier call
// just before the GPU work that needs them. A resource stores a write serial, and a kind is stale
// for it while that serial is greater than barrierSerial[kind]. Example: at counter 5 a bound
// write gets serial 6; a flush stamps the issued kinds with 5 and moves the counter to 6, so a
// later read sees 6 > 5 and queues a barrier.
void GfxDeviceGLES::FlushPendingBarriers()
{
    if (m_State.pendingBarriers == 0)
        return;
    // The filter narrows what is issued now to the kinds the coming work cares about.
    const uint32_t issue = m_State.pendingBarriers & m_State.barrierFilter;
    if (issue != 0 && m_GL.gl.glMemoryBarrier != nullptr)
    {
        m_GL.gl.glMemoryBarrier(issue);
        ++m_BarriersIssued;
    }
    // Only issued kinds are stamped; for the others, earlier writes must go on comparing as stale.
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if ((issue & kBarrierBits[kind]) != 0)
            m_State.barrierSerial[kind] = m_State.barrierCounter;
    // Bits held back by the filter stay queued for a later flush.
    m_State.pendingBarriers &= ~issue;
    // The counter moves after the stamping, so a write recorded from now on gets a serial above
    // the stamps just made.
    ++m_State.barrierCounter;
    m_State.barrierFilter = kBarrierFilterDefault;
}

// This is the immediate counterpart of FlushPendingBarriers, for copies and CPU reads that happen
// right away and cannot wait for the next dispatch. It ignores barrierFilter and handles one kind.
void GfxDeviceGLES::IssueBarrierIfStale(uint64_t writeSerial, int kind)
{
    if (kind < 0 || kind >= kBarrierKindCount || writeSerial <= m_State.barrierSerial[kind] || m_GL.gl.glMemoryBarrier == nullptr)
        return;
    m_GL.gl.glMemoryBarrier(kBarrierBits[kind]);
    m_State.barrierSerial[kind] = m_State.barrierCounter++;
    // A queued request for the same kind is now satisfied, so the next flush need not repeat it.
    m_State.pendingBarriers &= ~kBarrierBits[kind];
    ++m_BarriersIssued;
}

void GfxDeviceGLES::CopyCounter(uint32_t from, uint32_t fromOffset, uint32_t to, uint32_t toOffset)
{
    m_GL.CopyBufferSubData(from, to, ptrdiff_t(fromOffset), ptrdiff_t(toOffset), 4);
}

// While bound, counters live in one shared 1024-byte buffer, split into 256 slots of 4 bytes;
// otherwise the value rests in the buffer's own counter storage. Binding moves the value into the
// slot for the given offset and first evicts another holder. m_CounterSlots[slot] and
// record.counterSlot must stay in step, because the other counter methods use counterSlot to find
// the current value.
void GfxDeviceGLES::BindCounter(ComputeBufferRecordGLES& record, int binding, int offset)
{
    DataBufferGLES* own = record.buffer->CounterStorage();
    // The offset must name a whole slot: 8 gives slot 2 and 1020 gives slot 255, the last one,
    // while 6 and 1024 are refused.
    if (own == nullptr || offset < 0 || offset >= 1024 || (offset & 3) != 0)
        return;
    if (m_CounterBuffer == nullptr)
    {
        m_CounterBuffer = DataBufferPoolGLES::Instance().Acquire(1024, 10, true);
        m_CounterBuffer->EnsureSize(1024);
    }
    const int slot = offset / 4;
    ComputeBufferRecordGLES* holder = m_CounterSlots[slot];
    // Another buffer's counter leaves the slot for that buffer's own storage: its value is kept.
    if (holder != nullptr && holder != &record)
    {
        IssueBarrierIfStale(holder->counterSerial, kBarrierAtomicCounter);
        if (DataBufferGLES* holderOwn = holder->buffer->CounterStorage())
            CopyCounter(m_CounterBuffer->GetBuffer(), uint32_t(slot * 4), holderOwn->GetBuffer(), 0);
        // Slot -1 says that the value is back in the holder's own storage, where a later bind or
        // count copy will look for it.
        holder->counterSlot = -1;
        m_CounterSlots[slot] = nullptr;
    }
    // A record already in this slot needs no copy; copying from its own storage would replace the
    // current count with an older one.
    if (m_CounterSlots[slot] != &record)
    {
        IssueBarrierIfStale(record.counterSerial, kBarrierAtomicCounter);
        // A record that sits in a different slot is moved inside the shared buffer, since its own
        // storage may hold an older value. The slots differ, so the two 4-byte ranges do not
        // overlap, as GL requires for a copy within one buffer.
        if (record.counterSlot >= 0)
        {
            CopyCounter(m_CounterBuffer->GetBuffer(), uint32_t(record.counterSlot * 4), m_CounterBuffer->GetBuffer(), uint32_t(slot * 4));
            m_CounterSlots[record.counterSlot] = nullptr;
        }
        else
            CopyCounter(own->GetBuffer(), 0, m_CounterBuffer->GetBuffer(), uint32_t(slot * 4));
    }
    else if (record.counterSerial > m_State.barrierSerial[kBarrierAtomicCounter])
        m_State.pendingBarriers |= BarrierBitGLES(kBarrierAtomicCounter);
    record.counterSerial = m_State.barrierCounter;
    record.counterBinding = binding;
    record.counterSlot = slot;
    m_CounterSlots[slot] = &record;
    m_GL.BindAtomicCounterBuffer(binding, m_CounterBuffer->GetBuffer());
}

// The value goes to the buffer's own storage and, if the counter occupies a slot, to the shared
// buffer as well. Without the second upload a bound counter would keep its old count, and eviction
// would copy that back over the new value.
void GfxDeviceGLES::SetComputeBufferCounterValue(int32_t bufferID, uint32_t value)
{
    auto found = m_ComputeBuffers.find(uint32_t(bufferID));
    if (found == m_ComputeBuffers.end() || found->second->buffer->CounterStorage() == nullptr)
        return;
    ComputeBufferRecordGLES& record = *found->second;
    record.buffer->CounterStorage()->Upload(0, 4, &value);
    if (record.counterSlot >= 0 && m_CounterBuffer != nullptr)
        m_CounterBuffer->Upload(uint64_t(record.counterSlot) * 4, 4, &value);
}

// Copies the 4-byte count on the GPU, without a CPU readback. The source is the shared slot while
// the counter holds one, otherwise the buffer's own counter storage.
void GfxDeviceGLES::CopyComputeBufferCount(int32_t sourceID, int32_t destinationID, uint32_t destinationOffset)
{
    auto source = m_ComputeBuffers.find(uint32_t(sourceID));
    auto destination = m_ComputeBuffers.find(uint32_t(destinationID));
    if (source == m_ComputeBuffers.end() || destination == m_ComputeBuffers.end() || source->second->buffer->CounterStorage() == nullptr)
        return;
    BufferGLES* to = destination->second->buffer;
    // The sum is made in 64 bits so that an offset near the top of the uint32_t range cannot wrap
    // and pass. In a 16-byte buffer, offset 12 is accepted (12 + 4 = 16) and offset 16 is refused.
    if (to->Storage() == nullptr || uint64_t(destinationOffset) + 4 > to->GetSize() || (destinationOffset & 3) != 0)
    {
        VELMO_LOG_ERROR_FORMAT("ComputeBuffer.CopyCount refused: 4 bytes at %u do not fit a buffer of %llu bytes", destinationOffset,
                               (unsigned long long)to->GetSize());
        return;
    }
    const ComputeBufferRecordGLES& record = *source->second;
    IssueBarrierIfStale(record.counterSerial, kBarrierAtomicCounter);
    if (record.counterSlot >= 0 && m_CounterBuffer != nullptr)
        CopyCounter(m_CounterBuffer->GetBuffer(), uint32_t(record.counterSlot * 4), to->Storage()->GetBuffer(), destinationOffset);
    else
        CopyCounter(record.buffer->CounterStorage()->GetBuffer(), 0, to->Storage()->GetBuffer(), destinationOffset);
    to->Storage()->MarkWritten();
    // The destination is stamped like a shader write, so its next bind as a storage buffer queues
    // a barrier.
    destination->second->lastShaderWrite = m_State.barrierCounter + 1;
}

// The top two bits of binding choose how the buffer is seen: 0x80000005 is a sampled view on unit
// 5, 0x40000003 an image on unit 3, and a plain 2 is shader storage binding 2. Barriers are only
// queued here; the dispatch that follows issues them.
void GfxDeviceGLES::BindComputeBuffer(int32_t bufferID, int binding, bool markWritten, int32_t counterSpec)
{
    auto found = m_ComputeBuffers.find(uint32_t(bufferID));
    // INT_MAX stands for "not bound". It has bit 30 set, so without this test it would be taken
    // for an image binding.
    if (bufferID == 0 || found == m_ComputeBuffers.end() || binding == INT_MAX)
        return;
    ComputeBufferRecordGLES& record = *found->second;
    DataBufferGLES* storage = record.buffer->Storage();
    if (storage == nullptr)
        return;
    // Bits 30-31: a typed view of the buffer, sampled (bit 31, unit in the low 16 bits) or as an image.
    const uint32_t bits = uint32_t(binding);
    if ((bits & 0xC0000000u) != 0)
    {
        if (!GraphicsCapsInstance().gles.hasTextureBuffers)
            return;
        TextureRecordGLES* view = BufferTextureView(record, *storage);
        if (view == nullptr)
            return;
        if ((bits & 0x80000000u) != 0)
        {
            // Writes can be recorded on the texture view or on the buffer itself, so both serials
            // are checked.
            if (view->lastShaderWrite > m_State.barrierSerial[kBarrierTextureFetch] || record.lastShaderWrite > m_State.barrierSerial[kBarrierTextureFetch])
                m_State.pendingBarriers |= BarrierBitGLES(kBarrierTextureFetch);
            BindTextureUnit(view->glName, GL_TEXTURE_BUFFER, int(bits & 0xFFFFu), -1);
        }
        else if (m_GL.gl.glBindImageTexture != nullptr)
        {
            if (record.lastShaderWrite > m_State.barrierSerial[kBarrierShaderImage])
                m_State.pendingBarriers |= BarrierBitGLES(kBarrierShaderImage);
            m_GL.gl.glBindImageTexture(GLuint(bits & 0x3FFFFFFFu), view->glName, 0, GL_FALSE, 0, markWritten ? GL_WRITE_ONLY : GL_READ_ONLY,
                                       view->internalFormat);
        }
    }
    else
    {
        if (binding < 0)
            return;
        m_GL.BindShaderStorageBuffer(binding, storage->GetBuffer());
    }
    storage->MarkUsedByGPU();
    // This must come before the new write is recorded below. In the other order the buffer would
    // look stale because of the write it is only now being bound for.
    if (record.lastShaderWrite > m_State.barrierSerial[kBarrierShaderStorage])
    {
        m_State.pendingBarriers |= kBarrierBits[kBarrierShaderStorage];
        if (record.buffer->GetDesc().target & 0x40)
            m_State.pendingBarriers |= kBarrierBits[kBarrierCommand];
    }
    if (markWritten)
    {
        // The shader has not run yet, so the write gets the number the counter will have after the
        // next flush. That keeps it above whatever that flush stamps.
        record.lastShaderWrite = m_State.barrierCounter + 1;
        storage->MarkWritten();
    }
    // The low 16 bits are the counter binding and the bits above are the byte offset in the shared
    // counter buffer: 0x00080002 means binding 2, offset 8. A negative value or a low half of
    // 0xFFFF means the buffer is bound without a counter.
    if (counterSpec >= 0 && (counterSpec & 0xFFFF) != 0xFFFF)
        BindCounter(record, counterSpec & 0xFFFF, (counterSpec >> 16) & 0xFFFF);
}

// The texture ID and GL name are made on first use and kept in the record, so later typed binds
// reuse the same view.
TextureRecordGLES* GfxDeviceGLES::BufferTextureView(ComputeBufferRecordGLES& record, DataBufferGLES& storage)
{
    if (record.texture == 0)
        record.texture = uint32_t(CreateTextureID());
    TextureRecordGLES* view = GetOrCreateTextureRecord(int32_t(record.texture));
    if (view == nullptr)
        return nullptr;
    if (view->glName == 0)
        view->glName = m_GL.GenTextureName();
    // Graphics format 49: four 32-bit floats, the view every typed buffer access reads.
    view->target = GL_TEXTURE_BUFFER;
    view->format = 49;
    view->internalFormat = m_GL.Tables().GetFormatDesc(49).internalFormat;
    // The view refers to a GL buffer by name, so it is attached again only when the storage has a
    // different name from the one remembered. Without this check a view could go on reading a
    // buffer that has been replaced.
    if (record.textureStorage != storage.GetBuffer())
    {
        m_GL.SetTextureBuffer(view->glName, 49, storage.GetBuffer());
        record.textureStorage = storage.GetBuffer();
    }
    return view;
}

void GfxDeviceGLES::SetComputeBufferData(int32_t id, const void* data, size_t size, size_t offset)
{
    auto found = m_ComputeBuffers.find(uint32_t(id));
    if (found == m_ComputeBuffers.end() || data == nullptr)
        return;
    BufferGLES* buffer = found->second->buffer;
    // The subtraction cannot underflow because offset was tested first, and unlike offset + size
    // it cannot overflow. For a 64-byte buffer at offset 48, 16 bytes fit and 32 are refused.
    if (offset > buffer->GetSize() || size > buffer->GetSize() - offset)
    {
        VELMO_LOG_ERROR_FORMAT("ComputeBuffer.SetData refused: %zu bytes at %zu do not fit a buffer of %llu bytes", size, offset,
                               (unsigned long long)buffer->GetSize());
        return;
    }
    if (buffer->Storage() != nullptr)
        buffer->Storage()->Upload(offset, size, data);
}

// Reads back synchronously by mapping the range. On a refused range, missing storage or a failed
// map, the destination is left untouched, so a caller cannot tell from the return that nothing was
// copied.
void GfxDeviceGLES::GetComputeBufferData(int32_t id, void* destination, size_t size, size_t offset)
{
    auto found = m_ComputeBuffers.find(uint32_t(id));
    if (found == m_ComputeBuffers.end() || destination == nullptr)
        return;
    BufferGLES* buffer = found->second->buffer;
    if (offset > buffer->GetSize() || size > buffer->GetSize() - offset)
    {
        VELMO_LOG_ERROR_FORMAT("ComputeBuffer.GetData refused: %zu bytes at %zu do not fit a buffer of %llu bytes", size, offset,
                               (unsigned long long)buffer->GetSize());
        return;
    }
    DataBufferGLES* storage = buffer->Storage();
    // A zero size stops here because GL rejects mapping a range of length zero.
    if (storage == nullptr || size == 0)
        return;
    // The CPU reads what a shader may have written: the buffer-update barrier comes first.
    IssueBarrierIfStale(found->second->lastShaderWrite, kBarrierBufferUpdate);
    if (const void* mapped = storage->Map(offset, size, GL_MAP_READ_BIT))
    {
        std::memcpy(destination, mapped, size);
        storage->Unmap();
    }
}

namespace
{
// One random-write index holds a texture or a buffer, never both; indices come from scripts.
bool SetRandomWriteTarget(DeviceStateGLES& state, int index, int32_t textureID, int32_t bufferID)
{
    // The unsigned cast lets one test cover both ends: -1 becomes a very large number and is
    // refused like 8.
    if (unsigned(index) > 7)
    {
        VELMO_LOG_WARNING("Random write target index out of bounds");
        return false;
    }
    // Despite its name, randomWriteCount holds the highest index set so far, with -1 for none.
    // Setting index 3 and then 1 leaves it at 3.
    state.randomWriteCount = index > state.randomWriteCount ? index : state.randomWriteCount;
    state.randomWriteTexture[index] = textureID;
    state.randomWriteBuffer[index] = bufferID;
    return true;
}
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    SetRandomWriteTarget(m_State, index, textureID, 0);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, int32_t bufferID)
{
    SetRandomWriteTarget(m_State, index, 0, bufferID);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    // The bound is inclusive because randomWriteCount is an index: a value of 3 clears entries 0
    // to 3, and -1 clears nothing.
    for (int i = 0; i <= m_State.randomWriteCount && i < 8; ++i)
        m_State.randomWriteTexture[i] = m_State.randomWriteBuffer[i] = 0;
    m_State.randomWriteCount = -1;
}

// Compiles and links a single compute shader. Null is returned without compute support, for empty
// source, and on a compile or link failure, with the GL objects made so far deleted. The returned
// record belongs to the caller and is released with DestroyComputeProgram.
GpuComputeProgram* GfxDeviceGLES::CreateComputeProgram(const uint8_t* source, size_t size)
{
    if (!HasCompute() || source == nullptr || size == 0)
        return nullptr;
    // The text may come without a terminator: it is copied with one.
    core::string text(reinterpret_cast<const char*>(source), size);
    uint32_t shader = m_GL.CompileShader(kGLShaderCompute, text.c_str());
    if (!m_GL.CheckShader(shader))
    {
        m_GL.DeleteShader(shader);
        return nullptr;
    }
    uint32_t program = m_GL.gl.glCreateProgram();
    m_GL.gl.glAttachShader(program, shader);
    m_GL.LinkProgram(program);
    // The shader object is not needed once linking is done. Deleting it before the status check
    // covers both the success and the failure path; GL keeps it alive while it is attached to the
    // program.
    m_GL.DeleteShader(shader);
    GLint linked = 0;
    m_GL.gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        VELMO_LOG_ERROR("ERROR: Unable to link compute shader!");
        m_GL.DeleteProgram(program);
        return nullptr;
    }
    GpuComputeProgram* record = VELMO_NEW(GpuComputeProgram, kMemGfxDevice)();
    record->program = program;
    return record;
}

// The pointer is taken by reference and set to null, so a second call with the same variable does
// nothing.
void GfxDeviceGLES::DestroyComputeProgram(GpuComputeProgram*& program)
{
    if (program == nullptr)
        return;
    m_GL.DeleteProgram(program->program);
    VELMO_DELETE(program, kMemGfxDevice);
    program = nullptr;
}

// The data goes straight into the given program through glProgramUniform, so it need not be the
// current one. Type 0 is read as float, 1 as signed int and any other value as unsigned int.
void GfxDeviceGLES::SetComputeUniform(GpuComputeProgram* program, const void* uniformDesc, size_t byteSize, const void* data)
{
    if (program == nullptr || uniformDesc == nullptr || data == nullptr)
        return;
    const ComputeUniform& d = *static_cast<const ComputeUniform*>(uniformDesc);
    // Sizes are compared in 4-byte elements, and an arraySize below 1 counts as one entry. A 4 by
    // 4 matrix array of 2 expects 32 elements, which is 128 bytes. The first cast makes the whole
    // product 64-bit.
    const int64_t expected = int64_t(d.rows) * d.columns * (d.arraySize < 1 ? 1 : d.arraySize);
    const int64_t given = int64_t(byteSize / 4);
    if (given > expected)
        VELMO_LOG_WARNING_FORMAT("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is being discarded.",
                                 int(given), int(expected));
    else if (given < expected)
    {
        VELMO_LOG_ERROR_FORMAT("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.", int(given),
                               int(expected));
        return;
    }
    auto& gl = m_GL.gl;
    // The count comes from the declaration, not from byteSize, which is how excess data gets
    // dropped after the warning.
    const GLsizei count = d.arraySize < 1 ? 1 : d.arraySize;
    const uint32_t p = program->program;
    const int c = d.columns, r = d.rows;
    if (d.type == 0)
    {
        const float* f = static_cast<const float*>(data);
        // One row means a vector, or a scalar when there is one column; the square shapes below
        // use the matrix calls, which take the data untransposed.
        if (r == 1)
        {
            switch (c)
            {
                case 1: gl.glProgramUniform1fv(p, d.location, count, f); break;
                case 2: gl.glProgramUniform2fv(p, d.location, count, f); break;
                case 3: gl.glProgramUniform3fv(p, d.location, count, f); break;
                case 4: gl.glProgramUniform4fv(p, d.location, count, f); break;
                default: break;
            }
        }
        else if (r == c && r == 4)
            gl.glProgramUniformMatrix4fv(p, d.location, count, GL_FALSE, f);
        else if (r == c && r == 3)
            gl.glProgramUniformMatrix3fv(p, d.location, count, GL_FALSE, f);
        else if (r == c && r == 2)
            gl.glProgramUniformMatrix2fv(p, d.location, count, GL_FALSE, f);
        return;
    }
    if (d.type == 1)
    {
        const GLint* i = static_cast<const GLint*>(data);
        switch (c)
        {
            case 1: gl.glProgramUniform1iv(p, d.location, count, i); break;
            case 2: gl.glProgramUniform2iv(p, d.location, count, i); break;
            case 3: gl.glProgramUniform3iv(p, d.location, count, i); break;
            case 4: gl.glProgramUniform4iv(p, d.location, count, i); break;
            default: break;
        }
        return;
    }
    const GLuint* u = static_cast<const GLuint*>(data);
    switch (c)
    {
        case 1: gl.glProgramUniform1uiv(p, d.location, count, u); break;
        case 2: gl.glProgramUniform2uiv(p, d.location, count, u); break;
        case 3: gl.glProgramUniform3uiv(p, d.location, count, u); break;
        case 4: gl.glProgramUniform4uiv(p, d.location, count, u); break;
        default: break;
    }
}

void GfxDeviceGLES::SetComputeProgram(GpuComputeProgram* program)
{
    if (program != nullptr)
        m_GL.UseProgram(program->program, false);
}

// Resources must be bound before this call, since binding is what queues the barriers. The flush
// sits directly before the dispatch, so earlier shader writes are made visible to this one.
void GfxDeviceGLES::DispatchComputeProgram(GpuComputeProgram* program, int x, int y, int z)
{
    if (program == nullptr || m_GL.gl.glDispatchCompute == nullptr)
        return;
    m_GL.UseProgram(program->program, false);
    m_State.barrierFilter = kBarrierFilterDispatch;
    FlushPendingBarriers();
    m_GL.DispatchCompute(x, y, z);
}

void GfxDeviceGLES::DispatchComputeProgramIndirect(GpuComputeProgram* program, int32_t argumentsBufferID, uint32_t offset)
{
    auto found = m_ComputeBuffers.find(uint32_t(argumentsBufferID));
    if (program == nullptr || found == m_ComputeBuffers.end() || m_GL.gl.glDispatchComputeIndirect == nullptr)
        return;
    BufferGLES* buffer = found->second->buffer;
    // The arguments are three 32-bit group counts, hence 12 bytes. The 64-bit sum keeps a large
    // offset from wrapping past the check.
    if (buffer->Storage() == nullptr || uint64_t(offset) + 12 > buffer->GetSize())
    {
        VELMO_LOG_ERROR_FORMAT("Indirect dispatch refused: arguments at %u do not fit a buffer of %llu bytes", offset,
                               (unsigned long long)buffer->GetSize());
        return;
    }
    m_GL.UseProgram(program->program, false);
    // The arguments may have been written by an earlier dispatch: the command barrier may be issued too.
    if (found->second->lastShaderWrite > m_State.barrierSerial[kBarrierCommand])
        m_State.pendingBarriers |= kBarrierBits[kBarrierCommand];
    // The command bit is added to the filter so that the barrier queued just above is issued by
    // this flush and not held back.
    m_State.barrierFilter = kBarrierFilterDispatch | kBarrierBits[kBarrierCommand];
    FlushPendingBarriers();
    m_GL.DispatchComputeIndirect(buffer->Storage()->GetBuffer(), offset);
    buffer->Storage()->MarkUsedByGPU();
}

// Compute constant buffers.

void GfxDeviceGLES::CreateComputeConstantBuffers(int count, const uint32_t* sizes, int32_t* outIDs)
{
    if (outIDs == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        // The ID is cleared first, so every path that skips an entry leaves 0, which
        // DestroyComputeConstantBuffers passes over.
        outIDs[i] = 0;
        if (!HasCompute() || sizes == nullptr)
            continue;
        const int32_t id = CreateComputeBufferID();
        DataBufferGLES* buffer = DataBufferPoolGLES::Instance().Acquire(sizes[i], kDataBufferUsageUniform, false);
        if (buffer == nullptr)
            continue;
        m_ComputeConstantBuffers[id] = buffer;
        outIDs[i] = id;
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, int32_t* ids)
{
    if (ids == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const auto found = m_ComputeConstantBuffers.find(ids[i]);
        if (ids[i] == 0 || found == m_ComputeConstantBuffers.end())
            continue;
        found->second->Release();
        m_ComputeConstantBuffers.erase(found);
        // The caller's ID is cleared once its buffer is gone, so destroying the same array again
        // skips it.
        ids[i] = 0;
    }
}

// Uploads the buffers whose dirty bit is set, then binds both changed and unchanged ones. Entries
// with a negative binding or an unknown ID are skipped, and a changed entry that fails its checks
// is neither uploaded nor bound.
void GfxDeviceGLES::UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes,
                                                 const uint32_t* offsets, const int32_t* bindings)
{
    if (ids == nullptr || bindings == nullptr)
        return;
    // The limit of 32 matches the bits in dirtyMask; shifting a 32-bit value by 32 or more is
    // undefined.
    for (int i = 0; i < count && i < 32; ++i)
    {
        const auto found = m_ComputeConstantBuffers.find(ids[i]);
        if (bindings[i] < 0 || found == m_ComputeConstantBuffers.end())
            continue;
        // This is a reference to the map's own pointer, so the swap below also updates
        // m_ComputeConstantBuffers. With a plain copy the map would keep the released buffer.
        DataBufferGLES*& buffer = found->second;
        if ((dirtyMask >> i) & 1u)
        {
            if (data == nullptr || sizes == nullptr || offsets == nullptr || sizes[i] > buffer->GetSize())
            {
                VELMO_LOG_ERROR_FORMAT("ComputeShader: constant buffer %i cannot take %u bytes (it holds %u)", ids[i],
                                       sizes != nullptr ? sizes[i] : 0u, unsigned(buffer->GetSize()));
                continue;
            }
            // A buffer the GPU may still read is swapped for a fresh one rather than waited for.
            if (buffer->IsInFlight())
            {
                // The size has to be read before Release, after which the buffer may no longer be
                // used here.
                const uint64_t size = buffer->GetSize();
                buffer->Release();
                buffer = DataBufferPoolGLES::Instance().Acquire(size, kDataBufferUsageUniform, false);
            }
            // All buffers share one data block: offsets[i] is the byte position where this
            // buffer's contents start.
            buffer->Upload(0, sizes[i], data + offsets[i]);
        }
        buffer->MarkUsedByGPU();
        m_GL.BindUniformBuffer(bindings[i], buffer->GetBuffer());
    }
}

// Binds mip level 0 for shader writes. An earlier unsynchronised write is checked first and only
// then is the new one recorded, since the new serial would hide the old.
void GfxDeviceGLES::BindImageTarget(int32_t textureID, int unit)
{
    TextureRecordGLES* record = textureID != 0 ? FindTextureRecord(textureID) : nullptr;
    // Units come from shader texts: one the device does not have binds nothing.
    if (record == nullptr || record->glName == 0 || m_GL.gl.glBindImageTexture == nullptr || unit < 0 || unit >= GraphicsCapsInstance().maxImageUnits)
        return;
    if (record->lastShaderWrite > m_State.barrierSerial[kBarrierShaderImage])
        m_State.pendingBarriers |= BarrierBitGLES(kBarrierShaderImage);
    record->lastShaderWrite = m_State.barrierCounter + 1;
    // The record's own internal format wins; the format table is consulted only when it is 0.
    const GLenum format = record->internalFormat != 0 ? record->internalFormat : m_GL.Tables().GetFormatDesc(record->format).internalFormat;
    // GL_TRUE binds the whole level with all its layers, so the layer argument of 0 is ignored for
    // array, cube and 3D textures.
    m_GL.gl.glBindImageTexture(GLuint(unit), record->glName, 0, GL_TRUE, 0, GL_WRITE_ONLY, format);
}

// Queues barriers and binds everything for the next dispatch, which then issues them. Inputs are
// handled before random-write targets, so a resource used as both is checked against earlier
// writes before this dispatch's write is recorded on it. Missing counter arrays are passed on as
// -1, meaning no counter.
void GfxDeviceGLES::UpdateComputeResources(const ComputeResourceBindings& r)
{
    // Counts come from shader reflection and scripts: arrays are read only where they were given.
    if (r.textureIDs != nullptr && r.textureBindings != nullptr)
        for (int i = 0; i < r.textureCount; ++i)
        {
            const TextureRecordGLES* record = r.textureIDs[i] != 0 ? FindTextureRecord(r.textureIDs[i]) : nullptr;
            if (record == nullptr || record->glName == 0)
                continue;
            // The texture may have been an image target in an earlier dispatch, and sampling it
            // then needs a texture-fetch barrier.
            if (record->lastShaderWrite > m_State.barrierSerial[kBarrierTextureFetch])
                m_State.pendingBarriers |= BarrierBitGLES(kBarrierTextureFetch);
            BindTextureUnit(record->glName, record->target, ComputeTextureUnit(r.textureBindings[i]), ComputeTextureSampler(r.textureBindings[i]));
        }
    if (r.bufferIDs != nullptr && r.bufferBindings != nullptr)
        for (int i = 0; i < r.bufferCount; ++i)
            BindComputeBuffer(r.bufferIDs[i], r.bufferBindings[i], false, r.bufferCounters != nullptr ? r.bufferCounters[i] : -1);
    if (r.randomWriteBindings != nullptr)
        for (int i = 0; i < r.randomWriteCount; ++i)
        {
            // Here bit 31 marks a texture: 0x80000002 is image unit 2. This differs from the input
            // buffers above, where the same bit means a sampled view, so a buffer in this list can
            // reach BindComputeBuffer only as shader storage or, with bit 30, as an image.
            const int32_t binding = r.randomWriteBindings[i];
            if ((uint32_t(binding) & 0x80000000u) != 0)
            {
                if (r.randomWriteTextureIDs != nullptr)
                    BindImageTarget(r.randomWriteTextureIDs[i], int(uint32_t(binding) & 0x7FFFFFFFu));
            }
            else if (r.randomWriteBufferIDs != nullptr)
                BindComputeBuffer(r.randomWriteBufferIDs[i], binding, true, r.randomWriteCounters != nullptr ? r.randomWriteCounters[i] : -1);
        }
}
