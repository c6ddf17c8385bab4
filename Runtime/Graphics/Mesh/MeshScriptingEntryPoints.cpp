/*
 * Plain functions through which scripts create, fill and query meshes. Most pass straight on to
 * the Mesh; the rest turn a script's loosely typed arguments into typed calls or report errors
 * against the mesh's instance id. The access check and its error message are separate entries, so
 * a caller asks MeshEntry_GetCanAccess first and prints the error itself.
 */
#include "Runtime/Graphics/Mesh/MeshScriptingEntryPoints.h"
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
void LogForMesh(const Mesh& mesh, const char* message)
{
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError, mesh.GetInstanceID());
}

void LogCantAccess(const Mesh& mesh, const char* what)
{
    char message[512];
    // A long mesh name is cut off to fit the buffer; the text stays terminated.
    snprintf(message, sizeof(message), "Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled in import settings)", what,
             mesh.GetName().c_str());
    LogForMesh(mesh, message);
}
}  // namespace

Mesh* MeshEntry_InternalCreate()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    mesh->PostLoad(4);
    return mesh;
}

void MeshEntry_Clear(Mesh& mesh, bool keepVertexLayout)
{
    mesh.Clear(keepVertexLayout);
}

bool MeshEntry_GetCanAccess(const Mesh& mesh)
{
    return mesh.IsReadable();
}

void MeshEntry_PrintErrorCantAccessMesh(const Mesh& mesh, int channel)
{
    LogCantAccess(mesh, GetMeshChannelName(channel));
}

void MeshEntry_PrintErrorCantAccessMeshForIndices(const Mesh& mesh)
{
    LogCantAccess(mesh, "triangles/indices");
}

void MeshEntry_PrintErrorBadSubmeshIndexTriangles(const Mesh& mesh)
{
    LogForMesh(mesh, "Failed getting triangles. Submesh index is out of bounds.");
}

void MeshEntry_PrintErrorBadSubmeshIndexIndices(const Mesh& mesh)
{
    LogForMesh(mesh, "Failed getting indices. Submesh index is out of bounds.");
}

void MeshEntry_SetArrayForChannel(Mesh& mesh, int channel, bool colors32, int dimension, const void* data, uint32_t count)
{
    // The channel alone decides how the untyped data is read, so the caller must pass the matching
    // element type; count is in elements, not bytes. Only colours have two forms, chosen by
    // colors32.
    switch (channel)
    {
        case kShaderChannelVertex: mesh.SetVertices(static_cast<const Vector3f*>(data), count); break;
        case kShaderChannelNormal: mesh.SetNormals(static_cast<const Vector3f*>(data), count); break;
        case kShaderChannelColor:
            if (colors32)
                mesh.SetColors32(static_cast<const ColorRGBA32*>(data), count);
            else
                mesh.SetColors(static_cast<const ColorRGBAf*>(data), count);
            break;
        case kShaderChannelTangent: mesh.SetTangents(static_cast<const Vector4f*>(data), count); break;
        default:
            // The set number is the distance from kShaderChannelTexCoord0. Other channels, and
            // dimensions outside 2 to 4, are ignored without a message.
            if (channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3 && dimension >= 2 && dimension <= 4)
                mesh.SetUv(channel - kShaderChannelTexCoord0, static_cast<const float*>(data), dimension, count);
            break;
    }
}

bool MeshEntry_HasChannel(const Mesh& mesh, int channel)
{
    // The range is tested first so that GetChannel is reached only with a valid index. A dimension
    // of 0 marks an absent channel.
    return channel >= 0 && channel < kShaderChannelCount && mesh.GetVertexData().GetChannel(channel).dimension != 0;
}

void MeshEntry_GetIndices(const Mesh& mesh, uint32_t subMesh, dynamic_array<int32_t>& out)
{
    mesh.GetIndices(out, subMesh);
}

void MeshEntry_SetTriangles(Mesh& mesh, int subMesh, const int32_t* triangles, uint32_t count, bool calculateBounds)
{
    // -1 stands for the whole mesh: it is reduced to one submesh, which then receives the
    // triangles.
    if (subMesh == -1)
    {
        mesh.ResizeSubMeshes(1, true);
        subMesh = 0;
    }
    // The indices arrive as 32-bit integers, which the option has to state. The bounds flag is
    // inverted, since the mesh's option asks to keep the old bounds.
    const int options = Mesh::kIndices32Bit | (calculateBounds ? 0 : Mesh::kKeepSubMeshBounds);
    mesh.SetIndices(triangles, count, uint32_t(subMesh), kPrimitiveTriangles, options);
}

void MeshEntry_RecalculateBounds(Mesh& mesh)
{
    // An unreadable mesh keeps its bounds as they are, and an error is logged instead.
    if (mesh.IsReadable())
    {
        mesh.RecalculateBounds();
        return;
    }
    char message[512];
    snprintf(message, sizeof(message), "Not allowed to call RecalculateBounds() on mesh '%s'", mesh.GetName().c_str());
    LogForMesh(mesh, message);
}

int MeshEntry_GetSubMeshCount(const Mesh& mesh)
{
    return int(mesh.CountSubMeshes());
}
