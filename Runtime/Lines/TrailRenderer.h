// TrailRenderer: a ribbon behind a moving game object. It records the world positions its transform
// passes through (each strictly farther than the minimum distance from the last), forgets each one
// m_Time seconds of game time after recording it, and draws a ribbon from the transform's position
// through the remembered points, shaped by its LineParameters. With autodestruction it destroys its
// game object once every point has expired.
#pragma once
#include <cstdint>
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Lines/LineDrawing.h"
#include "Runtime/Lines/LineParameters.h"
#include "Runtime/Lines/SharedTrailPoints.h"

class Camera;

class TrailRenderer : public Renderer
{
    VELMO_NATIVE_CLASS(TrailRenderer)
public:
    TrailRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~TrailRenderer() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    // Time 5, minimum distance 0.1, default parameters, no points.
    void RestoreDefaults() override;
    // The renderer's checks, then the parameters'.
    void CheckConsistency() override;
    int EmitRenderNode(RenderNodeQueue& queue, const RenderNodeRequest& request) override;
    int GetRendererType() const override { return kRendererTypeTrail; }
    // Recording and bounds write only the trail's own points and boxes, so moved trails update on the workers.
    bool UpdatesTransformInfoInJobs() const override { return true; }

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    const LineParameters& GetParameters() const { return *m_Parameters; }
    LineParameters& GetWritableParameters();

    // Records the world position unless it is within the minimum distance of the newest point (the
    // ring grows by one slot only when full).
    void AddPosition(const Vector3f& position);
    // Forgets the points older than m_Time at the game clock's time; with every point gone and
    // autodestruction allowed (and armed by a live point seen before, in play) destroys the game object.
    void RemoveExpiredPoints(bool allowAutodestruct);
    int32_t GetPointCount() const { return m_PointCount; }
    // The i-th live point, oldest first.
    const TrailPoint& GetPoint(int32_t i) const;
    size_t GetRingSize() const { return m_Points->ring.size(); }
    int32_t GetOldestIndex() const { return m_OldestIndex; }
    const SharedTrailPoints* PeekPoints() const { return m_Points; }
    const LineGeometryState& GetGeometryState() const { return m_Geometry; }

    // The after-culling callback of the trail renderer type: expiry, then the ribbons for the camera.
    static void PrepareGeometry(Renderer* const* renderers, int count, Camera& camera, const Matrix4x4f& worldToCamera);
    static void InitializeClass();
    static void CleanupClass();

protected:
    // Moves record points; the bounds are the point box with the head, grown by half the width.
    bool ComputeBoundsFromWorldMatrix() override;

private:
    void UpdatePointBounds(const Vector3f& head);
    template<class TransferFunction>
    void ReadVersion1(TransferFunction& transfer);

    SharedTrailPoints* m_Points;
    int32_t m_NewestIndex = 0;
    int32_t m_OldestIndex = 0;
    int32_t m_PointCount = 0;
    Vector3f m_PointMin;
    Vector3f m_PointMax;
    bool m_PointBoundsDirty = true;
    bool m_HadLivePoints = false;
    // The first pose the trail saw: only a move away from it records.
    bool m_HasHead = false;
    Vector3f m_Head;
    LineParameters* m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    LineGeometryState m_Geometry;
};
