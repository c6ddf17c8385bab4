/*
 * Projector settings become matrices here, and the frustum matrix among them picks the records a
 * projector touches. The projection is built first and shared by the texture and frustum matrices,
 * while distance and clip depend only on depth along the axis. A separate process-wide list holds
 * projectors sorted by key; it stores plain pointers, so a projector must stay alive until its key
 * is removed.
 */
#include "Runtime/Camera/ProjectorRecords.h"
#include <algorithm>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Foundation/Math/PlaneCulling.h"
#include "Runtime/GfxDevice/RenderNodeQueue.h"

namespace
{
Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslation(Vector3f(x, y, z));
    return m;
}

// The identity with its first row (0, 0, 1, 0): x takes the depth along the projector's axis.
Matrix4x4f DepthIntoX()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

dynamic_array<ProjectorEntry>& Projectors()
{
    // Created on first use and never deleted, so it stays usable while other static objects are
    // destroyed.
    static dynamic_array<ProjectorEntry>* projectors = new dynamic_array<ProjectorEntry>(kMemRenderer);
    return *projectors;
}
}  // namespace

Matrix4x4f ComputeProjectorProjection(const ProjectorRecord& p)
{
    Matrix4x4f projection;
    // The size is half the height: size 10 with aspect 2 spans -20 to 20 across and -10 to 10 up.
    if (p.orthographic)
        projection.SetOrthographic(-p.aspect * p.orthographicSize, p.aspect * p.orthographicSize, -p.orthographicSize, p.orthographicSize, p.nearClip,
                                   p.farClip);
    else
        projection.SetPerspective(p.fieldOfView, p.aspect, p.nearClip, p.farClip);
    return projection;
}

void ComputeProjectorMatrices(const ProjectorRecord& p, ProjectorMatrices& out)
{
    const Matrix4x4f P = ComputeProjectorProjection(p);
    // Depth along the projector's axis is positive in its local space; this mirrors z before the
    // projection is applied.
    const Matrix4x4f F = Scale(1, 1, -1);
    const Matrix4x4f& W = p.worldToProjector;
    // Read from right to left: x and y are halved before projecting, so the frustum's edges land
    // on -0.5 and 0.5, and the final shift moves them to 0 and 1.
    out.projector = Translation(0.5f, 0.5f, 0) * P * F * Scale(0.5f, 0.5f, 1) * W;
    // Distance yields depth over the far plane, so 25 of 100 gives 0.25. A far plane of 0 scales
    // everything to 0 instead of dividing by it.
    const float inverseFar = p.farClip != 0.0f ? 1.0f / p.farClip : 0.0f;
    out.distance = DepthIntoX() * Scale(inverseFar, inverseFar, inverseFar) * W;
    const float range = p.farClip - p.nearClip;
    const float s = range != 0.0f ? 1.0f / range : 0.0f;
    // Moves the near plane to 0 before scaling: with near 10 and far 110, a depth of 35 gives
    // 0.25.
    out.clip = DepthIntoX() * Scale(s, s, s) * Translation(-p.nearClip, -p.nearClip, -p.nearClip) * W;
    out.frustum = P * F * W;
}

int CollectProjectedRecords(const ProjectorMatrices& matrices, uint32_t ignoreLayers, const RenderNode* records, int preparedCount,
                            dynamic_array<int32_t>& out)
{
    // Earlier contents are dropped, so the returned size counts this call's records alone.
    out.resize_uninitialized(0);
    Plane planes[6];
    ExtractProjectionPlanes(matrices.frustum, planes);
    for (int i = 0; i < preparedCount; ++i)
    {
        const RenderNode& record = records[i];
        if ((ignoreLayers & (1u << (uint32_t(record.layer) & 31u))) != 0)
            continue;
        if (AABBIntersectsPlanes(record.worldBounds, planes, 6))
            out.push_back(int32_t(i));
    }
    return int(out.size());
}

void AddProjector(int32_t key, ProjectorRecord* projector)
{
    dynamic_array<ProjectorEntry>& projectors = Projectors();
    // The binary search relies on the list being sorted, and inserting at its result keeps it so:
    // 7 added to 2, 5, 9 goes before 9. A key already present gets its pointer replaced.
    ProjectorEntry* place =
        std::lower_bound(projectors.begin(), projectors.end(), key, [](const ProjectorEntry& entry, int32_t k) { return entry.key < k; });
    if (place != projectors.end() && place->key == key)
        place->projector = projector;
    else
        projectors.insert(place, ProjectorEntry{key, projector});
}

void RemoveProjector(int32_t key)
{
    dynamic_array<ProjectorEntry>& projectors = Projectors();
    for (size_t i = 0; i < projectors.size(); ++i)
        if (projectors[i].key == key)
        {
            // Erasing shifts the later entries down and keeps the key order that AddProjector
            // searches by; an unknown key changes nothing.
            projectors.erase(projectors.begin() + i);
            return;
        }
}

const dynamic_array<ProjectorEntry>& GetProjectors()
{
    return Projectors();
}
