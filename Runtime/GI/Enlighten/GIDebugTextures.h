// One system's GI data as a CPU texture for inspection (albedo, emission, irradiance, directionality),
// keyed so that it is rebuilt only when the data it shows changed, and where it goes on the screen.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class EnlightenRuntimeManager;
class Texture2D;

struct GIDebugRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};
struct GIDebugLayout
{
    GIDebugRect frame;
    GIDebugRect texture;
};
// Scaled (scale > 0) to the screen without changing the texture's aspect, else at its own size; the
// frame one pixel around it, both from (4, 4).
GIDebugLayout ComputeGIDebugLayout(int32_t screenWidth, int32_t screenHeight, int32_t textureWidth, int32_t textureHeight, float scale);

bool GetSystemDebugTextureSize(EnlightenRuntimeManager& manager, const Hash128& systemId, int32_t kind, int32_t& width, int32_t& height);
// The kind hashed with the system identifier as seeds, then the counter the kind's data follows.
Hash128 GetSystemDebugTextureKey(const EnlightenRuntimeManager& manager, const Hash128& systemId, int32_t kind);
struct GIDebugLitPoint
{
    uint32_t word = 0;  // the point's low 24 bits, top byte 1
    float colour[4] = {0, 0, 0, 1};
    float position[3] = {0, 0, 0};
};
// The system's input-workspace points with their lighting, copied from the solver; false without data or
// without an update manager.
bool GetInputWorkspaceLitPoints(EnlightenRuntimeManager& manager, const Hash128& systemId, dynamic_array<GIDebugLitPoint>& points);

// Null for kinds that cannot be made at run time and when the data or atlas texture is missing.
Texture2D* GetSystemDebugTexture(EnlightenRuntimeManager& manager, const Hash128& systemId, int32_t kind);
