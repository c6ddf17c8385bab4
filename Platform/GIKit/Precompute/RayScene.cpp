/*
 * Builds an Embree scene from triangle lists and answers ray queries with the mesh and triangle
 * that were hit. AddMesh turns one list into one geometry, Commit makes the added geometries ready
 * for tracing, and Cast then traces against them, so a mesh added later needs another Commit. When
 * no device can be made both handles stay null: AddMesh then builds no geometry and Cast reports a
 * miss.
 */
#include "Platform/GIKit/Precompute/RayScene.h"
#include <embree3/rtcore.h>
#include <limits>

namespace Enlighten
{
RayScene::RayScene()
{
    RTCDevice device = rtcNewDevice(nullptr);
    if (device == nullptr)
        return;
    m_Device = device;
    m_Scene = rtcNewScene(device);
}

RayScene::~RayScene()
{
    if (m_Scene != nullptr)
        rtcReleaseScene(static_cast<RTCScene>(m_Scene));
    if (m_Device != nullptr)
        rtcReleaseDevice(static_cast<RTCDevice>(m_Device));
}

void RayScene::AddMesh(const std::vector<float>& triangles)
{
    // Numbered before the early return, so an empty mesh still uses up an index: of three meshes
    // with the second empty, the third is mesh 2 although its geometry ID is 1.
    const uint32_t mesh = m_Meshes++;
    const size_t count = triangles.size() / 9;
    if (!IsValid() || count == 0)
        return;
    RTCGeometry geometry = rtcNewGeometry(static_cast<RTCDevice>(m_Device), RTC_GEOMETRY_TYPE_TRIANGLE);
    float* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), count * 3));
    uint32_t* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), count));
    for (size_t i = 0; i < count * 9; ++i)
        vertices[i] = triangles[i];
    // Vertices are not shared between triangles, so Embree's primID equals the triangle's place in
    // the input.
    for (size_t i = 0; i < count * 3; ++i)
        indices[i] = uint32_t(i);
    rtcCommitGeometry(geometry);
    const uint32_t id = rtcAttachGeometry(static_cast<RTCScene>(m_Scene), geometry);
    // The scene took its own reference on attaching.
    rtcReleaseGeometry(geometry);
    if (m_GeometryToMesh.size() <= id)
        m_GeometryToMesh.resize(id + 1, 0);
    m_GeometryToMesh[id] = mesh;
}

void RayScene::Commit()
{
    if (IsValid())
        rtcCommitScene(static_cast<RTCScene>(m_Scene));
}

RayHit RayScene::Cast(const float origin[3], const float direction[3]) const
{
    RayHit result;
    if (!IsValid())
        return result;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit query;
    query.ray.org_x = origin[0];
    query.ray.org_y = origin[1];
    query.ray.org_z = origin[2];
    query.ray.dir_x = direction[0];
    query.ray.dir_y = direction[1];
    query.ray.dir_z = direction[2];
    query.ray.tnear = 0.0f;
    query.ray.tfar = std::numeric_limits<float>::infinity();
    query.ray.time = 0.0f;
    query.ray.mask = 0xFFFFFFFFu;
    query.ray.id = 0;
    query.ray.flags = 0;
    // Embree leaves this untouched on a miss, so it must start out invalid.
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(static_cast<RTCScene>(m_Scene), &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID || query.hit.geomID >= m_GeometryToMesh.size())
        return result;
    result.hit = true;
    result.mesh = m_GeometryToMesh[query.hit.geomID];
    result.triangle = query.hit.primID;
    result.u = query.hit.u;
    result.v = query.hit.v;
    // On a hit Embree shortens tfar to the hit, measured in lengths of the direction vector.
    result.distance = query.ray.tfar;
    return result;
}
} // namespace Enlighten
