/*
 * Turns a render mesh into collision data for the physics kit and loads such data back from baked
 * bytes. Cooking runs in one direction: the mesh's positions and triangles are extracted and
 * checked, optionally transformed, described to the kit's cooker and written to a stream, from
 * which a kit mesh is created or a byte array filled. Loading starts from the bytes, and when a
 * source mesh is given the result is compared with it and released if the two disagree. Both
 * cooking entry points borrow one shared cooker, changing its parameters for a single cook and
 * then putting them back.
 */
#include "Runtime/Physics/CollisionMesh.h"
#include <atomic>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitCooking.h"
#include "Platform/PhysicsKit/PhysicsKitMesh.h"
#include "Platform/PhysicsKit/PhysicsKitPhysics.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Player/VertexWelding.h"

namespace
{
// Cooks attempted through CookCollisionMesh, failed ones included; cooking to bytes is not
// counted.
std::atomic<uint64_t> s_CookCount{0};

// The cooking parameters are the program's, like the kit's physics object.
physx::PxCooking& Cooking()
{
    // Built on the first call and kept for the rest of the program, so a parameter set here stays
    // in force for later cooks until it is set back.
    static physx::PxCooking cooking;
    return cooking;
}

// "<owner's scene path>, Mesh asset path "", Mesh name "<name>"": a separator only between two parts that are there.
core::string DescribeMesh(Mesh& mesh)
{
    core::string owner = GetSceneHierarchyPathText(ResolveInstanceID(mesh.GetOwner(), false));
    core::string text = owner;
    if (!text.empty())
        text += ", ";
    text += "Mesh asset path \"\"";
    text += " Mesh name \"";
    text += mesh.GetName().c_str();
    text += "\"";
    return text;
}

void ReportMeshError(Mesh& mesh, const core::string& message)
{
    const core::string text = message + " " + DescribeMesh(mesh);
    VELMO_LOG_ERROR_OBJECT(text.c_str(), mesh.GetInstanceID());
}

// A strip's triangles: degenerate ones skipped, every odd one with its first two corners swapped so that all keep
// the strip's winding.
void AppendStrip(const uint16_t* strip, uint32_t count, dynamic_array<uint16_t>& out)
{
    // Written as i + 2 < count because count - 2 would wrap for an unsigned count below two; such
    // short strips give nothing.
    for (uint32_t i = 0; i + 2 < count; ++i)
    {
        uint16_t a = strip[i], b = strip[i + 1];
        const uint16_t c = strip[i + 2];
        if (a == b || b == c || a == c)
            continue;
        // Parity comes from the position in the strip, not from the number of triangles emitted,
        // so a skipped degenerate does not disturb the winding after it. The strip 0 1 2 3 gives
        // (0, 1, 2) and then (2, 1, 3).
        if ((i & 1) != 0)
            std::swap(a, b);
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    }
}
}  // namespace

const char* PrimitiveTypeName(int topology)
{
    // Indexed by the topology value itself, so the order must follow the topology constants and
    // there must be a name for each value below kPrimitiveTypeCount.
    static const char* const kNames[] = {"kPrimitiveTriangles", "kPrimitiveTriangleStrip", "kPrimitiveQuads", "kPrimitiveLines", "kPrimitiveLineStrip",
                                         "kPrimitivePoints"};
    return topology >= 0 && topology < kPrimitiveTypeCount ? kNames[topology] : "Unknown type";
}

// Fills the three arrays for the cooker, or returns false. A mesh without vertices fails silently,
// while the other failures log the reason with the mesh's description. After a failure the arrays
// may be partly filled and must not be used. A mesh without submeshes still succeeds, with no
// indices.
bool ExtractCollisionMesh(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const uint32_t count = mesh.GetVertexCount();
    if (count == 0)
        return false;
    if (!mesh.IsReadable())
    {
        ReportMeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    positions.resize_uninitialized(count);
    mesh.GetPositions(positions.data());
    // Checked before anything is derived from the positions, so that the error can name the vertex
    // by its index in the source mesh.
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector3f& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        {
            ReportMeshError(mesh, FormatString("Failed extracting collision mesh because vertex at index %i contains a non-finite value (%f, %f, %f).", int(i),
                                               double(p.x), double(p.y), double(p.z)));
            return false;
        }
    }
    indices.clear();
    for (uint32_t s = 0; s < mesh.CountSubMeshes(); ++s)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(s);
        const uint16_t* subIndices = mesh.GetSubMeshIndices(s);
        // A submesh with no indices may have a null pointer: the loops below then never read it.
        if (subIndices == nullptr && subMesh.indexCount > 0)
        {
            ReportMeshError(mesh, FormatString("Failed getting triangles. Submesh %u has no indices.", s));
            return false;
        }
        // Only whole triangles are taken: a list of 7 indices gives 6 and drops the last one.
        if (subMesh.topology == kPrimitiveTriangles)
            for (uint32_t i = 0; i + 2 < subMesh.indexCount; i += 3)
                for (uint32_t k = 0; k < 3; ++k)
                    indices.push_back(subIndices[i + k]);
        else if (subMesh.topology == kPrimitiveTriangleStrip)
            AppendStrip(subIndices, subMesh.indexCount, indices);
        else
        {
            core::string text = FormatString("Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either \"%s\" or \"%s\".", s,
                                             PrimitiveTypeName(subMesh.topology), "TriangleStrip", "Triangles");
            if (subMesh.topology == kPrimitiveQuads)
                text += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            ReportMeshError(mesh, text);
            return false;
        }
    }
    // An index past the positions would make the kit read memory no vertex owns.
    for (uint16_t index : indices)
        if (index >= count)
        {
            ReportMeshError(mesh, FormatString("Failed to extract collision data: an index (%u) is not below the vertex count (%u).", unsigned(index), count));
            return false;
        }
    WeldVertexPositions(positions, indices, remap);
    return true;
}

// Writes the cooked form to the stream under whatever parameters the shared cooker holds at the
// time, so callers set them first. The inflate flag matters only for a convex mesh, and the
// odd-negative-scale flag only for a triangle mesh.
bool CookCollisionMeshToStream(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags, physx::PxOutputStream& stream)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    if (!ExtractCollisionMesh(mesh, positions, indices, remap))
        return false;
    // With zero flags the matrix is not looked at, so a caller must set a flag for its transform
    // to count.
    if (transformFlags != 0)
        for (Vector3f& p : positions)
            p = transform.MultiplyVector3(p);
    if (!convex)
    {
        physx::PxTriangleMeshDesc desc;
        desc.points.data = positions.data();
        desc.points.count = uint32_t(positions.size());
        desc.points.stride = sizeof(Vector3f);
        desc.triangles.data = indices.data();
        desc.triangles.count = uint32_t(indices.size() / 3);
        desc.triangles.stride = 3 * sizeof(uint16_t);
        desc.convexEdgeThreshold = 0.001f;
        // The stride above and this flag both say the indices are 16 bits wide and must change
        // together. A transform that mirrors an odd number of axes turns each triangle's winding
        // round, so the normals are flipped to face the original side again.
        desc.flags = physx::e16_BIT_INDICES | ((transformFlags & kCollisionOddNegativeScale) != 0 ? uint32_t(physx::eFLIPNORMALS) : 0u);
        return Cooking().cookTriangleMesh(desc, stream);
    }
    // Only points are handed over: the kit computes the hull itself, and the extracted triangles
    // play no part in it.
    physx::PxConvexMeshDesc desc;
    desc.points.data = positions.data();
    desc.points.count = uint32_t(positions.size());
    desc.points.stride = sizeof(Vector3f);
    desc.vertexLimit = 256;
    desc.flags = physx::eCOMPUTE_CONVEX | (inflate ? uint32_t(physx::eINFLATE_CONVEX) : 0u);
    if (Cooking().cookConvexMesh(desc, stream))
        return true;
    const core::string text = FormatString(
        "Failed to create Convex Mesh from source mesh \"%s\". Source mesh is likely have too many smooth surface regions. Please reduce the surface "
        "smoothness of the source mesh. Alternatively turn on Inflate Mesh and increase the Skin Width sufficiently for this mesh.",
        mesh.GetName().c_str());
    VELMO_LOG_ERROR_OBJECT(text.c_str(), mesh.GetInstanceID());
    return false;
}

// Returns a PxConvexMesh or a PxTriangleMesh as an untyped pointer, depending on convex, so the
// caller has to remember which it asked for. Null means there is no physics object, or that
// extraction, cooking or creation failed.
void* CookCollisionMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags, float skinWidth)
{
    physx::PxPhysics* physics = GetKitPhysics();
    if (physics == nullptr)
        return nullptr;
    s_CookCount.fetch_add(1, std::memory_order_relaxed);
    physx::PxCooking& cooking = Cooking();
    // A copy, not a reference: it has to keep the old values while setParams replaces them.
    const physx::PxCookingParams previous = cooking.getParams();
    physx::PxCookingParams params = previous;
    params.skinWidth = skinWidth;
    cooking.setParams(params);
    MemoryStream stream(nullptr, 4096);
    const bool cooked = CookCollisionMeshToStream(mesh, convex, inflate, transform, transformFlags, stream);
    // Restored before the result is tested, so a failed cook does not leave its skin width to the
    // next one.
    cooking.setParams(previous);
    if (!cooked)
        return nullptr;
    if (convex)
        return physics->createConvexMesh(stream);
    return physics->createTriangleMesh(stream);
}

// Cooks without creating a kit mesh, so it does not ask for the physics object. The skin width
// stays whatever the shared cooker has.
bool CookCollisionMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool targetSwitch, dynamic_array<uint8_t>& bytes)
{
    physx::PxCooking& cooking = Cooking();
    const physx::PxCookingParams previous = cooking.getParams();
    physx::PxCookingParams params = previous;
    params.targetPlatform = targetSwitch ? 2 : 0;
    cooking.setParams(params);
    MemoryStream stream(nullptr, 4096);
    Matrix4x4f identity;
    identity.SetIdentity();
    // Flags of zero leave the points in the mesh's own space, which is what the bounds comparison
    // on loading relies on.
    const bool cooked = CookCollisionMeshToStream(mesh, convex, inflate, identity, 0, stream);
    cooking.setParams(previous);
    // Cleared before the failure return, so the caller never sees old contents after a failed
    // cook.
    bytes.clear();
    if (!cooked)
        return false;
    bytes.resize_uninitialized(stream.GetWrittenSize());
    std::copy(stream.GetBuffer(), stream.GetBuffer() + stream.GetWrittenSize(), bytes.data());
    return true;
}

// Null for missing or empty bytes as well as for a missing physics object.
physx::PxConvexMesh* CreateConvexMeshFromBytes(const uint8_t* bytes, uint32_t size)
{
    physx::PxPhysics* physics = GetKitPhysics();
    if (physics == nullptr || bytes == nullptr || size == 0)
        return nullptr;
    // A stream over the caller's bytes reads no further than their size.
    MemoryStream stream(const_cast<uint8_t*>(bytes), size);
    return physics->createConvexMesh(stream);
}

physx::PxTriangleMesh* CreateTriangleMeshFromBytes(const uint8_t* bytes, uint32_t size)
{
    physx::PxPhysics* physics = GetKitPhysics();
    if (physics == nullptr || bytes == nullptr || size == 0)
        return nullptr;
    MemoryStream stream(const_cast<uint8_t*>(bytes), size);
    return physics->createTriangleMesh(stream);
}

namespace
{
// The triangles ExtractCollisionMesh can give at most: a triangle list's third of its indices, a strip's count less
// two; other topologies give none.
uint32_t MostCollisionTriangles(const Mesh& mesh)
{
    // Summed in 64 bits so that many large submeshes cannot wrap, then clamped to the return type.
    // A list of 12 indices and a strip of 5 give 4 + 3 = 7.
    uint64_t triangles = 0;
    for (uint32_t i = 0; i < mesh.CountSubMeshes(); ++i)
    {
        const SubMesh& sub = mesh.GetSubMesh(i);
        if (sub.topology == kPrimitiveTriangles)
            triangles += sub.indexCount / 3;
        else if (sub.topology == kPrimitiveTriangleStrip && sub.indexCount >= 3)
            triangles += sub.indexCount - 2;
    }
    return uint32_t(std::min<uint64_t>(triangles, UINT32_MAX));
}

// The point lies in the mesh's bounds, give or take a rounding of the cooking.
bool InsideBounds(const Mesh& mesh, const physx::PxVec3& point)
{
    const AABB& bounds = mesh.GetLocalAABB();
    const Vector3f extent = bounds.GetExtent();
    // The slack grows with the mesh but never reaches zero, so a flat or single-point mesh still
    // has some tolerance. Extents of 1, 2 and 3 give 0.0001 + 0.006 = 0.0061.
    const float slack = 1e-4f + 1e-3f * (std::fabs(extent.x) + std::fabs(extent.y) + std::fabs(extent.z));
    const Vector3f low = bounds.GetMin(), high = bounds.GetMax();
    // Written as tests that must hold, so a NaN coordinate fails them and counts as outside.
    return point.x >= low.x - slack && point.x <= high.x + slack && point.y >= low.y - slack && point.y <= high.y + slack &&
           point.z >= low.z - slack && point.z <= high.z + slack;
}

// Null when the read mesh fits the source; else what disagrees.
const char* FindMisfit(const Mesh& source, uint32_t vertexCount, const physx::PxVec3* vertices, uint32_t triangleCount, const uint32_t* remap)
{
    // Only a higher count is a misfit; fewer points are accepted.
    if (vertexCount > source.GetVertexCount())
        return "more points than the mesh has vertices";
    // A null remap, as passed for a convex mesh, switches off both triangle tests.
    const uint32_t most = remap != nullptr ? MostCollisionTriangles(source) : 0;
    if (remap != nullptr && triangleCount > most)
        return "more triangles than the mesh's submeshes give";
    // Each remap entry names a source triangle, so it must be below the limit: with 4 possible
    // triangles, 3 passes and 4 is refused.
    for (uint32_t i = 0; remap != nullptr && i < triangleCount; ++i)
        if (remap[i] >= most)
            return "a triangle stands for one the mesh does not have";
    for (uint32_t i = 0; i < vertexCount; ++i)
        if (!InsideBounds(source, vertices[i]))
            return "a point lies outside the mesh's bounds";
    return nullptr;
}

void ReportBakedBytesRefused(const Mesh& mesh, bool convex, const char* problem)
{
    const core::string text = FormatString("Mesh '%s': its baked %s collision data are refused (%s); the mesh is cooked afresh.", mesh.GetName().c_str(),
                                           convex ? "convex" : "triangle", problem);
    VELMO_LOG_ERROR_OBJECT(text.c_str(), mesh.GetInstanceID());
}
}  // namespace

// Gives back a kit mesh, or null when the bytes yield none or do not fit the source. The fresh
// cooking that the log message speaks of is left to the caller, for whom null is the signal.
// Without a source there is no comparison and no log.
void* CreateCollisionMeshFromBytes(bool convex, const uint8_t* bytes, uint32_t size, Mesh* source)
{
    // Tested apart from the creation below, so that a missing physics object is not reported as
    // damaged bytes.
    if (GetKitPhysics() == nullptr)
        return nullptr;
    void* handle = nullptr;
    physx::PxRefCounted* made = nullptr;
    const char* problem = nullptr;
    if (convex)
    {
        physx::PxConvexMesh* hull = CreateConvexMeshFromBytes(bytes, size);
        handle = made = hull;
        if (hull != nullptr && source != nullptr)
            problem = FindMisfit(*source, hull->getNbVertices(), hull->getVertices(), 0, nullptr);
    }
    else
    {
        physx::PxTriangleMesh* triangles = CreateTriangleMeshFromBytes(bytes, size);
        handle = made = triangles;
        if (triangles != nullptr && source != nullptr)
            problem = FindMisfit(*source, triangles->getNbVertices(), triangles->getVertices(), triangles->getNbTriangles(), triangles->getTrianglesRemap());
    }
    if (made == nullptr)
        problem = "they are damaged";
    if (problem == nullptr)
        return handle;
    // A mesh that was created but does not fit is still owned here, and would leak if it were not
    // released before null is returned.
    if (made != nullptr)
        made->release();
    if (source != nullptr)
        ReportBakedBytesRefused(*source, convex, problem);
    return nullptr;
}

uint64_t GetCollisionMeshCookCount()
{
    // Relaxed order is enough for a plain tally: reading it says nothing about whether other data
    // of a cook is visible yet.
    return s_CookCount.load(std::memory_order_relaxed);
}
