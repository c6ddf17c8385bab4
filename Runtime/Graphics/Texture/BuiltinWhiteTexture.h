// The engine's white texture: 4 x 4 opaque white texels, readable, point-sampled and clamped, made on first use and
// kept for the process (hidden and never saved, so no scene change or unload of unused assets takes it). What
// draws without a texture of its own samples it (the managed Texture2D.whiteTexture).
#pragma once

class Texture2D;

// The texture, made again when an earlier one was destroyed; null only when it cannot be made.
Texture2D* BuiltinWhiteTexture();
