#include "Runtime/Lighting/Shadows/ShadowCascades.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Half the diagonal of the standard projection's view rectangle at depth 1.
float CornerSpread(const CascadeCameraInput& input)
{
    const float x = 1.0f / input.projectionX, y = 1.0f / input.projectionY;
    return std::sqrt(x * x + y * y);
}

// The cascade's shadow camera around a light-space centre (along the light's right and up axes) and extents: the
// tile's filter room, texel sizes, the centre snapped to whole texels, depth from the casters' box, the matrices.
void FinishCascadeCamera(const CascadeCameraInput& input, double x, double y, float width, float height, int32_t index, int32_t columns, int32_t rows,
                         ShadowCascadeFit& fit)
{
    const Vector3f& lo = input.casterMin;
    const Vector3f& hi = input.casterMax;
    if (columns * rows > 1)
    {
        // Room for the filter at the tile's edges.
        width += 10.0f * width / float(input.tileWidth);
        height += 10.0f * height / float(input.tileHeight);
    }
    fit.texelWidth = width / float(input.tileWidth);
    fit.texelHeight = height / float(input.tileHeight);
    // Whole texels across the light, measured from the world's origin: a centre that moves slides the map by whole
    // texels only.
    const Vector3f& right = input.lightRight;
    const Vector3f& up = input.lightUp;
    const Vector3f& forward = input.lightForward;
    x -= std::fmod(x, double(fit.texelWidth));
    y -= std::fmod(y, double(fit.texelHeight));
    const float halfDepth = 0.5f * Magnitude(hi - lo);
    const float casterDepth = Dot((lo + hi) * 0.5f, forward);
    const Vector3f origin = right * float(x) + up * float(y) + forward * (casterDepth - 1.2f * halfDepth);

    // Rows: right, up and back (the view looks down -z, along the light).
    fit.view.SetIdentity();
    const Vector3f rowsOfView[3] = {right, up, forward * -1.0f};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            fit.view.Get(r, c) = rowsOfView[r][c];
        fit.view.Get(r, 3) = -Dot(rowsOfView[r], origin);
    }
    const float nearPlane = 0.1f * halfDepth - 10.0f * std::max(input.nearPlaneOffset, 0.0f);
    fit.projection.SetOrthographic(-0.5f * width, 0.5f * width, -0.5f * height, 0.5f * height, nearPlane, 2.3f * halfDepth);
    Matrix4x4f bias;
    bias.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5f;
    Matrix4x4f atlas;
    atlas.SetScale(Vector3f(1.0f / float(columns), 1.0f / float(rows), 1.0f));
    atlas.Get(0, 3) = float(index % columns) / float(columns);
    atlas.Get(1, 3) = float(index / columns) / float(rows);
    fit.worldToShadow = atlas * bias * fit.projection * fit.view;
    fit.valid = true;
}

bool UsableInput(const CascadeCameraInput& input)
{
    const Vector3f& lo = input.casterMin;
    const Vector3f& hi = input.casterMax;
    return std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z) && lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z && input.tileWidth > 0 &&
           input.tileHeight > 0;
}
}  // namespace

float StableFitRangeFraction(const CascadeCameraInput& input)
{
    const float range = input.farClip - input.nearClip;
    if (!(range > 0.0f))
        return 0.0f;
    // The spheres around the slices reach past the shadow distance along the view's edges; a shrinks the covered
    // depth so that the last sphere ends near the shadow distance.
    const float spread = CornerSpread(input);
    const float q = spread * spread + 1.0f;
    const float h = input.orthographic ? 0.4f : 0.4f * std::clamp(1.0f - input.fieldOfView / 180.0f, 0.0f, 1.0f);
    const float a = (h + std::sqrt(std::max(h * h + (1.0f - h) * (1.0f - h) * q - q * h * h, 0.0f))) / q;
    return (input.shadowDistance * a - input.nearClip) / range;
}

ShadowCascadeFit FitStableCascade(const CascadeCameraInput& input, const float fractions[5], int32_t index, int32_t columns, int32_t rows)
{
    ShadowCascadeFit fit;
    const float f = StableFitRangeFraction(input);
    if (!(f > 1e-5f) || !std::isfinite(f) || !UsableInput(input))
        return fit;
    const float range = input.farClip - input.nearClip;
    const float sliceNear = input.nearClip + range * f * fractions[index];
    const float sliceFar = input.nearClip + range * f * fractions[index + 1];
    // The sphere around the slice's eight corners, centred on the view axis.
    const float spread = CornerSpread(input);
    const float nearHalf = input.orthographic ? spread : spread * sliceNear;
    const float farHalf = input.orthographic ? spread : spread * sliceFar;
    float centreDepth = sliceFar > sliceNear ? (sliceFar * sliceFar + farHalf * farHalf - sliceNear * sliceNear - nearHalf * nearHalf) /
                                                   (2.0f * (sliceFar - sliceNear))
                                             : sliceFar;
    centreDepth = std::clamp(centreDepth, sliceNear, sliceFar);
    const float radius = std::max(std::sqrt((centreDepth - sliceNear) * (centreDepth - sliceNear) + nearHalf * nearHalf),
                                  std::sqrt((sliceFar - centreDepth) * (sliceFar - centreDepth) + farHalf * farHalf));
    const Vector3f centre = input.cameraToWorld.MultiplyPoint3(Vector3f(0.0f, 0.0f, -centreDepth));
    fit.splitNear = sliceNear;
    fit.splitFar = std::min(input.shadowDistance, std::fabs(centreDepth) + radius);
    fit.splitSphere = Vector4f(centre.x, centre.y, centre.z, radius * radius);

    FinishCascadeCamera(input, Dot(centre, input.lightRight), Dot(centre, input.lightUp), 2.0f * radius, 2.0f * radius, index, columns, rows, fit);
    return fit;
}

ShadowCascadeFit FitCloseCascade(const CascadeCameraInput& input, const float fractions[5], int32_t index, int32_t columns, int32_t rows)
{
    ShadowCascadeFit fit;
    const float range = input.farClip - input.nearClip;
    const float f = range > 0.0f ? (input.shadowDistance - input.nearClip) / range : 0.0f;
    if (!(f > 1e-5f) || !std::isfinite(f) || !UsableInput(input))
        return fit;
    const float sliceNear = input.nearClip + range * f * fractions[index];
    const float sliceFar = input.nearClip + range * f * fractions[index + 1];
    fit.splitNear = sliceNear;
    fit.splitFar = sliceFar;
    // Every point lies in a close-fit split sphere: the receivers pick the cascade by depth.
    fit.splitSphere = Vector4f(0.0f, 0.0f, 0.0f, 1e18f);
    // The slice's eight corners seen along the light.
    const Vector3f& right = input.lightRight;
    const Vector3f& up = input.lightUp;
    const float inf = std::numeric_limits<float>::infinity();
    float sliceLow[2] = {inf, inf}, sliceHigh[2] = {-inf, -inf};
    for (int corner = 0; corner < 8; ++corner)
    {
        const float depth = (corner & 4) ? sliceFar : sliceNear;
        const float scale = input.orthographic ? 1.0f : depth;
        const Vector3f view(((corner & 1) ? 1.0f : -1.0f) * scale / input.projectionX, ((corner & 2) ? 1.0f : -1.0f) * scale / input.projectionY, -depth);
        const Vector3f world = input.cameraToWorld.MultiplyPoint3(view);
        const float lx = Dot(world, right), ly = Dot(world, up);
        sliceLow[0] = std::min(sliceLow[0], lx), sliceHigh[0] = std::max(sliceHigh[0], lx);
        sliceLow[1] = std::min(sliceLow[1], ly), sliceHigh[1] = std::max(sliceHigh[1], ly);
    }
    // Clipped to the casters' box seen the same way: what lies beside every caster needs no texels.
    float casterLow[2] = {inf, inf}, casterHigh[2] = {-inf, -inf};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? input.casterMax.x : input.casterMin.x, (corner & 2) ? input.casterMax.y : input.casterMin.y,
                         (corner & 4) ? input.casterMax.z : input.casterMin.z);
        const float lx = Dot(p, right), ly = Dot(p, up);
        casterLow[0] = std::min(casterLow[0], lx), casterHigh[0] = std::max(casterHigh[0], lx);
        casterLow[1] = std::min(casterLow[1], ly), casterHigh[1] = std::max(casterHigh[1], ly);
    }
    float low[2], high[2];
    for (int a = 0; a < 2; ++a)
    {
        low[a] = std::max(sliceLow[a], casterLow[a]);
        high[a] = std::min(sliceHigh[a], casterHigh[a]);
    }
    if (!std::isfinite(low[0] + low[1] + high[0] + high[1]) || low[0] > high[0] || low[1] > high[1])
        return fit;
    // A slice the casters only touch along an edge still gets a map of some width.
    const float width = std::max(high[0] - low[0], 1e-3f), height = std::max(high[1] - low[1], 1e-3f);
    FinishCascadeCamera(input, 0.5 * (double(low[0]) + double(high[0])), 0.5 * (double(low[1]) + double(high[1])), width, height, index, columns, rows, fit);
    return fit;
}

uint32_t ComputeCasterCascadeMask(const Vector3f& centre, float radius, const Vector3f& lightRight, const Vector3f& lightUp,
                                  const Vector3f& lightForward, const Vector4f splitSpheres[4], int32_t cascadeCount, float reach)
{
    const int32_t count = std::clamp(cascadeCount, 0, 4);
    if (!std::isfinite(centre.x + centre.y + centre.z + radius))
        return (1u << count) - 1u;
    const float cx = Dot(centre, lightRight), cy = Dot(centre, lightUp), cz = Dot(centre, lightForward);
    const bool ends = std::isfinite(reach) && reach >= 0.0f;
    const Vector3f end = centre + lightForward * (ends ? reach : 0.0f);
    uint32_t mask = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        const Vector4f& sphere = splitSpheres[k];
        if (!(sphere.w > 0.0f))
            continue;
        const float sphereRadius = std::sqrt(sphere.w);
        const Vector3f sphereCentre(sphere.x, sphere.y, sphere.z);
        const float sx = Dot(sphereCentre, lightRight), sy = Dot(sphereCentre, lightUp), sz = Dot(sphereCentre, lightForward);
        const float across = (cx - sx) * (cx - sx) + (cy - sy) * (cy - sy);
        const float both = radius + sphereRadius;
        // Beside the sphere, or wholly past it along the light (its shadow falls further away).
        if (across > both * both || cz - radius > sz + sphereRadius)
            continue;
        mask |= 1u << k;
        if (ends && Magnitude(centre - sphereCentre) + radius <= sphereRadius && Magnitude(end - sphereCentre) + radius <= sphereRadius)
            break;
    }
    return mask;
}
