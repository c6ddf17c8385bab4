// The internal calls of the managed VelmoEngine.Sprite, SpriteRenderer and Sprites.DataUtility: sprites made from
// textures at run time, their rectangles, borders and texture coordinates, and a renderer's sprite, colour and
// mask interaction. The sprite module sits above the bindings layer, so this library registers the calls itself
// through an internal-call registrar.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallSpriteBindings();
