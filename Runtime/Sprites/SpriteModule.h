// The sprite module's start-up and clean-up, run with the sprite renderer class: the atlas manager's
// step goes into its frame-loop slot; when graphics starts the static vertex formats are resolved and
// the stencil states of mask interactions and mask ends made, again with every new device, and the
// device's clean-up forgets them and releases the renderers' own sprite buffers; the sprite's animation
// binding goes to the animation system whenever one is installed. Culling checks visible sprite
// renderers for readiness in jobs and prepares the unready ones, and every mask, on the main thread
// before they emit their nodes.
#pragma once

void InitializeSpriteModule();
void CleanupSpriteModule();
// The graphics-initialised step (also for tests that make their own device).
void StartSpriteGraphics();
