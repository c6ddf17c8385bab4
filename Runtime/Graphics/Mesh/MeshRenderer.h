// MeshRenderer: draws its game object's mesh. It links itself into the mesh's user list, follows the
// mesh's change messages to keep its local bounds, and emits a render node carrying a MeshRenderingData
// payload (counted references on the mesh's shared data and buffers) whose callbacks draw and release it.
#pragma once
#include "Runtime/Graphics/Mesh/MeshUserList.h"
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
    // mesh has changes still to upload. Touches nothing, so any thread may ask.
    bool IsReadyToDraw() const;
    // The main-thread work: uploads whichever of the two meshes changed; false without a mesh to draw.
    bool PrepareForDraw();
    // Appends one node to the queue; -1 without a mesh.
    int EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request) override;
    // The combined mesh of a statically batched renderer (0 when not batched or without a mesh).
    int32_t GetStaticBatchMesh() const;

    static void InitializeClass();

private:
    static void OnMeshChanged(Object* receiver, int messageIndex, MessageData& data);
    static void OnMeshDeleted(Object* receiver, int messageIndex, MessageData& data);

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedAdditionalMesh = nullptr;
    MeshUserNode m_MeshNode;
    MeshUserNode m_AdditionalMeshNode;
    int32_t m_MeshID = 0;
    PPtr<Mesh> m_AdditionalVertexStreams;
};
