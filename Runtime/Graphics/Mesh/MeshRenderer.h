// MeshRenderer: draws its game object's mesh. It links itself into the mesh's user list, follows the
// mesh's change messages to keep its local bounds, and emits a render node carrying a MeshRenderingData
// payload (counted references on the mesh's shared data and buffers) whose callbacks draw and release it.
#pragma once
#include "Runtime/Graphics/Mesh/MeshUserList.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

class Mesh;
struct RenderNodeQueue;

class MeshRenderer : public Renderer
{
    VELMO_NATIVE_CLASS(MeshRenderer)
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void PostLoad(int mode) override;

    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMeshID() const { return m_MeshID; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void SetAdditionalVertexStreams(int32_t meshInstanceID);
    void UpdateCachedMesh();
    void UpdateLocalBounds();
    int GetRendererType() const override { return kRendererTypeMesh; }
    // Whether drawing needs no main-thread work first: no mesh, or neither the mesh nor the additional-streams
    // mesh has changes still to upload, and no last positions to keep. Touches nothing, so any thread may ask.
    bool IsReadyToDraw() const;
    // The main-thread work: uploads whichever of the two meshes changed and keeps the last positions; false without a
    // mesh to draw.
    bool PrepareForDraw();
    // Last positions, for motion vectors of a mesh whose vertices move: while cameras draw motion vectors (this frame
    // or the last, NoteMotionVectorsDrawn), a renderer asking for per-object motion without additional vertex streams
    // keeps the positions it last drew; when the mesh's positions changed since, its node draws with an internal
    // mesh of the current positions and, in texture coordinate set 3, the last ones, and says so
    // (RenderNode::hasLastPositions) for this frame.
    bool HasLastPositionsThisFrame() const;
    // The frame in which cameras drew motion vectors.
    static void NoteMotionVectorsDrawn(int32_t frame);
    // Appends one node to the queue; -1 without a mesh.
    int EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request) override;
    // The combined mesh of a statically batched renderer (0 when not batched or without a mesh).
    int32_t GetStaticBatchMesh() const;

    static void InitializeClass();

private:
    static void OnMeshChanged(Object* receiver, int messageIndex, MessageData& data);
    static void OnMeshDeleted(Object* receiver, int messageIndex, MessageData& data);
    bool KeepsLastPositions() const;
    void UpdateLastPositions();
    void DropLastPositions();

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedAdditionalMesh = nullptr;
    MeshUserNode m_MeshNode;
    MeshUserNode m_AdditionalMeshNode;
    int32_t m_MeshID = 0;
    PPtr<Mesh> m_AdditionalVertexStreams;
    // The positions drawn last (empty: none kept), whether the mesh may have changed them since, the internal mesh
    // that carries them to the motion-vector pass (found again by id on the main thread, as a restart of the object
    // model takes it; the pointer is what a culling job reads) and the frame in which they last differed from the
    // current ones.
    dynamic_array<Vector3f> m_DrawnPositions{kMemRenderer};
    bool m_PositionsMayHaveChanged = true;
    int32_t m_LastPositionsMeshID = 0;
    Mesh* m_LastPositionsMesh = nullptr;
    int32_t m_LastPositionsFrame = -1;
};
