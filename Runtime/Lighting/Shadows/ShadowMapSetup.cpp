/*
 * Works out the geometry and bias of shadow maps with pure functions that keep no state. Size
 * selection rounds up to a power of two, applies the resolution shift and then clamps to memory
 * and device limits. For a directional light the cascade count drives both the splits and the
 * atlas, and the tile functions index into that atlas. Local lights use the bias, near plane and
 * cube face helpers instead.
 */
#include "Runtime/Lighting/Shadows/ShadowMapSetup.h"
#include <algorithm>

namespace
{
int32_t NextPowerOfTwo(int32_t value)
{
    // Zero and negative values give 1, and 5 gives 8. The stop at 2^30 keeps the shift from
    // overflowing a signed int.
    int32_t p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

int32_t Shifted(int32_t value, int32_t shift)
{
    // A negative shift leaves the value alone, so a tier above 3 never enlarges a map. Shifts of
    // 31 and more give 0 here, as C++ leaves shifts by the full width undefined.
    return shift > 0 ? (shift < 31 ? value >> shift : 0) : value;
}
}  // namespace

int32_t EffectiveShadowType(int32_t lightShadowType, int32_t qualityShadows)
{
    if (lightShadowType < 0 || lightShadowType > 2 || qualityShadows < 0 || qualityShadows > 2)
        return 0;
    // The types are ordered by cost, so the minimum is the lowering: a soft light (2) at a
    // hard-only level (1) draws hard shadows.
    return std::min(lightShadowType, qualityShadows);
}

int32_t ShadowResolutionShift(int32_t lightResolution, int32_t qualityResolution)
{
    return 3 - (lightResolution == -1 ? qualityResolution : lightResolution);
}

int32_t ComputeShadowMapSize(const ShadowMapSizeInput& in)
{
    const bool bigMemory = in.videoMemoryMB >= 480.0f;
    const bool custom = in.customResolution > 0;
    switch (in.lightType)
    {
        case 1:
        {
            // A 1920 wide view gives about 7296, rounded up to 8192; shift 1 halves that to 4096,
            // and the limit for shift 1 with 480 MB or more brings it to 2048. A custom size skips
            // the shift, but the shift still selects its limit.
            int32_t size = custom ? NextPowerOfTwo(in.customResolution)
                                  : Shifted(NextPowerOfTwo(int32_t(float(int32_t(std::max(in.viewWidth, in.viewHeight))) * 3.8f)), in.resolutionShift);
            int32_t limit = bigMemory ? (in.resolutionShift == 0 ? 4096 : 2048) : (in.resolutionShift == 0 ? 2048 : 1024);
            limit = std::min(limit, in.maxRenderTextureSize);
            return size < 32 ? 32 : std::min(size, limit);
        }
        case 0:
        case 2:
        {
            const float factor = in.lightType == 0 ? 2.0f : 1.0f;
            const float projected = std::max(in.projectedWidth * in.viewWidth, in.projectedHeight * in.viewHeight);
            // A spot light covering half of a 1920 wide view gives 2 x 960 = 1920, rounded to
            // 2048, or 1024 at shift 1. Unlike the directional case, the limit here doesn't depend
            // on the shift.
            const int32_t size = custom ? NextPowerOfTwo(in.customResolution) : Shifted(NextPowerOfTwo(int32_t(factor * projected)), in.resolutionShift);
            const int32_t limit = in.lightType == 0 ? std::min(bigMemory ? 2048 : 1024, in.maxRenderTextureSize)
                                                    : std::min(bigMemory ? 1024 : 512, in.maxCubeMapSize);
            return size < 16 ? 16 : std::min(size, limit);
        }
        default: return 128;
    }
}

int32_t ShadowCascadeCount(bool orthographicCamera, bool useCascadedShadowMaps, int32_t qualityCascades)
{
    if (orthographicCamera || !useCascadedShadowMaps)
        return 1;
    return qualityCascades == 2 || qualityCascades == 4 ? qualityCascades : 1;
}

ShadowSplits ComputeShadowSplits(int32_t cascadeCount, float nearClip, float shadowDistance, float split2, const Vector3f& split4)
{
    ShadowSplits out;
    const int32_t n = cascadeCount == 2 || cascadeCount == 4 ? cascadeCount : 1;
    out.distances[0] = nearClip;
    out.fractions[0] = 0.0f;
    if (n == 4)
    {
        out.fractions[1] = split4.x;
        out.fractions[2] = split4.y;
        out.fractions[3] = split4.z;
    }
    else if (n == 2)
        out.fractions[1] = split2;
    // Closes the last cascade exactly at shadowDistance. With near 0, distance 100 and fractions
    // 0.1, 0.25 and 0.5, the distances become 0, 10, 25, 50 and 100.
    out.fractions[n] = 1.0f;
    for (int k = 1; k <= n; ++k)
        out.distances[k] = nearClip + (shadowDistance - nearClip) * out.fractions[k];
    // Each unused entry builds on the one before it, so this must follow the loop above. Two
    // cascades ending at 100 continue with 101 and 102.01.
    for (int k = n + 1; k < 5; ++k)
    {
        out.distances[k] = 1.01f * out.distances[k - 1];
        out.fractions[k] = 1.01f * out.fractions[k - 1];
    }
    return out;
}

ShadowAtlas ComputeShadowAtlas(int32_t cascadeCount, int32_t size)
{
    ShadowAtlas atlas;
    atlas.columns = cascadeCount == 4 || cascadeCount == 2 ? 2 : 1;
    atlas.rows = cascadeCount == 4 ? 2 : 1;
    atlas.textureWidth = size;
    atlas.textureHeight = cascadeCount == 2 ? size / 2 : size;
    atlas.tileWidth = atlas.textureWidth / atlas.columns;
    atlas.tileHeight = atlas.textureHeight / atlas.rows;
    return atlas;
}

ShadowTileRect ShadowTileViewport(const ShadowAtlas& atlas, int32_t cascade)
{
    // Tiles fill row by row: in a 2 x 2 atlas, cascade 2 is column 0 of row 1.
    const int32_t column = cascade % atlas.columns, row = cascade / atlas.columns;
    return ShadowTileRect{column * atlas.tileWidth, row * atlas.tileHeight, atlas.tileWidth, atlas.tileHeight};
}

ShadowTileRect ShadowTileScissor(const ShadowAtlas& atlas, int32_t cascade)
{
    const ShadowTileRect tile = ShadowTileViewport(atlas, cascade);
    return ShadowTileRect{tile.x + 1, tile.y + 1, std::max(tile.width - 2, 0), std::max(tile.height - 2, 0)};
}

Vector4f DirectionalShadowBias(float bias, float projection22, float normalBias, float texelWidth, float texelHeight, bool softNormalBias)
{
    const float normal = softNormalBias ? normalBias * 3.65f : normalBias;
    return Vector4f(-bias * projection22, 1.0f, normal * std::max(texelWidth, texelHeight), 0.0f);
}

float LocalShadowBias(float bias, bool minusOneToOneDepth)
{
    return minusOneToOneDepth ? bias * 2.0f : bias;
}

float LocalShadowNearPlane(float lightNearPlane, float range)
{
    // The floor is 1 % of the range, capped at 0.1: range 5 gives 0.05, range 50 gives 0.1. A
    // larger near plane set on the light wins.
    return std::max(lightNearPlane, std::min(0.01f * range, 0.1f));
}

Matrix4x4f PointShadowFaceView(int32_t face, const Vector3f& p, Vector3f& viewDirection)
{
    // Each face lists the rows of its view rotation. The camera looks down its negative z axis, so
    // the third row is the negated view direction: faces 0 to 5 look along +x, -x, +y, -y, +z and
    // -z.
    static const float kBases[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},   {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    const int32_t f = face >= 0 && face < 6 ? face : 0;
    Matrix4x4f view;
    view.SetIdentity();
    for (int row = 0; row < 3; ++row)
    {
        const float* axis = kBases[f][row];
        for (int column = 0; column < 3; ++column)
            view.Get(row, column) = axis[column];
        // Minus the axis dotted with the position, which moves the light to the view's origin.
        view.Get(row, 3) = -(axis[0] * p.x + axis[1] * p.y + axis[2] * p.z);
    }
    viewDirection = Vector3f(-kBases[f][2][0], -kBases[f][2][1], -kBases[f][2][2]);
    return view;
}
