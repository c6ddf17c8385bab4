// The GL name and target of an engine texture id, read from the texture id map under its shared
// lock. Kept apart from the device headers, whose surface records have the same name as the
// render-surface bridge's.
#pragma once
#include <cstdint>

struct GLTextureOfId
{
    uint32_t name;
    uint32_t target;
};

// {0, 0} when the id is not in the map.
GLTextureOfId LookUpGLTextureOfId(int32_t textureID);
// A native texture record for the map (the surface device's record type) and its release.
void* NewGLTextureRecord(uint32_t name, uint32_t target);
void DeleteGLTextureRecord(void* record);
