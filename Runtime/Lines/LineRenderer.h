// LineRenderer: draws a polyline through its positions, in world space or its transform's space, open
// or closed, shaped by its LineParameters. After each camera's culling the visible lines build their
// vertices for that camera (LineDrawing.h); each then gives one node that draws them.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Lines/LineDrawing.h"
#include "Runtime/Lines/LineParameters.h"
#include "Runtime/Lines/SharedLinePositions.h"

class Camera;

class LineRenderer : public Renderer
{
    VELMO_NATIVE_CLASS(LineRenderer)
public:
    LineRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~LineRenderer() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    // World space, open, the two positions (0, 0, 0) and (0, 0, 1), default parameters.
    void RestoreDefaults() override;
    // The renderer's checks, then the parameters'.
    void CheckConsistency() override;
    int EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request) override;
    int GetRendererType() const override { return kRendererTypeLine; }

    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool worldSpace);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }

    const LineParameters& GetParameters() const { return *m_Parameters; }
    // The parameters to write: unshared first.
    LineParameters& GetWritableParameters();
    // Width changes move the bounds.
    void ParametersChanged() { BoundsChanged(); }

    size_t GetPositionCount() const { return m_Positions->positions.size(); }
    const Vector3f& GetPosition(size_t index) const { return m_Positions->positions[index]; }
    // Refuses (false, a logged error, nothing changed) positions that are not finite.
    bool SetPositions(const Vector3f* positions, size_t count);
    bool SetPosition(size_t index, const Vector3f& position);
    const SharedLinePositions* PeekPositionsRecord() const { return m_Positions; }
    const LineParameters* PeekParametersRecord() const { return m_Parameters; }
    const LineGeometryState& GetGeometryState() const { return m_Geometry; }

    // The after-culling callback of the line renderer type: the visible lines' geometry for the camera.
    static void PrepareVisibleLines(Renderer* const* renderers, int count, Camera& camera, const Matrix4x4f& worldToCamera);
    static void InitializeClass();
    static void CleanupClass();

protected:
    bool ComputeBoundsFromWorldMatrix() override;

private:
    AABB ComputePositionBounds() const;
    void MakePositionsUnique() { m_Positions = SharedLinePositions::MakeUnique(m_Positions); }

    bool m_UseWorldSpace = true;
    bool m_Loop = false;
    LineParameters* m_Parameters;
    SharedLinePositions* m_Positions;
    LineGeometryState m_Geometry;
};
