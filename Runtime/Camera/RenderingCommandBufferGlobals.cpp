// The state records of a command buffer: temporary textures, global shader properties (values,
// arrays, textures, buffers and the device's built-in parameters), keywords, camera matrices, depth
// bias and plugin events.
#include <cstring>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderingCommandBufferExecution.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"

namespace
{
// Names whose two top bits are 01 (vectors) or 10 (matrices) address the device's built-in parameter
// of the number in the low 30 bits.
const uint32_t kBuiltinVectorName = 0x40000000u;
// For example, 0x80000002 addresses built-in matrix 2, and 0x40000002 built-in vector 2.
const uint32_t kBuiltinMatrixName = 0x80000000u;
// Selects the two top bits. Its complement leaves the 30-bit parameter number.
const uint32_t kBuiltinNameMask = 0xC0000000u;

// The kind must match exactly: a vector record whose name carries the matrix bits is stored as an
// ordinary global. The name -1 has both top bits set and is never built-in.
bool IsBuiltinName(int32_t nameID, uint32_t kind)
{
    return nameID != -1 && (uint32_t(nameID) & kBuiltinNameMask) == kind;
}

// This overload and the next let RunGlobalValue store either type with the same call.
void StoreGlobal(ShaderPropertySheet& sheet, int32_t nameID, const Vector4f& value)
{
    sheet.StoreVector(nameID, value, 0);
}

void StoreGlobal(ShaderPropertySheet& sheet, int32_t nameID, const Matrix4x4f& value)
{
    sheet.StoreMatrix(nameID, value, 0);
}

// A global vector or matrix, or the device's built-in one its name addresses (numbers past the
// device's are left alone).
template<class T>
bool RunGlobalValue(CommandExecution& run, uint32_t builtinKind, int builtinCount, T* builtins)
{
    int32_t nameID = -1;
    T value;
    // Both operands are read before any decision, so the reader stands at the next record whether
    // or not the value is used.
    if (!(run.reader.Read(nameID) && run.reader.Read(value)))
        return false;
    if (IsBuiltinName(nameID, builtinKind))
    {
        // With the name 0x40000005 the index is 5, and the value goes to builtins[5] if
        // builtinCount is at least 6.
        const uint32_t index = uint32_t(nameID) & ~kBuiltinNameMask;
        if (index < uint32_t(builtinCount))
        {
            builtins[index] = value;
            // Marks the built-in block as changed after a direct write into its array. This path
            // does not need a property sheet.
            run.device.GetBuiltinValues().dirty = true;
        }
    }
    else if (run.globals != nullptr)
        StoreGlobal(*run.globals, nameID, value);
    // A number out of range or a missing sheet is not a read error, so the walk goes on.
    return true;
}

// The elements of an array record as a copy the sheet can take (the stream keeps them unaligned).
template<class T>
bool RunArray(CommandExecution& run, int type)
{
    int32_t nameID = -1;
    uint32_t count = 0;
    const uint8_t* bytes = nullptr;
    // ReadBytes gives a pointer into the stream and moves past the elements. The early returns
    // below therefore leave the reader at the next record.
    if (!(run.reader.Read(nameID) && run.reader.Read(count) && run.reader.ReadBytes(bytes, count, sizeof(T))))
        return false;
    // An empty array stores nothing, so the value the name had before stays.
    if (run.globals == nullptr || count == 0)
        return true;
    // The whole array is refused rather than cut to the limit, and the walk continues because its
    // bytes are already consumed.
    if (count > uint32_t(kShaderPropertyMaxArraySize))
    {
        LogCommandBufferMessage(kLogModeError, 0, "CommandBuffer: global array of %u elements (at most %d) in %s", count,
                               kShaderPropertyMaxArraySize, run.Name());
        return true;
    }
    dynamic_array<T> values(kMemTempAlloc);
    values.resize_uninitialized(count);
    // Copying bytewise avoids reading a T through a pointer that may not be aligned for it.
    std::memcpy(values.data(), bytes, size_t(count) * sizeof(T));
    run.globals->StoreArray(nameID, type, values.data(), int(count));
    return true;
}
}  // namespace

// The texture is acquired during the walk, not at recording. It is listed among the active
// temporaries under its name and also bound as a global texture of that name, so later records and
// shaders can both reach it.
bool RunGetTemporaryRT(CommandExecution& run)
{
    int32_t nameID = -1, readWrite = 0, useDeviceMode = 0, filter = 1;
    RenderTextureDesc desc;
    if (!(run.reader.Read(nameID) && run.reader.Read(desc) && run.reader.Read(readWrite) && run.reader.Read(useDeviceMode) && run.reader.Read(filter)))
        return false;
    // The device's mode is the project's colour space: linear rendering takes sRGB targets.
    if (useDeviceMode != 0)
        readWrite = GetActiveColorSpace() != 0 ? 2 : 0;
    // Only mode 1 takes the sRGB flag off. Any other value sets it, whatever flags the recorded
    // description had.
    if (readWrite == 1)
        desc.flags &= ~uint32_t(kRTSRGB);
    else
        desc.flags |= kRTSRGB;
    RenderTexture* texture = TempRenderTexturePool::Instance().AcquireByDesc(desc);
    // When the pool has no texture to give, the name is neither listed nor bound, and the walk
    // goes on.
    if (texture == nullptr)
        return true;
    texture->AssignFilterMode(filter);
    // The entry keeps the instance id and not the pointer, which lets a release notice that the
    // texture no longer exists.
    run.ActiveTemporaries().push_back(RenderingCommandBuffer::TemporaryTexture{nameID, texture->GetInstanceID()});
    if (run.globals != nullptr)
        run.globals->StoreTextureSlot(nameID, texture->GetTextureID(), texture->GetDimension(), 0);
    return true;
}

// A name without an active temporary is ignored, so releasing twice does not end the walk.
bool RunReleaseTemporaryRT(CommandExecution& run)
{
    int32_t nameID = -1;
    if (!run.reader.Read(nameID))
        return false;
    dynamic_array<RenderingCommandBuffer::TemporaryTexture>& list = run.ActiveTemporaries();
    if (RenderingCommandBuffer::TemporaryTexture* entry = run.buffer.FindTempRTPair(nameID))
    {
        // One the pool destroyed meanwhile is only forgotten.
        if (entry->Texture() != nullptr)
            TempRenderTexturePool::Instance().ReleaseByInstanceID(entry->textureID);
        *entry = list.back();
        // The last entry has been copied over the released one, so removal does not keep the
        // list's order. If the released entry was the last, it is copied onto itself and then
        // dropped.
        list.pop_back();
    }
    return true;
}

bool RunSetGlobalFloat(CommandExecution& run)
{
    int32_t nameID = -1;
    float value = 0.0f;
    if (!(run.reader.Read(nameID) && run.reader.Read(value)))
        return false;
    if (run.globals != nullptr)
        run.globals->StoreFloat(nameID, 0, value);
    return true;
}

bool RunSetGlobalVector(CommandExecution& run)
{
    return RunGlobalValue<Vector4f>(run, kBuiltinVectorName, kBuiltinVectorCount, run.device.GetBuiltinValues().vectors);
}

bool RunSetGlobalMatrix(CommandExecution& run)
{
    return RunGlobalValue<Matrix4x4f>(run, kBuiltinMatrixName, kBuiltinMatrixCount, run.device.GetBuiltinValues().matrices);
}

// A reference that is not found leaves the global as it was. One that is found but has no texture
// stores texture id 0 with the 2D dimension, which clears the slot.
bool RunSetGlobalTexture(CommandExecution& run)
{
    int32_t nameID = -1;
    RenderTargetReference target;
    if (!(run.reader.Read(nameID) && run.ReadTarget(target)))
        return false;
    Texture* texture = nullptr;
    bool found = true;
    // Built-in type -1 names the asset even when its id is 0 (no texture).
    if (target.builtinType == -1)
        texture = dynamic_cast<Texture*>(PPtrBase::Resolve(target.instanceID));
    else
        texture = run.ResolveTexture(target, "SetGlobalTexture", found);
    if (!found || run.globals == nullptr)
        return true;
    // A render texture is created first, because its texture id is read just below.
    if (RenderTexture* renderTexture = dynamic_cast<RenderTexture*>(texture))
        RenderTexture::CreateIfNeeded(renderTexture);
    run.globals->StoreTextureSlot(nameID, texture != nullptr ? texture->GetTextureID() : 0, texture != nullptr ? texture->GetDimension() : kRTDimension2D, 0);
    return true;
}

// The id is stored as recorded, with no lookup of the buffer here.
bool RunSetGlobalBuffer(CommandExecution& run)
{
    int32_t nameID = -1, bufferID = 0;
    if (!(run.reader.Read(nameID) && run.reader.Read(bufferID)))
        return false;
    if (run.globals != nullptr)
        run.globals->StoreBuffer(nameID, bufferID, 0);
    return true;
}

bool RunSetGlobalFloatArray(CommandExecution& run)
{
    return RunArray<float>(run, kShaderPropFloat);
}

bool RunSetGlobalVectorArray(CommandExecution& run)
{
    return RunArray<Vector4f>(run, kShaderPropVector);
}

bool RunSetGlobalMatrixArray(CommandExecution& run)
{
    return RunArray<Matrix4x4f>(run, kShaderPropMatrix);
}

// An index outside 0 to kMaxShaderKeywords - 1 is skipped without ending the walk. Execute does
// not put keywords back afterwards.
bool RunSetKeyword(CommandExecution& run)
{
    int32_t index = 0, enable = 0;
    if (!(run.reader.Read(index) && run.reader.Read(enable)))
        return false;
    if (index < 0 || index >= int32_t(kMaxShaderKeywords))
        return true;
    if (enable != 0)
        run.passState.m_Keywords.Enable(index);
    else
        run.passState.m_Keywords.Disable(index);
    return true;
}

bool RunSetViewProjectionMatrices(CommandExecution& run)
{
    Matrix4x4f projection, view;
    int32_t hasProjection = 0, hasView = 0;
    // Both matrices are in the record even when their flags are 0, so its length is the same in
    // each case.
    if (!(run.reader.Read(projection) && run.reader.Read(view) && run.reader.Read(hasProjection) && run.reader.Read(hasView)))
        return false;
    if (hasProjection != 0)
        run.device.SetProjectionMatrix(projection);
    // After a projection alone the combined matrices come from the device's current view.
    if (hasView != 0)
        run.device.SetViewMatrix(view);
    // Runs after both setters, so the combined matrix is built from the final pair.
    run.device.UpdateViewProjectionMatrix();
    return true;
}

// Execute puts the former bias back after the walk unless the caller keeps the state.
bool RunSetDepthBias(CommandExecution& run)
{
    float factor = 0.0f, units = 0.0f;
    if (!(run.reader.Read(factor) && run.reader.Read(units)))
        return false;
    run.device.SetGlobalDepthBias(factor, units);
    return true;
}

// An index without an entry, or an entry without this kind of callback, is skipped and the walk
// goes on.
bool RunIssuePluginEvent(CommandExecution& run)
{
    int32_t pointer = -1, eventID = 0;
    if (!(run.reader.Read(pointer) && run.reader.Read(eventID)))
        return false;
    const RenderingCommandBuffer::RecordedPointer* entry = run.FindPointer(pointer);
    if (entry != nullptr && entry->event != nullptr)
        run.device.IssuePluginEvent(entry->event, eventID);
    return true;
}

// Kinds 32 and 33 do nothing, but their one operand must still be read to reach the next record.
bool RunReserved(CommandExecution& run)
{
    int32_t pointer = -1;
    return run.reader.Read(pointer);
}

// The data pointer comes from the table entry and reaches the callback as it was recorded, so what
// it points to must still exist when the buffer runs.
bool RunIssuePluginEventAndData(CommandExecution& run)
{
    int32_t pointer = -1, eventID = 0;
    if (!(run.reader.Read(pointer) && run.reader.Read(eventID)))
        return false;
    const RenderingCommandBuffer::RecordedPointer* entry = run.FindPointer(pointer);
    if (entry != nullptr && entry->eventAndData != nullptr)
        run.device.IssuePluginEventAndData(entry->eventAndData, eventID, entry->data);
    return true;
}

bool RunIssuePluginCustomBlit(CommandExecution& run)
{
    int32_t pointer = -1;
    uint32_t command = 0, argument1 = 0, argument2 = 0;
    RenderTargetReference source, destination;
    if (!(run.reader.Read(pointer) && run.reader.Read(command) && run.ReadTarget(source) && run.ReadTarget(destination) && run.reader.Read(argument1) &&
          run.reader.Read(argument2)))
        return false;
    const RenderingCommandBuffer::RecordedPointer* entry = run.FindPointer(pointer);
    if (entry == nullptr || entry->eventAndData == nullptr)
        return true;
    // The found flags are not used. A source that does not resolve gives texture id 0, a
    // destination that cannot be created gives a null surface, and the callback is issued either
    // way.
    bool sourceFound = false, destinationFound = false;
    Texture* from = run.ResolveTexture(source, "Plugin Custom Blit Source", sourceFound);
    RenderTexture* to = run.ResolveRenderTexture(destination, "Plugin Custom Blit Destination", destinationFound);
    // A local block: its address is valid only until this function returns.
    PluginCustomBlitData data{command, from != nullptr ? from->GetTextureID() : 0,
                              RenderTexture::CreateIfNeeded(to) ? to->GetColorSurface() : nullptr, argument1, argument2};
    run.device.IssuePluginCustomBlit(entry->eventAndData, &data);
    return true;
}
