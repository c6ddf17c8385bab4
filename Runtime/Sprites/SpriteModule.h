// The sprite module's start-up and clean-up, run with the sprite renderer class: the atlas manager's
// step goes into its frame-loop slot, and when graphics starts the static vertex formats are resolved
// and the stencil states of mask interactions and mask ends made; the sprite's animation binding goes
// to the animation system when one is installed. Culling checks visible sprite renderers for readiness
// and prepares the unready ones on the main thread before they emit their nodes.
#pragma once

void InitializeSpriteModule();
void CleanupSpriteModule();
// The graphics-initialised step (also for tests that make their own device).
void StartSpriteGraphics();
