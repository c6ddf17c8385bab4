// A scene's baked lightmap as its text gives it (the lightmap settings' "bakedLightmaps" field): one square lightmap
// whose rectangles each hold one renderer's texels, found by the renderer's first lightmap UV set (uv1). By default the
// builder bakes it itself, texel by texel: the scene's flat ambient light plus the direct diffuse light of the lights
// the field names (directional and point lights in the colour the player's lights draw with, with the lit shader's
// attenuation curve; no shadows, no bounce). With `solve = "gi"` the GI kit's precompute and solve light it instead
// (SolvedLightmapContent.h). The texels hold that light as bytes (at most 1), and a renderer's lightmap scale-offset
// maps its uv1 0..1 to its rectangle's first and last texel centres (as the realtime GI systems do).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector3.h"

namespace Velmo
{
class Component;
}
class Light;
class LightmapSettings;
class MeshRenderer;
class Texture2D;

struct BakedLightmapRendererRequest
{
    MeshRenderer* renderer = nullptr;
    int32_t offsetX = 0, offsetY = 0;
    int32_t width = 0, height = 0;
    int line = 0;
};

struct BakedLightmapRequest
{
    int32_t size = 0;
    // The GI kit's solve in place of the direct bake.
    bool solveGI = false;
    std::vector<BakedLightmapRendererRequest> renderers;
    std::vector<Light*> lights;
    int line = 0;
};

// One triangle of a renderer's mesh in world space, with its uv1 corners and the normal of the side its mesh's normals
// face.
struct BakeTriangle
{
    Vector3f position[3];
    float u[3], v[3];
    Vector3f normal;
};

// The renderer's mesh's triangles in world space (those without area left out); false when it has no readable mesh
// with positions and uv1.
bool BakeTrianglesOf(const MeshRenderer& renderer, std::vector<BakeTriangle>& out);
// The name of a renderer's or light's object, for messages.
std::string BakedObjectName(const Velmo::Component& component);
// The refusal of a renderer whose mesh has no lightmap UVs, naming its object.
std::string NoLightmapUVs(const MeshRenderer& renderer);

// The light one texel of a renderer holds, at a point with a normal (world space).
ColorRGBAf BakedLight(const BakedLightmapRequest& request, const ColorRGBAf& ambient, const Vector3f& position, const Vector3f& normal);

// Bakes the request into texture (size x size RGBA32, bilinear, clamped), lists it as the settings' one lightmap and
// points each renderer at it (index 0, its rectangle's scale-offset). False with `error` (and `errorLine`) when a
// rectangle is smaller than 2 x 2 texels or leaves the lightmap, overlaps another or names a renderer twice, a renderer's
// mesh has no uv1, or (solving) the solve cannot take a renderer or fails; the message names the renderer's object.
bool ApplyBakedLightmap(const BakedLightmapRequest& request, const ColorRGBAf& ambient, LightmapSettings& settings, Texture2D& texture,
                        std::string& error, int& errorLine);
