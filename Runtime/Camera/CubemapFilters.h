// GPU work on cube render textures face by face and mip by mip, for the reflection probes: a blend of two cubes
// into a third, and the copy-and-blur pass that turns a rendered cube into a chain of ever blurrier mips. Each draws
// one screen-filling quad per face and mip whose corners carry the face's cube directions. Main thread.
#pragma once
#include <cstdint>

class RenderTexture;
class Texture;

// Blends a into b by t (clamped to 0..1) into every face and mip of the destination (mip 0 only without mips or
// with generated mips). False when "Hidden/CubeBlend" is missing or the destination is not a cube render texture
// (logged).
bool BlendCubemaps(Texture* a, Texture* b, RenderTexture* destination, float t);

// Blurs mips firstMip..lastMip (compared as unsigned: -1 as lastMip is every mip, as firstMip none) of the masked
// faces, each from the previous mip, alternating between a and b; with finalConvolution and the whole chain blurred,
// a's mips are then read from b's blurred chain at their convolution levels. -1 for null textures, a missing
// shader, textures that are not cubes of one size, or a first mip past the chain (logged for the last two); else 1
// when face 5 was among the faces and the chain was finished in this call, 0 otherwise.
int32_t ConvolveCubemapMips(RenderTexture* a, RenderTexture* b, bool skipCopy, uint32_t faceMask, int32_t firstMip, int32_t lastMip,
                            bool finalConvolution);

// The engine's clean-up: a restarted engine makes the three materials again from the shaders it then has.
void ForgetCubemapFilterMaterials();

// The level of b that the final convolution reads for mip `mip` of a cube `width` wide: 7 for the 1 x 1 mip, -1 when
// the mip's blur radius is below a texel, else the fractional level of its radius.
float CubeConvolutionLevel(int mip, int width);
