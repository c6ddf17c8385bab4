// In place of the platform's OpenGL ES layer: the layer a view's drawable comes from: its pixel size
// and drawable properties. A context gives a renderbuffer storage of this size
// (renderbufferStorage:fromDrawable:).
#pragma once
#include <cstdint>

struct EaglLayer
{
    uint32_t drawableWidth;
    uint32_t drawableHeight;
    bool opaque;
    bool retainedBacking;
    uint32_t colorFormat;  // GL internal format of the storage (GL_RGBA8)
    uint32_t presents;     // renderbuffers presented from this layer
};
