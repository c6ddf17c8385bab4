// The engine's full-screen copy: a source texture drawn through a material's passes over the whole
// destination (a render texture, or null for the back buffer). Scripts' Graphics.Blit, command buffers,
// the image-effect chain and the camera stacks' final resolve reach it. Main thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector2.h"

class Material;
class RenderTexture;
class Texture;

enum BlitFlags : uint32_t
{
    kBlitBindDestination = 1u << 0,
    kBlitSetMainTexture = 1u << 1,
    kBlitKeepViewport = 1u << 2,
    // The destination is bound with the cube face the device has bound now (a blit into the active target).
    kBlitKeepCubeFace = 1u << 3,
    // The textures the material reads (not the source) are stored upside down: the quad's rows are read flipped.
    kBlitInputsUpsideDown = 1u << 4,
};

// The copy materials, made once from "Hidden/BlitCopy" and "Hidden/BlitCopyDepth"; null (logged) while
// the shader is missing, and tried again on the next call.
Material* GetBlitCopyMaterial();
Material* GetBlitCopyDepthMaterial();
// The engine's clean-up: a restarted engine makes the materials again.
void ForgetBlitMaterials();

// Copies source into destination with the copy material its format asks for (depth formats copy
// depth). A null source copies the active target's pixels into the destination; the same object on
// both sides does nothing. False when nothing could be drawn.
bool Blit(Texture* source, RenderTexture* destination, int depthSlice = 0, const Vector2f& scale = Vector2f(1.0f, 1.0f),
          const Vector2f& offset = Vector2f(0.0f, 0.0f), bool keepViewport = false, uint32_t extraFlags = 0);
// Draws pass `pass` of the material (-1: every pass) over the destination, the source bound as
// "_MainTex" when the material has it (or the flags ask). A pass the material lacks is logged and draws
// nothing.
bool BlitWithMaterial(Texture* source, RenderTexture* destination, int depthSlice, Material& material, int pass, uint32_t flags,
                      const Vector2f& scale = Vector2f(1.0f, 1.0f), const Vector2f& offset = Vector2f(0.0f, 0.0f));

// Before a multisampled target is read: its samples are resolved into the texture shaders sample (null
// is the back buffer, which is resolved when presented).
void ResolveTargetSurfaces(RenderTexture* target);
// Whether the texture's rows are stored against the device's texture origin (a negative texel height),
// so reading it upright flips v. Render textures drawn on this device are stored the device's way up.
bool IsStoredUpsideDown(const Texture& texture);

// Indexed triangles (x, y, z, u, v per vertex, over 0..1) drawn into the active target with one pass of the
// material, "_MainTex" the source; the device's matrices are put back afterwards.
bool DrawTexturedMesh(Texture* source, Material& material, int pass, const float* positionsAndUvs, int vertexCount, const uint16_t* indices,
                      int indexCount);
