// The precompute's ray queries over every system's triangles, through Embree.
#pragma once
#include <cstdint>
#include <vector>

namespace Enlighten
{
struct RayHit
{
    bool hit = false;
    uint32_t mesh = 0;      // the index of the mesh as added
    uint32_t triangle = 0;  // within the mesh
    float u = 0, v = 0;     // the hit point is (1 - u - v) p0 + u p1 + v p2
    float distance = 0;
};

class RayScene
{
public:
    RayScene();
    ~RayScene();
    RayScene(const RayScene&) = delete;
    RayScene& operator=(const RayScene&) = delete;

    bool IsValid() const { return m_Device != nullptr && m_Scene != nullptr; }
    // Nine floats per triangle; meshes are numbered in the order added (empty ones too).
    void AddMesh(const std::vector<float>& triangles);
    void Commit();
    RayHit Cast(const float origin[3], const float direction[3]) const;

private:
    void* m_Device = nullptr;
    void* m_Scene = nullptr;
    std::vector<uint32_t> m_GeometryToMesh;
    uint32_t m_Meshes = 0;
};
} // namespace Enlighten
