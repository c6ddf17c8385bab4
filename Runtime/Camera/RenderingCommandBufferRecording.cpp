// The writers of a command buffer's records: a kind, then its operands in the order the walk reads
// them, each on a 4-byte boundary. Property blocks and pointers go into the buffer's tables and the
// record names them by index (-1: none).
#include <cstring>
#include "Runtime/Camera/CommandRecordReader.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

// Serialises each command as a kind followed by its operands, appended to one byte stream that
// Execute later replays. Write is the base of all the recorders: it copies a value's bytes and
// fills up to the 4-byte boundary with zeros, so T must be a plain type that can be copied
// bytewise. The size in the stream is that of T, which is why the recorders cast ints and flags to
// fixed-width types. Objects that cannot live in the stream go through WriteBlock and WritePointer
// into side tables. Operand order is a contract with the runner of the same kind, so both must
// change together.
template<class T>
void RenderingCommandBuffer::Write(const T& value)
{
    // The offset is taken before the stream grows, and data() is asked for afterwards, because
    // growing may move the storage.
    const size_t at = m_Stream.size();
    m_Stream.resize_initialized(at + CommandRecordReader::Padded(sizeof(T)), 0);
    std::memcpy(m_Stream.data() + at, &value, sizeof(T));
}

// Writes the kind alone and does not check it. The caller has to append the operands that the
// kind's runner reads; an unknown kind ends the walk with an error.
void RenderingCommandBuffer::AppendRawRecord(int32_t kind)
{
    Write(kind);
}

// Adds no padding. Callers must leave the stream on a 4-byte boundary, either with elements of
// suitable size, as WriteArray does, or by padding afterwards, as SetComputeParam does.
void RenderingCommandBuffer::AppendRawBytes(const void* bytes, size_t count)
{
    const size_t at = m_Stream.size();
    m_Stream.resize_uninitialized(at + count);
    // With no bytes the source may be null, which memcpy does not allow even for a length of 0.
    if (count != 0)
        std::memcpy(m_Stream.data() + at, bytes, count);
}

// The same order as CommandExecution::ReadTarget.
void RenderingCommandBuffer::WriteTarget(const RenderTargetReference& target)
{
    Write(target.instanceID);
    Write(target.builtinType);
    Write(target.nameID);
}

// The block is shared, not copied, so changes made to it after recording are seen when the buffer
// runs. The reference taken belongs to the table entry; a block used by two records gets two
// entries and two references.
void RenderingCommandBuffer::WriteBlock(const ShaderPropertySheet* block)
{
    if (block == nullptr)
    {
        Write(int32_t(-1));
        return;
    }
    block->AddRef();
    // The index is the size before the push: with two blocks in the table, the new one is recorded
    // as 2.
    Write(int32_t(m_PropertyBlocks.size()));
    m_PropertyBlocks.push_back(block);
}

// Adds an entry even when its pointers are null, so the index is never -1. It takes no reference,
// so the caller must keep the pointed-to objects alive until the buffer has run.
void RenderingCommandBuffer::WritePointer(const RecordedPointer& pointer)
{
    Write(int32_t(m_Pointers.size()));
    m_Pointers.push_back(pointer);
}

// The values are copied, so the caller's array may go away after the call. Three vectors take 12
// bytes for kind, name and count, then 48 bytes of elements.
void RenderingCommandBuffer::WriteArray(int32_t kind, int32_t nameID, const void* values, uint32_t count, size_t elementBytes)
{
    Write(kind);
    Write(nameID);
    Write(count);
    // Widened before the multiplication, so that a large count does not wrap in 32 bits where
    // size_t is wider.
    AppendRawBytes(values, size_t(count) * elementBytes);
}

void RenderingCommandBuffer::DrawRenderer(int32_t rendererID, int32_t materialID, int subMesh, int pass)
{
    Write(int32_t(kCommandDrawRenderer));
    Write(rendererID);
    Write(materialID);
    // The submesh takes the low 16 bits and the pass the high 16: submesh 2 with pass 1 gives
    // 0x00010002. The casts to uint16_t stop a negative submesh from spilling into the pass; -1 is
    // recorded as 0xFFFF.
    Write(uint32_t(uint16_t(subMesh)) | uint32_t(uint16_t(pass)) << 16);
    ++m_DrawRecordCount;
}

// The matrix is written before the ids, unlike the order of the parameters.
void RenderingCommandBuffer::DrawMesh(int32_t meshID, const Matrix4x4f& matrix, int32_t materialID, int subMesh, int pass, const ShaderPropertySheet* block)
{
    Write(int32_t(kCommandDrawMesh));
    Write(matrix);
    Write(meshID);
    Write(materialID);
    Write(int32_t(subMesh));
    Write(int32_t(pass));
    WriteBlock(block);
    ++m_DrawRecordCount;
}

void RenderingCommandBuffer::DrawProcedural(const Matrix4x4f& matrix, int32_t materialID, int pass, int topology, int vertexCount, int instanceCount,
                                            const ShaderPropertySheet* block)
{
    Write(int32_t(kCommandDrawProcedural));
    Write(matrix);
    Write(materialID);
    Write(int32_t(pass));
    Write(int32_t(topology));
    Write(int32_t(vertexCount));
    Write(int32_t(instanceCount));
    WriteBlock(block);
}

// Has the layout of DrawProcedural, but with an argument buffer and a byte offset in place of the
// two counts.
void RenderingCommandBuffer::DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t materialID, int pass, int topology, int32_t argumentBuffer,
                                                    uint32_t argumentOffset, const ShaderPropertySheet* block)
{
    Write(int32_t(kCommandDrawProceduralIndirect));
    Write(matrix);
    Write(materialID);
    Write(int32_t(pass));
    Write(int32_t(topology));
    Write(argumentBuffer);
    Write(argumentOffset);
    WriteBlock(block);
}

// The record holds no matrix.
void RenderingCommandBuffer::DrawMeshInstanced(int32_t meshID, int32_t materialID, int subMesh, int pass, int instanceCount, const ShaderPropertySheet* block)
{
    Write(int32_t(kCommandDrawMeshInstanced));
    Write(meshID);
    Write(materialID);
    Write(int32_t(subMesh));
    Write(int32_t(pass));
    WriteBlock(block);
    // Here the instance count follows the block index, whereas DrawProcedural writes it before.
    Write(int32_t(instanceCount));
    ++m_DrawRecordCount;
}

void RenderingCommandBuffer::DrawMeshInstancedIndirect(int32_t meshID, int32_t materialID, int subMesh, int pass, int32_t argumentBuffer,
                                                       uint32_t argumentOffset, const ShaderPropertySheet* block)
{
    Write(int32_t(kCommandDrawMeshInstancedIndirect));
    Write(meshID);
    Write(materialID);
    Write(int32_t(subMesh));
    Write(int32_t(pass));
    Write(argumentBuffer);
    Write(argumentOffset);
    WriteBlock(block);
    ++m_DrawRecordCount;
}

// The shader goes into the pointer table and the value's bytes are copied into the stream.
void RenderingCommandBuffer::SetComputeParam(void* shader, int32_t nameID, const void* bytes, uint32_t byteCount)
{
    Write(int32_t(kCommandSetComputeParam));
    WritePointer(RecordedPointer{shader, nullptr, nullptr});
    Write(nameID);
    // The count is the unpadded length, so a reader has to skip the padding itself.
    Write(byteCount);
    AppendRawBytes(bytes, byteCount);
    // Six bytes are followed by two zeros. Rounding up the whole stream size works because the
    // record started on a boundary.
    m_Stream.resize_initialized(CommandRecordReader::Padded(m_Stream.size()), 0);
}

void RenderingCommandBuffer::SetComputeTextureParam(void* shader, int32_t kernel, int32_t nameID, const RenderTargetReference& texture)
{
    Write(int32_t(kCommandSetComputeTextureParam));
    WritePointer(RecordedPointer{shader, nullptr, nullptr});
    Write(kernel);
    Write(nameID);
    WriteTarget(texture);
}

void RenderingCommandBuffer::SetComputeBufferParam(void* shader, int32_t kernel, int32_t nameID, int32_t bufferID)
{
    Write(int32_t(kCommandSetComputeBufferParam));
    WritePointer(RecordedPointer{shader, nullptr, nullptr});
    Write(kernel);
    Write(nameID);
    Write(bufferID);
}

// Shares its kind with the indirect form. Both write the same eight values, so one runner can read
// either; here the argument buffer and offset are 0.
void RenderingCommandBuffer::DispatchCompute(void* shader, int32_t kernel, int32_t x, int32_t y, int32_t z)
{
    Write(int32_t(kCommandDispatchCompute));
    WritePointer(RecordedPointer{shader, nullptr, nullptr});
    Write(kernel);
    Write(x);
    Write(y);
    Write(z);
    Write(int32_t(0));
    Write(uint32_t(0));
}

// The three group counts are written as 0 and the argument buffer takes their place.
void RenderingCommandBuffer::DispatchComputeIndirect(void* shader, int32_t kernel, int32_t argumentBuffer, uint32_t argumentOffset)
{
    Write(int32_t(kCommandDispatchCompute));
    WritePointer(RecordedPointer{shader, nullptr, nullptr});
    Write(kernel);
    Write(int32_t(0));
    Write(int32_t(0));
    Write(int32_t(0));
    Write(argumentBuffer);
    Write(argumentOffset);
}

void RenderingCommandBuffer::CopyCounterValue(int32_t sourceBuffer, int32_t destinationBuffer, uint32_t destinationOffset)
{
    Write(int32_t(kCommandCopyCounterValue));
    Write(sourceBuffer);
    Write(destinationBuffer);
    Write(destinationOffset);
}

void RenderingCommandBuffer::SetRenderTarget(const RenderTargetReference& target, int mipLevel, int cubeFace, int depthSlice)
{
    Write(int32_t(kCommandSetRenderTarget));
    WriteTarget(target);
    Write(int32_t(mipLevel));
    Write(int32_t(cubeFace));
    Write(int32_t(depthSlice));
}

// The count comes first, since the number of colour references varies, and the depth reference
// follows them in every record. Two colours give three references in all. The count is not limited
// here; one out of range is left to the runner.
void RenderingCommandBuffer::SetRenderTargets(const RenderTargetReference* colors, int colorCount, const RenderTargetReference& depth, int mipLevel,
                                              int cubeFace, int depthSlice)
{
    Write(int32_t(kCommandSetRenderTargetMulti));
    Write(int32_t(colorCount));
    for (int i = 0; i < colorCount; ++i)
        WriteTarget(colors[i]);
    WriteTarget(depth);
    Write(int32_t(mipLevel));
    Write(int32_t(cubeFace));
    Write(int32_t(depthSlice));
}

void RenderingCommandBuffer::SetViewport(const RectInt& rect)
{
    Write(int32_t(kCommandSetViewport));
    Write(rect);
}

void RenderingCommandBuffer::CopyTexture(const RenderTargetReference& source, const RenderTargetReference& destination, int form,
                                         const CommandCopyRegion& region)
{
    Write(int32_t(kCommandCopyTexture));
    WriteTarget(source);
    WriteTarget(destination);
    Write(int32_t(form));
    // Written for every form, so the record's length does not depend on which form was chosen.
    Write(region);
}

void RenderingCommandBuffer::Blit(const RenderTargetReference& source, const RenderTargetReference& destination, int32_t materialID, int pass,
                                  const Vector2f& scale, const Vector2f& offset)
{
    Write(int32_t(kCommandBlit));
    WriteTarget(source);
    WriteTarget(destination);
    Write(materialID);
    Write(int32_t(pass));
    Write(scale);
    Write(offset);
}

void RenderingCommandBuffer::ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    Write(int32_t(kCommandClear));
    Write(clearFlags);
    Write(color);
    Write(depth);
    Write(stencil);
}

// Only the request is recorded; RunGetTemporaryRT acquires the texture. The filter mode goes last,
// after the two colour mode operands, unlike the order of the parameters.
void RenderingCommandBuffer::GetTemporaryRT(int32_t nameID, const RenderTextureDesc& desc, int filterMode, int readWrite, bool useDeviceMode)
{
    Write(int32_t(kCommandGetTemporaryRT));
    Write(nameID);
    Write(desc);
    Write(int32_t(readWrite));
    Write(int32_t(useDeviceMode ? 1 : 0));
    Write(int32_t(filterMode));
}

void RenderingCommandBuffer::ReleaseTemporaryRT(int32_t nameID)
{
    Write(int32_t(kCommandReleaseTemporaryRT));
    Write(nameID);
}

void RenderingCommandBuffer::SetGlobalFloat(int32_t nameID, float value)
{
    Write(int32_t(kCommandSetGlobalFloat));
    Write(nameID);
    Write(value);
}

// A name that addresses a built-in parameter is written like any other. RunGlobalValue tells them
// apart during the walk.
void RenderingCommandBuffer::SetGlobalVector(int32_t nameID, const Vector4f& value)
{
    Write(int32_t(kCommandSetGlobalVector));
    Write(nameID);
    Write(value);
}

void RenderingCommandBuffer::SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value)
{
    Write(int32_t(kCommandSetGlobalMatrix));
    Write(nameID);
    Write(value);
}

void RenderingCommandBuffer::SetGlobalTexture(int32_t nameID, const RenderTargetReference& texture)
{
    Write(int32_t(kCommandSetGlobalTexture));
    Write(nameID);
    WriteTarget(texture);
}

void RenderingCommandBuffer::SetGlobalBuffer(int32_t nameID, int32_t bufferID)
{
    Write(int32_t(kCommandSetGlobalBuffer));
    Write(nameID);
    Write(bufferID);
}

// The length limit of global arrays is checked by RunArray, not here, so a longer array is
// recorded in full and refused when the buffer runs.
void RenderingCommandBuffer::SetGlobalFloatArray(int32_t nameID, const float* values, uint32_t count)
{
    WriteArray(kCommandSetGlobalFloatArray, nameID, values, count, sizeof(float));
}

void RenderingCommandBuffer::SetGlobalVectorArray(int32_t nameID, const Vector4f* values, uint32_t count)
{
    WriteArray(kCommandSetGlobalVectorArray, nameID, values, count, sizeof(Vector4f));
}

void RenderingCommandBuffer::SetGlobalMatrixArray(int32_t nameID, const Matrix4x4f* values, uint32_t count)
{
    WriteArray(kCommandSetGlobalMatrixArray, nameID, values, count, sizeof(Matrix4x4f));
}

// The index is not checked here; the runner ignores one out of range.
void RenderingCommandBuffer::SetKeyword(int32_t keywordIndex, bool enable)
{
    Write(int32_t(kCommandSetKeyword));
    Write(keywordIndex);
    Write(int32_t(enable ? 1 : 0));
}

// Either pointer may be null. Identity then fills its place and its flag is 0, which makes the
// runner leave that matrix of the device alone. The projection is written before the view, the
// reverse of the parameters.
void RenderingCommandBuffer::SetViewProjectionMatrices(const Matrix4x4f* view, const Matrix4x4f* projection)
{
    Write(int32_t(kCommandSetViewProjectionMatrices));
    Write(projection != nullptr ? *projection : Matrix4x4f::identity);
    Write(view != nullptr ? *view : Matrix4x4f::identity);
    Write(int32_t(projection != nullptr ? 1 : 0));
    Write(int32_t(view != nullptr ? 1 : 0));
}

void RenderingCommandBuffer::SetDepthBias(float factor, float units)
{
    Write(int32_t(kCommandSetDepthBias));
    Write(factor);
    Write(units);
}

void RenderingCommandBuffer::SetShadowSamplingMode(const RenderTargetReference& shadowMap, int mode)
{
    Write(int32_t(kCommandSetShadowSamplingMode));
    WriteTarget(shadowMap);
    Write(int32_t(mode));
}

// Each plugin recorder fills only the callback member that its runner tests, and the other stays
// null.
void RenderingCommandBuffer::IssuePluginEvent(GfxDevice::PluginEventCallback callback, int eventID)
{
    Write(int32_t(kCommandIssuePluginEvent));
    WritePointer(RecordedPointer{nullptr, callback, nullptr});
    Write(int32_t(eventID));
}

void RenderingCommandBuffer::IssuePluginEventAndData(GfxDevice::PluginEventAndDataCallback callback, int eventID, void* data)
{
    Write(int32_t(kCommandIssuePluginEventAndData));
    // The data pointer is kept as given, with no copy of what it points to.
    WritePointer(RecordedPointer{data, nullptr, callback});
    Write(int32_t(eventID));
}

// Uses the same callback member as IssuePluginEventAndData but records no data pointer, because
// the runner builds the data block from the operands. Source and destination are recorded as
// references and resolved only during the walk, so they may name temporaries that earlier records
// create.
void RenderingCommandBuffer::IssuePluginCustomBlit(GfxDevice::PluginEventAndDataCallback callback, uint32_t command, const RenderTargetReference& source,
                                                   const RenderTargetReference& destination, uint32_t argument1, uint32_t argument2)
{
    Write(int32_t(kCommandIssuePluginCustomBlit));
    WritePointer(RecordedPointer{nullptr, nullptr, callback});
    Write(command);
    WriteTarget(source);
    WriteTarget(destination);
    Write(argument1);
    Write(argument2);
}
