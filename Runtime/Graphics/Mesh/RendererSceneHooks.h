// The scene that culling walks lives above the renderers: its owner installs these hooks, and a
// renderer joins, leaves and updates its node through them. Without hooks renderers hold no node.
#pragma once
#include <cstdint>

class Renderer;

struct RendererSceneHooks
{
    // Gives the renderer a node; its handle, or -1 when the addition had to wait.
    int32_t (*addRenderer)(Renderer& renderer) = nullptr;
    // Takes the node away (or marks it to go once the scene may change again).
    void (*removeRenderer)(int32_t handle) = nullptr;
    // Forgets a waiting addition of the renderer.
    void (*cancelPendingAdd)(Renderer& renderer) = nullptr;
    // The renderer's world bounds or layer changed: its node follows.
    void (*refreshNode)(Renderer& renderer) = nullptr;
    // The scenes the renderer's hierarchy belongs to changed.
    void (*refreshSceneCullingMask)(Renderer& renderer) = nullptr;
};

void SetRendererSceneHooks(const RendererSceneHooks* hooks);
const RendererSceneHooks& GetRendererSceneHooks();
