// Renderers in the scene follow their transforms instead of recomputing world matrices every
// frame: each renderer's transform node is tracked by one transform-change system, and before a
// camera culls, the renderers of the transforms changed since the last update refresh their world
// matrix and bounds, and with them their scene node.
#pragma once

// Installs the renderer scene hooks (renderers join the renderer registry) and registers the
// transform-change system; again harmless. Renderers that joined nothing before are added.
void EnsureRendererScene();
// Brings moved renderers' world matrices and node bounds up to date.
void UpdateSceneForRendering();
