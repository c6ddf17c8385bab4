// SpriteRenderData: how a sprite is drawn: the textures it samples, the rectangle it occupies in them,
// the local-position-to-texture-pixel mapping, and its mesh (a counted SharedMeshData) with the GPU buffers
// made from it. Render nodes hold their own references on both, so every writer unshares first.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Mesh/SpriteGeometry.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

struct SharedMeshData;
struct MeshBuffers;

enum SpriteRenderDataSettings : uint32_t
{
    kSpriteSettingPacked = 0x1,
    kSpriteSettingPackingRotationShift = 2,
    kSpriteSettingPackingRotationMask = 0xF << 2,
    kSpriteSettingTightMesh = 0x40,
};

class SpriteRenderData
{
public:
    explicit SpriteRenderData(MemoryLabel label = kMemSprites);
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // Releases the GPU buffers and drops both references (the destructor's work; the record is empty after).
    void ReleaseAll();

    // The mesh with one added reference, for reading; the caller releases it.
    SharedMeshData* GetMeshData() const;
    // The mesh made unique first, with one added reference; write through it before the next draw
    // asks whether the mesh is drawable (ask for it again for later changes).
    SharedMeshData* GetWritableMeshData();
    // IsDrawableSpriteMesh of the mesh, kept until the mesh is next written.
    bool IsMeshDrawable() const;
    // Whether IsMeshDrawable has been answered true and still holds (a pure read, for jobs).
    bool IsMeshKnownDrawable() const { return m_Drawable == 1; }
    // The mesh without a reference, valid while this record holds it.
    const SharedMeshData& PeekMeshData() const { return *m_Mesh; }
    MeshBuffers* GetMeshBuffers() const { return m_Buffers; }

    // A four-vertex rectangle around the pivot (offset = the pivot's position minus the rectangle's centre, in pixels).
    void GenerateDefaultQuad(const SpriteRect& rect, const Vector2f& pivotOffset, float pixelsPerUnit);
    // A mesh that follows the alpha of the texture rectangle (outlines pushed out by extrude pixels),
    // tessellated by the installed outline tracer; the default quad when nothing could be traced.
    // Returns the rectangle the traced shape covers (the whole one for the quad).
    SpriteRect GenerateTightMesh(const SpriteRect& rect, const Vector2f& pivotOffset, uint32_t extrude, float pixelsPerUnit,
                                 float tessellationDetail);
    // The texture coordinate of a local position; false without a texture or for a packing rotation that
    // has no mapping.
    bool MapPositionToUV(const Vector3f& position, Vector2f& uv) const;
    // Texture coordinates from the positions when they are stale (or forced); nothing without a texture.
    void RegenerateUVs(bool force, const Vector2f& pivot, const SpriteRect& spriteRect);
    // New GPU buffers from the mesh when an upload is pending.
    void UploadToGpu();
    // Forgets the GPU buffers and asks for new coordinates and an upload.
    void InvalidateGpuData();
    // The sprite's own preparation: coordinates, then the upload; false when the texture does not resolve.
    bool PrepareForDrawing(const Vector2f& pivot, const SpriteRect& spriteRect);

    bool IsReadyToDraw() const { return m_Buffers != nullptr && !uvsStale && !uploadPending; }
    int GetPackingRotation() const { return int((settingsRaw & kSpriteSettingPackingRotationMask) >> kSpriteSettingPackingRotationShift); }
    bool IsPacked() const { return (settingsRaw & kSpriteSettingPacked) != 0; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    SpriteRect textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    Vector2f atlasRectOffset{-1, -1};
    Vector4f uvTransform{1, 0, 1, 0};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
    bool uvsStale = true;
    bool uploadPending = true;

private:
    void MakeMeshUnique();
    void MakeBuffersUnique();
    template<class TransferFunction>
    void ReadOldVertexForm(TransferFunction& transfer);

    MemoryLabel m_Label;
    mutable int8_t m_Drawable = -1;   // -1: not known since the last write
    SharedMeshData* m_Mesh;
    MeshBuffers* m_Buffers;
};

// Gives the mesh count vertices of exactly position and first texture coordinate, interleaved in stream 0
// ({x, y, z, u, v}, 20 bytes), keeping the values of the vertices it had when the layout was that already.
void ResizeSpriteMeshVertices(SharedMeshData& mesh, uint32_t count);

// A drawable sprite mesh: exactly one submesh inside the index bytes, at least one vertex and two index
// bytes, and every index of the submesh below the vertex count.
bool IsDrawableSpriteMesh(const SharedMeshData& mesh);
