// The halo and flare entries of lights. Halos go into the cameras' halo list (Runtime/Camera/HaloList.h), which
// cameras draw; flares into the cameras' flare manager (Runtime/Camera/FlareManager.h). Handles are stable: a halo handle is never 0 and a flare index never
// -1 while the entry exists.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"

class Transform;
struct Halo;
struct LensFlareEntry;

struct HaloEntry
{
    const Transform* transform = nullptr;
    ColorRGBA32 color;
    uint32_t layerMask = 0;
    int32_t lightID = 0;
    float size = 0.0f;
};

struct FlareEntry
{
    int32_t flare = 0;
    const Transform* transform = nullptr;
    bool directional = false;
    ColorRGBA32 color;
    uint32_t layerMask = 0;
    uint32_t ignoreLayers = 0;
    float strength = 0.0f;
    float fadeSpeed = 0.0f;
};

namespace HaloRegistry
{
uint32_t Add();
// False for a handle that names no entry.
bool Update(uint32_t handle, const HaloEntry& entry);
void Delete(uint32_t handle);
const Halo* Find(uint32_t handle);
size_t Count();
}  // namespace HaloRegistry

namespace FlareRegistry
{
int32_t Add();
bool Update(int32_t handle, const FlareEntry& entry);
void Delete(int32_t handle);
const LensFlareEntry* Find(int32_t handle);
size_t Count();
}  // namespace FlareRegistry
