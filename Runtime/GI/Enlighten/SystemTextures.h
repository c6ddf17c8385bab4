// The run-time textures of GI: the atlas textures the solver writes into and the debug textures.
#pragma once
#include <cstdint>

class Texture2D;
struct AtlasTextureRecord;

// A hidden, cleared and uploaded texture named "Velmo GI (WxH)" with the type's suffix, in the type's
// format, usage, colour space and filtering; null when it cannot be made.
Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t type);
// Destroys the record's textures unless an output still points into it (refused with an error).
void ReleaseAtlasTextures(AtlasTextureRecord& record);
// The texture format of an atlas output: the realtime lightmap format for 0, RGBA32 for 1 and 2.
int32_t AtlasOutputFormat(int32_t output, int32_t realtimeLightmapFormat);
