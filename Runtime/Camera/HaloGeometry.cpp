/*
 * Turns one halo into strip vertices: its colour is dimmed by view depth and converted for linear
 * rendering, two axes spanning the halo are chosen, and a fixed ring table is walked along them
 * into the caller's buffer.
 */
#include "Runtime/Camera/HaloGeometry.h"
#include <cmath>
#include "Runtime/Camera/HaloList.h"

namespace
{
uint8_t SRGBToLinearByte(uint8_t value)
{
    const float x = float(value) / 255.0f;
    float linear;
    if (x <= 0.04045f)
        linear = x / 12.92f;
    else if (x < 1.0f)
        linear = std::pow((x + 0.055f) / 1.055f, 2.4f);
    else if (x == 1.0f)
        linear = 1.0f;
    else
        linear = std::pow(x, 2.2f);
    return uint8_t(std::lround(linear * 255.0f));
}

// The ring around the centre, in strip order, with its texture coordinates.
const float kRing[9][4] = {
    {-1, 0, 0, 0.5f}, {-1, -1, 0, 0}, {0, -1, 0.5f, 0}, {1, -1, 1, 0}, {1, 0, 1, 0.5f},
    {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},   {-1, 0, 0, 0.5f},
};
}  // namespace

ColorRGBA32 HaloColorAtDepth(const ColorRGBA32& color, float z, float size, bool linearColorSpace)
{
    ColorRGBA32 result = color;
    if (z > -2.0f * size)
    {
        // The factor falls from 256 at z = -2 * size to 1 at z = -size: with size 1 and z = -1.5,
        // e is 129 and a byte of 255 becomes 128. Nearer than -size it turns negative and the byte
        // cast wraps, so callers leave such halos out.
        const int e = int(std::floor(z * -255.0f / size - 255.0f + 0.5f)) + 1;
        auto scale = [e](uint8_t c) { return uint8_t((int(c) * e) / 256); };
        result = ColorRGBA32(scale(color.r), scale(color.g), scale(color.b), scale(color.a));
    }
    if (linearColorSpace)
        result = ColorRGBA32(SRGBToLinearByte(result.r), SRGBToLinearByte(result.g), SRGBToLinearByte(result.b), result.a);
    return result;
}

void BuildHaloVertices(const Halo& halo, const HaloBuildCamera& camera, HaloVertex* out)
{
    const float a = halo.size;
    // Stereo halos need viewPosition too, because the dimming reads its z.
    const ColorRGBA32 color = HaloColorAtDepth(halo.color, halo.viewPosition.z, a, camera.linearColorSpace);
    Vector3f centre, right, up, raised;
    if (!camera.stereo)
    {
        centre = halo.viewPosition;
        right = Vector3f(1, 0, 0);
        up = Vector3f(0, 1, 0);
        raised = centre + Vector3f(0, 0, a * 0.333f);
    }
    else
    {
        // Facing the camera in world space; the raised centre lies away from it.
        centre = halo.worldPosition;
        const Vector3f toCamera = NormalizeSafe(camera.position - centre, Vector3f(0, 0, 1));
        right = Cross(Vector3f(0, 1, 0), toCamera);
        // Looking along the Y axis makes the first cross product vanish; the X axis then gives
        // Normalize a usable length.
        if (SqrMagnitude(right) < 1e-8f)
            right = Cross(Vector3f(1, 0, 0), toCamera);
        right = Normalize(right);
        up = Cross(toCamera, right);
        raised = centre - toCamera * (a * 0.333f);
    }
    int v = 0;
    auto emit = [&](const Vector3f& p, float u, float w) { out[v++] = HaloVertex{p, color, Vector2f(u, w)}; };
    emit(raised, 0.5f, 0.5f);
    for (const float(&ring)[4] : kRing)
    {
        // The centre comes before each ring point, so a visible triangle is point, centre, next
        // point; 1 + 9 * 2 + 2 makes 21 vertices.
        emit(raised, 0.5f, 0.5f);
        emit(centre + right * (ring[0] * a) + up * (ring[1] * a), ring[2], ring[3]);
    }
    emit(raised, 0.5f, 0.5f);
    emit(raised, 0.5f, 0.5f);
}
