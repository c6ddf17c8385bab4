// The collision-mesh pipeline every physics mesh goes through: a Mesh's positions and triangles extracted and
// checked, duplicate positions welded, a transform baked in when asked, then cooked into a kit convex or triangle
// mesh, or into cooked bytes a mesh file can carry (and read back with CreateMeshFromBytes).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Mesh;
namespace physx
{
class PxConvexMesh;
class PxTriangleMesh;
class PxOutputStream;
}  // namespace physx

// Transform-type bits of a Transform that matter here.
enum : uint32_t
{
    kCollisionNonUniformScale = 2,
    kCollisionOddNegativeScale = 4,
};

// The topology's name as the extraction messages give it ("kPrimitiveTriangles" ...; "Unknown type").
const char* PrimitiveTypeName(int topology);
// Positions and 16-bit triangle indices of every submesh (strips made triangles), welded; false (logged with the
// mesh's description) for a mesh without data, unreadable, with a non-finite position, a submesh without indices or
// one of another topology.
bool ExtractCollisionMesh(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
// The cooked bytes of the mesh into the stream; the positions go through the matrix's 3x3 part when the transform
// bits are not 0.
bool CookCollisionMeshToStream(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags, physx::PxOutputStream& stream);
// A kit mesh (a PxConvexMesh or a PxTriangleMesh) cooked with the skin width, or null; the cooking parameters stay
// as they were.
void* CookCollisionMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, uint32_t transformFlags, float skinWidth);
// The cooked bytes for a mesh file (target 2 with targetSwitch), or an emptied array on failure.
bool CookCollisionMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool targetSwitch, dynamic_array<uint8_t>& bytes);
// A kit mesh read back from a mesh file's cooked bytes; null (logged) when they are not cooked bytes of that kind.
physx::PxConvexMesh* CreateConvexMeshFromBytes(const uint8_t* bytes, uint32_t size);
physx::PxTriangleMesh* CreateTriangleMeshFromBytes(const uint8_t* bytes, uint32_t size);
// Either kind read back; with a source mesh the result must fit it: no more vertices than it has, no more triangles
// than its submeshes give (each remapped to one of them), every point inside its bounds. Bytes that are damaged or
// do not fit are logged as an error naming the mesh and give null. Null without a kit, silently.
void* CreateCollisionMeshFromBytes(bool convex, const uint8_t* bytes, uint32_t size, Mesh* source);
// Kit meshes cooked so far in this process (every CookCollisionMesh that reached the cooking): what shows that a
// mesh made from its baked bytes was not cooked.
uint64_t GetCollisionMeshCookCount();
