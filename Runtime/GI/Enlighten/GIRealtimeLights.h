// The realtime lights as the solver takes them: their bounce colour, spot cone and kit record.
#pragma once
#include "Platform/GIKit/KitSystem.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/GI/Enlighten/HashKeyedSet.h"

class SharedLightData;
namespace Enlighten
{
class MultithreadCpuUpdateManager;
}

ColorRGBAf ComputeGIBounceColour(const SharedLightData& light);
// 2 atan(tan(half angle) × 0.71875) for a spot light, 0 for others.
float ComputeSpotInnerAngle(const SharedLightData& light);
// The record of a spot, point or directional light with a bounce; false (nothing sent) otherwise.
bool BuildLightUpdate(const LightKey& entry, const SharedLightData& light, const float* falloffTable, Enlighten::UpdateLightCommandData& out);
bool SendLightUpdate(const LightKey& entry, const SharedLightData& light, const float* falloffTable, Enlighten::MultithreadCpuUpdateManager* manager);
// Deletes the given keys from a set (absent keys are skipped).
void RemoveLightKeys(HashKeyedSet<LightKey>& set, const Hash128* keys, size_t count);
