// The GI debug overlay: a system's debug texture drawn in the screen's corner in a frame, the selected object's bounds
// outlined, and its lightmap UV layout drawn over the texture, with the materials of "Unlit/Color",
// "Hidden/GIDebug/TextureUV" and "Hidden/GIDebug/UV1sAsPositions" (made on first use, kept for one run of the runtime).
// Main thread, inside a camera's rendering.
#pragma once
#include <cstdint>

class AABB;
class Material;
class Object;
class Renderer;
class Texture2D;

// The outline's colour and the frames behind a scaled and an unscaled texture.
extern const float kGIDebugOutlineColour[4];
extern const float kGIDebugScaledFrameColour[4];
extern const float kGIDebugUnscaledFrameColour[4];

// Draws the texture of the kind at ComputeGIDebugLayout's rectangle over the current viewport, then (scaled, with an
// object) the object's lightmap UVs of the channel (1 realtime, 0 baked) over it. False when a material or its pass
// cannot be had. The device's viewport and matrices are put back.
bool DrawGIDebugTexture(Texture2D& texture, int32_t channel, Object* object, int32_t kind, float scale);
// The twelve edges of the bounds grown by 1 % in the outline colour, in world space.
void DrawBoundsOutline(const AABB& bounds);
// The renderer's sub-meshes in wireframe at their lightmap UVs of the channel over the 0..1 square.
void DrawRendererLightmapUVs(int32_t channel, Renderer& renderer);
// The debug material of the named shader kept under instanceID: the material it names when that is a material of the
// build's shader of that name; otherwise a new one (a material of another shader is deleted first, any other object
// is left alone), whose identifier instanceID then holds. Null, instanceID 0, when the build lacks the shader.
Material* GIDebugMaterial(int32_t& instanceID, const char* shaderName);
// Drops the identifiers of the overlay's materials; the runtime's clean-up calls it, so that a later run never takes
// an object of its own for one of them.
void ForgetGIDebugMaterials();
// The "_Decode_HDR" of a kind's texture and whether it holds linear data a gamma screen must convert.
void GIDebugDecodeOf(int32_t kind, float decode[4], bool& linearData);
