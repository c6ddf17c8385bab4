// The skybox drawn around a point under the device's current view and projection: what a camera that clears to its
// sky draws (InstallSkyboxDrawing), and what captures of the sky without a camera (the GI environment) draw per face.
#pragma once

class GfxDevice;
class Material;
struct Vector3f;

// Pass `pass` of a six-sided sky over its face of the sky cube; the cube fits inside farClip around the position.
void RenderSkyboxFace(GfxDevice& device, Material& material, int pass, const Vector3f& position, float farClip);
// Every drawing pass (types always, base and vertex) of the sky over the sky sphere.
void RenderSkyboxSphere(GfxDevice& device, Material& material, const Vector3f& position, float farClip);
