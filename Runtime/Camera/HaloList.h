// The halos of lights: one process-wide list in registration order; lights add, update and remove
// their halo by id, and every camera draws the list after its render loops (HaloDrawing.h). Ids are
// 1 + the id of the last entry when added, so they never repeat among live entries. Main thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Transform;

struct Halo
{
    const Transform* transform = nullptr;
    Vector3f worldPosition = Vector3f::zero;   // refreshed from the transform every draw
    Vector3f viewPosition = Vector3f::zero;    // computed every draw
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;
    int32_t id = 0;
    uint32_t layerMask = 1;
};

class HaloList
{
public:
    int32_t Add();
    // False for an id that names no halo.
    bool Update(int32_t id, const Transform* transform, const ColorRGBA32& color, uint32_t layerMask, float size);
    void Remove(int32_t id);
    const Halo* Find(int32_t id) const;
    dynamic_array<Halo>& GetHalos() { return m_Halos; }
    bool IsEmpty() const { return m_Halos.empty(); }

private:
    dynamic_array<Halo> m_Halos{kMemRenderer};
};

HaloList& GetHaloList();
