/*
 * Connects the managed mesh methods to native meshes. Each call that needs a mesh turns the
 * wrapper into one or raises, and the setters check the managed array's length and element size
 * before they pass a raw pointer to the MeshEntry functions. The getters go the other way and fill
 * a newly made managed array. ArrayFormFor settles the element layout for both directions of
 * vertex data, so a setter and a getter agree on it. The table at the end ties the functions to
 * their managed names once the registrar runs.
 */
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include <cstring>
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/MeshData/VertexFormatConversion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshScriptingEntryPoints.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Elements a managed array of a channel holds: colours as Color32 (4 bytes) or Color, other channels as
// Vector2..4 by dimension; anything else has no array form.
struct ChannelArrayForm
{
    // The defaults stand for "no array form": the getter tests for a null className, the setter
    // for an elementSize of 0.
    const char* className = nullptr;
    int format = kChannelFormatFloat;
    int dimension = 0;
    size_t elementSize = 0;
};

// Colours ignore the dimension and choose by channelType: 0 gives Color with 16 bytes, other
// values Color32 with 4. Other channels ignore channelType: dimension 3 gives Vector3 with 12
// bytes. An unknown channel or dimension returns the empty form.
ChannelArrayForm ArrayFormFor(int channel, int channelType, int dimension)
{
    ChannelArrayForm form;
    if (channel == kShaderChannelColor)
    {
        if (channelType != 0)
            form = {"Color32", kChannelFormatColor, 4, 4};
        else
            form = {"Color", kChannelFormatFloat, 4, 16};
        return form;
    }
    if (channel < 0 || channel >= kShaderChannelCount)
        return form;
    // The two null entries let the dimension index the table directly; the test below keeps it
    // between 2 and 4.
    static const char* const kVectors[] = {nullptr, nullptr, "Vector2", "Vector3", "Vector4"};
    if (dimension >= 2 && dimension <= 4)
        form = {kVectors[dimension], kChannelFormatFloat, dimension, size_t(dimension) * 4};
    return form;
}

// Asks the array's own class, so the result is the real size of its elements and not what the
// caller's channel arguments imply.
uint64_t ArrayElementSize(ScriptingArrayPtr array)
{
    return uint64_t(EmbedApiArrayElementSize(ScriptingObjectGetClass(&array->object)));
}

// Takes the class the scripting manager holds, and looks it up by name when there is no manager or
// it has no such class.
ScriptingClassPtr Int32Class()
{
    const ScriptingManager* manager = ScriptingManagerInstance();
    if (manager != nullptr && manager->CommonClasses().int32Class != nullptr)
        return manager->CommonClasses().int32Class;
    return FindClassInAssembly("mscorlib.dll", "System", "Int32");
}

// The element count a managed caller names, checked against the array it passes.
uint32_t CheckedCount(ScriptingArrayPtr values, int32_t count)
{
    // Comes before the unsigned casts below, which would turn -1 into 4,294,967,295. The code
    // after a Raise call relies on that call not returning.
    if (count < 0)
        RaiseArgumentException("Array size can't be negative.");
    // A null array is accepted with a count of 0. The null test stands first, so the length is
    // asked only of an array that exists.
    if (count > 0 && (values == nullptr || uint32_t(count) > ScriptingArrayLengthNonNull(values)))
        RaiseArgumentException("Array size %d is larger than the array passed (%d).", count, ScriptingArrayLength(values));
    return uint32_t(count);
}

void MeshInternalCreate(ScriptingObjectPtr self)
{
    // Raised before the native mesh is created, so that no mesh is made without a wrapper to bind
    // it to.
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    ScriptingBindWrapper(self, MeshEntry_InternalCreate());
}

// Like the other short forwards in this file, it only resolves the wrapper; a wrapper without a
// native mesh raises in NativeOrRaise and the MeshEntry function is not reached.
void MeshClear(ScriptingObjectPtr self, bool keepVertexLayout)
{
    MeshEntry_Clear(NativeOrRaise<Mesh>(self), keepVertexLayout);
}

bool MeshGetCanAccess(ScriptingObjectPtr self)
{
    return MeshEntry_GetCanAccess(NativeOrRaise<Mesh>(self));
}

void MeshPrintErrorCantAccessMesh(ScriptingObjectPtr self, int32_t channel)
{
    MeshEntry_PrintErrorCantAccessMesh(NativeOrRaise<Mesh>(self), channel);
}

void MeshPrintErrorCantAccessMeshForIndices(ScriptingObjectPtr self)
{
    MeshEntry_PrintErrorCantAccessMeshForIndices(NativeOrRaise<Mesh>(self));
}

// These two are reported for the wrapper's mesh when there is one, with instance id 0 otherwise.
void LogBadSubmesh(ScriptingObjectPtr self, const char* message)
{
    // Asks for the instance id instead of using NativeOrRaise, so the message is logged even when
    // the wrapper has no mesh.
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError, ScriptingObjectInstanceID(self));
}

void MeshPrintErrorBadSubmeshIndexTriangles(ScriptingObjectPtr self)
{
    LogBadSubmesh(self, "Failed getting triangles. Submesh index is out of bounds.");
}

void MeshPrintErrorBadSubmeshIndexIndices(ScriptingObjectPtr self)
{
    LogBadSubmesh(self, "Failed getting indices. Submesh index is out of bounds.");
}

// The checks run from the wrapper to the count, the channel's form and the array's bytes, and the
// mesh is touched only after all of them. A count of 0 skips the array checks and passes a null
// pointer on.
void MeshSetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t channelType, int32_t dimension, ScriptingArrayPtr values,
                                int32_t arraySize)
{
    Mesh& mesh = NativeOrRaise<Mesh>(self);
    const uint32_t count = CheckedCount(values, arraySize);
    const ChannelArrayForm form = ArrayFormFor(channel, channelType, dimension);
    // Elements are read in place: the array must hold count elements of the channel's size.
    if (count > 0 && form.elementSize == 0)
        RaiseArgumentException("Unsupported dimension %d for mesh channel %d.", dimension, channel);
    // Only the address is taken here; nothing is read through it before the size check below has
    // passed.
    const void* data = count > 0 ? ScriptingArrayElementAddress(values, 0, form.elementSize) : nullptr;
    // Compares bytes, in 64 bits so the products cannot wrap. Ten Vector2 elements hold 80 bytes,
    // so passing them as ten Vector3 values, which need 120, raises.
    if (count > 0 && ScriptingArrayLengthNonNull(values) * ArrayElementSize(values) < uint64_t(count) * form.elementSize)
        RaiseArgumentException("The array's elements are smaller than mesh channel %d needs.", channel);
    MeshEntry_SetArrayForChannel(mesh, channel, channelType != 0, dimension, data, count);
}

// Answers null when the channel and dimension have no array form or the element class is not
// found. Otherwise the array has one element for each vertex.
ScriptingArrayPtr MeshGetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t channelType, int32_t dimension)
{
    const Mesh& mesh = NativeOrRaise<Mesh>(self);
    const ChannelArrayForm form = ArrayFormFor(channel, channelType, dimension);
    if (form.className == nullptr)
        return nullptr;
    ScriptingClassPtr klass = FindEngineClassByName(form.className);
    if (klass == nullptr)
        return nullptr;
    const uint32_t vertexCount = mesh.GetVertexCount();
    ScriptingArrayPtr array = ScriptingArrayNew(klass, form.elementSize, vertexCount);
    const VertexData& vertices = mesh.GetVertexData();
    // A mesh without this channel still gets the full-length array, with nothing converted into
    // it. ArrayFormFor has already refused channel numbers out of range, so the lookup here is
    // within bounds.
    if (vertexCount == 0 || !vertices.GetChannel(channel).IsValid() || vertices.GetDataPtr() == nullptr)
        return array;
    // One stream holding just the channel, in the array's element form.
    StreamInfo streams[kVertexStreamCount] = {};
    // The stride equals the element size and the channel starts at offset 0 of stream 0, so the
    // converter writes elements back to back, just as the array stores them. For Vector3 that is
    // one value every 12 bytes.
    streams[0].channelMask = 1u << channel;
    streams[0].stride = uint8_t(form.elementSize);
    ChannelInfo channels[kShaderChannelCount] = {};
    channels[channel] = ChannelInfo{0, 0, uint8_t(form.format), uint8_t(form.dimension)};
    // Converts from whatever format and stream the mesh stores the channel in, straight into the
    // managed array without a buffer in between.
    ConvertVertexChannels(vertexCount, 1u << channel, vertices.GetStreams(), vertices.GetChannels(), vertices.GetDataPtr(), streams, channels,
                          static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, form.elementSize)));
    return array;
}

bool MeshHasChannel(ScriptingObjectPtr self, int32_t channel)
{
    const Mesh& mesh = NativeOrRaise<Mesh>(self);
    // Channel -1 answers false here and does not reach MeshEntry_HasChannel.
    return channel != -1 && MeshEntry_HasChannel(mesh, channel);
}

// A list's first field is its item array.
ScriptingArrayPtr MeshExtractArrayFromList(ScriptingObjectPtr list)
{
    if (list == nullptr)
        return nullptr;
    // Returns the list's own backing array, not a copy. That array can be longer than the list's
    // count, so a setter given it depends on its separate arraySize argument.
    return *static_cast<ScriptingArrayPtr*>(ScriptingUnbox(list));
}

ScriptingArrayPtr MeshGetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh)
{
    const Mesh& mesh = NativeOrRaise<Mesh>(self);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    // A submesh number out of range leaves the list empty, and the caller gets an array of length
    // 0, not null.
    if (subMesh >= 0 && uint32_t(subMesh) < mesh.CountSubMeshes())
        MeshEntry_GetIndices(mesh, uint32_t(subMesh), indices);
    ScriptingArrayPtr array = ScriptingArrayNew(Int32Class(), 4, int64_t(indices.size()));
    // The copy is left out for an empty result, which has no first element to take the address of.
    if (!indices.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 4), indices.data(), indices.size() * 4);
    return array;
}

void MeshSetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh, ScriptingArrayPtr triangles, int32_t arraySize, bool calculateBounds)
{
    Mesh& mesh = NativeOrRaise<Mesh>(self);
    const uint32_t count = CheckedCount(triangles, arraySize);
    // Elements of another size, such as Int16, are refused before the array is read as 32-bit
    // integers.
    if (count > 0 && ArrayElementSize(triangles) != 4)
        RaiseArgumentException("Triangles must be an array of Int32.");
    const int32_t* data = count > 0 ? static_cast<const int32_t*>(ScriptingArrayElementAddress(triangles, 0, 4)) : nullptr;
    MeshEntry_SetTriangles(mesh, subMesh, data, count, calculateBounds);
}

void MeshRecalculateBounds(ScriptingObjectPtr self)
{
    MeshEntry_RecalculateBounds(NativeOrRaise<Mesh>(self));
}

int32_t MeshGetSubMeshCount(ScriptingObjectPtr self)
{
    return MeshEntry_GetSubMeshCount(NativeOrRaise<Mesh>(self));
}

void RegisterMeshInternalCalls()
{
    // Each name must match the managed class and method, and the function's parameters must match
    // that method's declaration, so a change on one side needs the same change on the other. The
    // table is static and so outlives the registration call.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Mesh::Internal_Create", corvan::vm::InternalCallOf<&MeshInternalCreate>()},
        {"VelmoEngine.Mesh::Clear", corvan::vm::InternalCallOf<&MeshClear>()},
        {"VelmoEngine.Mesh::get_canAccess", corvan::vm::InternalCallOf<&MeshGetCanAccess>()},
        {"VelmoEngine.Mesh::PrintErrorCantAccessMesh", corvan::vm::InternalCallOf<&MeshPrintErrorCantAccessMesh>()},
        {"VelmoEngine.Mesh::PrintErrorCantAccessMeshForIndices", corvan::vm::InternalCallOf<&MeshPrintErrorCantAccessMeshForIndices>()},
        {"VelmoEngine.Mesh::PrintErrorBadSubmeshIndexTriangles", corvan::vm::InternalCallOf<&MeshPrintErrorBadSubmeshIndexTriangles>()},
        {"VelmoEngine.Mesh::PrintErrorBadSubmeshIndexIndices", corvan::vm::InternalCallOf<&MeshPrintErrorBadSubmeshIndexIndices>()},
        {"VelmoEngine.Mesh::SetArrayForChannelImpl", corvan::vm::InternalCallOf<&MeshSetArrayForChannelImpl>()},
        {"VelmoEngine.Mesh::GetAllocArrayFromChannelImpl", corvan::vm::InternalCallOf<&MeshGetAllocArrayFromChannelImpl>()},
        {"VelmoEngine.Mesh::HasChannel", corvan::vm::InternalCallOf<&MeshHasChannel>()},
        {"VelmoEngine.Mesh::ExtractArrayFromList", corvan::vm::InternalCallOf<&MeshExtractArrayFromList>()},
        {"VelmoEngine.Mesh::GetIndicesImpl", corvan::vm::InternalCallOf<&MeshGetIndicesImpl>()},
        {"VelmoEngine.Mesh::SetTrianglesImpl", corvan::vm::InternalCallOf<&MeshSetTrianglesImpl>()},
        {"VelmoEngine.Mesh::RecalculateBounds", corvan::vm::InternalCallOf<&MeshRecalculateBounds>()},
        {"VelmoEngine.Mesh::get_subMeshCount", corvan::vm::InternalCallOf<&MeshGetSubMeshCount>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

// Adds the registrar only; the calls themselves are registered when that registrar is run.
bool InstallMeshBindings()
{
    return AddInternalCallRegistrar(&RegisterMeshInternalCalls);
}
