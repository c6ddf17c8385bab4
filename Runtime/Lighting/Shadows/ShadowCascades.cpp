#include "Runtime/Lighting/Shadows/ShadowCascades.h"
#include <algorithm>
#include <cmath>

namespace
{
// Half the diagonal of the standard projection's view rectangle at depth 1.
float CornerSpread(const CascadeCameraInput& input)
{
    const float x = 1.0f / input.projectionX, y = 1.0f / input.projectionY;
    return std::sqrt(x * x + y * y);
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
    const Vector3f& lo = input.casterMin;
    const Vector3f& hi = input.casterMax;
    if (!(f > 1e-5f) || !std::isfinite(f) || !std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z) || lo.x > hi.x || lo.y > hi.y ||
        lo.z > hi.z || input.tileWidth <= 0 || input.tileHeight <= 0)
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

    float width = 2.0f * radius, height = 2.0f * radius;
    if (columns * rows > 1)
    {
        // Room for the filter at the tile's edges.
        width += 10.0f * width / float(input.tileWidth);
        height += 10.0f * height / float(input.tileHeight);
    }
    fit.texelWidth = width / float(input.tileWidth);
    fit.texelHeight = height / float(input.tileHeight);
    // Whole texels across the light, measured from the world's origin: a sphere that moves slides the map by whole
    // texels only.
    const Vector3f& right = input.lightRight;
    const Vector3f& up = input.lightUp;
    const Vector3f& forward = input.lightForward;
    double x = Dot(centre, right), y = Dot(centre, up);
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
    return fit;
}
