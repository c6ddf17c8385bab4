// The OpenGL ES device's native texture record: the value the texture id map holds for an engine
// texture id. GL names are made on first use; a registered native texture is not owned.
#pragma once
#include <cstdint>


struct TextureRecordGLES
{
    uint32_t glName = 0;
    uint64_t lastShaderWrite = 0;   // barrier serial of the last shader write
    uint32_t target = 0x0DE1;   // GL_TEXTURE_2D
    uint32_t format = 8;            // graphics format
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipCount = 1;
    uint32_t internalFormat = 0;    // texture-buffer views
};
