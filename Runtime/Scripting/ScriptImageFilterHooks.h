// How a script with OnRenderImage joins its camera's image effects: the bridge cannot see cameras, so the camera
// module installs these two operations and the bridge calls them as a behaviour enters and leaves its lists.
#pragma once

class ZiviDozavadod;

struct ScriptImageFilterHooks
{
    // Adds the behaviour's effect to the camera of its game object (nothing without one).
    void (*add)(ZiviDozavadod& behaviour, bool transformsToLDR, bool afterOpaque);
    // Takes it out of that camera's lists again.
    void (*remove)(ZiviDozavadod& behaviour);
};

// Installs (or with null removes) the hooks; the table is copied. Until then scripts join no camera.
void SetScriptImageFilterHooks(const ScriptImageFilterHooks* hooks);
const ScriptImageFilterHooks& GetScriptImageFilterHooks();
