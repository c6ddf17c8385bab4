#include "Runtime/Lighting/HaloAndFlareRegistry.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloList.h"

namespace HaloRegistry
{
// The cameras' halo list holds the halos; its ids are never 0.
uint32_t Add()
{
    return uint32_t(GetHaloList().Add());
}

bool Update(uint32_t handle, const HaloEntry& entry)
{
    return handle != 0 && GetHaloList().Update(int32_t(handle), entry.transform, entry.color, entry.layerMask, entry.size);
}

void Delete(uint32_t handle)
{
    if (handle != 0)
        GetHaloList().Remove(int32_t(handle));
}

const Halo* Find(uint32_t handle)
{
    return handle != 0 ? GetHaloList().Find(int32_t(handle)) : nullptr;
}

size_t Count()
{
    return GetHaloList().GetHalos().size();
}
}  // namespace HaloRegistry

namespace FlareRegistry
{
// The cameras' flare manager holds the flares; its indices are never -1.
int32_t Add()
{
    return FlareManager::Instance().AddFlare();
}

bool Update(int32_t handle, const FlareEntry& entry)
{
    FlareManager& manager = FlareManager::Instance();
    if (manager.FindFlare(handle) == nullptr)
        return false;
    manager.UpdateFlare(handle, entry.flare, entry.transform, entry.directional, UnpackColorRGBA32(entry.color), int32_t(entry.layerMask), entry.ignoreLayers, entry.strength,
                        entry.fadeSpeed);
    return true;
}

// A light let go after the cameras shut down finds no manager and makes none.
void Delete(int32_t handle)
{
    if (FlareManager* manager = FlareManager::FindInstance())
        manager->RemoveFlare(handle);
}

const LensFlareEntry* Find(int32_t handle)
{
    const FlareManager* manager = FlareManager::FindInstance();
    return manager != nullptr ? manager->FindFlare(handle) : nullptr;
}

size_t Count()
{
    const FlareManager* manager = FlareManager::FindInstance();
    return manager != nullptr ? manager->CountInUse() : 0;
}
}  // namespace FlareRegistry
