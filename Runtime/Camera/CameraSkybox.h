// The sky behind a camera that clears to its skybox: the material comes from the scene's render
// settings, which also draw it; both are reached through hooks their owner installs (with none
// installed no camera has a skybox and clear flags 1 clear to the background colour).
#pragma once

class Camera;
class GfxDevice;
class Material;

struct CameraSkyboxHooks
{
    Material* (*findSkyboxMaterial)(const Camera& camera);
    void (*drawSkybox)(GfxDevice& device, Camera& camera, Material& material);
};
void SetCameraSkyboxHooks(const CameraSkyboxHooks* hooks);

// The camera's skybox material, or null.
Material* FindSkyboxMaterial(const Camera& camera);
// For a camera with clear flags 1 and a skybox: camera events 14 and 15 around the sky's drawing.
void RenderCameraSkybox(GfxDevice& device, Camera& camera);
