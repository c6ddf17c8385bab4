// Scripts as image effects: a script behaviour with OnRenderImage on a camera's game object runs in that
// camera's effect lists (in component order, after the opaque objects when its method says so).
#pragma once

class Camera;

// Installs the bridge's hooks through which script behaviours join and leave their camera.
void InstallScriptImageFilterHooks();
// The camera's side when it enters its lists: every script behaviour of its game object that is enabled and in
// its lists joins (again) with its flags.
void RegisterScriptImageFilters(Camera& camera);
