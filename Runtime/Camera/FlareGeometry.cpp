/*
 * Computes the quads of a lens flare from a self-contained record, with no access to the device or
 * to assets, which lets it run on job threads. BuildFlareVertices finds the light in view space,
 * dims it by fog and then places each element on the line from the light through the view axis.
 * FlareElementRect supplies an element's texture cell and ElementColor its vertex colour. Four
 * vertices are written per element, so the output must have room for all of them.
 */
#include "Runtime/Camera/FlareGeometry.h"
#include <cmath>
#include "Runtime/Camera/SRGBBytes.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// Layouts 0 (one large, four small), 1 (one large, two medium, eight small), and 2 to 5: one texture, then grids of
// 2 × 2, 3 × 3 and 4 × 4 cells.
constexpr int32_t kFlareLayoutCount = 6;

// An element that uses the light's colour is scaled by brightness only if it also fades; one with
// its own colour is always scaled. Conversion to linear works on the packed bytes and leaves alpha
// as it is.
ColorRGBA32 ElementColor(const FlareRenderRecord& record, const FlareElement& element, float gamma)
{
    ColorRGBAf c = element.color;
    if (element.useLightColor)
    {
        c = ColorRGBAf(c.r * record.color.r, c.g * record.color.g, c.b * record.color.b, c.a * record.color.a);
        if (element.fade)
            c = ColorRGBAf(c.r * gamma, c.g * gamma, c.b * gamma, c.a * gamma);
    }
    else
        c = ColorRGBAf(c.r * gamma, c.g * gamma, c.b * gamma, c.a * gamma);
    ColorRGBA32 packed = PackColorToRGBA32(c);
    if (record.linearColorSpace)
        packed = ColorRGBA32(SRGBToLinearByte(packed.r), SRGBToLinearByte(packed.g), SRGBToLinearByte(packed.b), packed.a);
    return packed;
}
}  // namespace

// Returns the cell of an image index, with v counted from the top and dx, dy as the inset that
// keeps filtering away from neighbouring cells. In layout 0, index 3 gives k = 2, column 0, row 1:
// u from 0 to 0.5 and v from 0.75 to 1, before the inset.
FlareTextureRect FlareElementRect(int32_t layout, uint32_t index, float dx, float dy)
{
    if (layout < 0 || layout >= kFlareLayoutCount)
        layout = 0;
    if (layout == 0)
    {
        if (index == 0)
            return {dx, dy, 1.0f - dx, 0.5f - dy};
        const uint32_t k = index - 1, column = k & 1, row = k >> 1;
        return {column * 0.5f + dx, 0.5f + row * 0.25f + dy, (column + 1) * 0.5f - dx, 0.5f + (row + 1) * 0.25f - dy};
    }
    if (layout == 1)
    {
        if (index == 0)
            return {0.0f, 0.0f, 1.0f - dx, 0.5f - dy};
        if (index == 1)
            return {0.0f, 0.5f, 0.5f - dx, 0.75f - dy};
        if (index == 2)
            return {0.0f, 0.75f, 0.5f - dx, 1.0f - dy};
        const uint32_t k = index - 3, column = k & 1, row = k >> 1;
        return {0.5f + column * 0.25f + dx, 0.5f + row * 0.125f + dy, 0.5f + (column + 1) * 0.25f - dx, 0.5f + (row + 1) * 0.125f - dy};
    }
    // Layout 4 has 3 cells a side, so index 5 is column 2, row 1: u from 2/3 to 1 and v from 1/3
    // to 2/3.
    const uint32_t cells = uint32_t(layout - 1);
    const float cell = 1.0f / float(cells);
    const uint32_t column = index % cells, row = index / cells;
    return {column * cell + dx, row * cell + dy, (column + 1) * cell - dx, (row + 1) * cell - dy};
}

float FlareGammaBrightness(float brightness)
{
    return LinearToGammaSpace(brightness);
}

void BuildFlareVertices(const FlareRenderRecord& record, FlareVertex* out)
{
    // Where the light is in view space: a directional light's flare sits just beyond the near plane, against its
    // direction.
    const Vector3f view = record.directional ? record.worldToView.MultiplyVector3(record.position) * -record.nearClipTwice
                                             : record.worldToView.MultiplyPoint3(record.position);
    const float length = std::sqrt(view.x * view.x + view.y * view.y);
    // A light on the view axis has no direction on screen; the x axis stands in and avoids a
    // division by zero.
    const float ex = length > 1e-5f ? view.x / length : 1.0f, ey = length > 1e-5f ? view.y / length : 0.0f;
    const float depth = view.z;
    float brightness = record.brightness;
    if (record.useFog)
    {
        // Squaring makes the sign of the depth irrelevant: density 0.01 at depth -100 gives
        // exp(-1), about 0.37.
        const float fog = record.fogDensity * depth;
        brightness *= std::exp(-(fog * fog));
    }
    const float gamma = FlareGammaBrightness(brightness);
    for (uint32_t m = 0; m < record.elementCount; ++m)
    {
        const FlareElement& element = record.elements[m];
        const FlareTextureRect rect = FlareElementRect(record.textureLayout, uint32_t(element.imageIndex < 0 ? 0 : element.imageIndex),
                                                       record.halfTexelU, record.halfTexelV);
        // The cells count v from the top while texture coordinates count from the bottom, hence
        // the flip.
        const float ua = rect.u0, ub = rect.u1, va = 1.0f - rect.v0, vb = 1.0f - rect.v1;
        // Scaling by depth cancels the perspective, so the size on screen does not depend on
        // distance. A negative depth makes s negative too; corner(-hx, -hy) is then the upper
        // right one, which fits ub and va.
        const float s = element.size * depth * (element.zoom ? brightness * 0.01f : 0.01f);
        // A rotating element has its diagonal along the direction to the light; 1.4, close to the
        // square root of 2, keeps the square about as large as an unrotated one.
        const float hx = element.rotate ? s * 1.4f * ex : s, hy = element.rotate ? s * 1.4f * ey : s;
        const ColorRGBA32 color = ElementColor(record, element, gamma);
        // Position 0 lies on the light, 1 on the view axis, and 2 mirrors the light across it.
        const Vector3f centre(view.x * (1.0f - element.position), view.y * (1.0f - element.position), depth);
        Vector3f origin = centre, right = Vector3f::xAxis, up = Vector3f::yAxis;
        if (record.stereo)
        {
            // Facing the camera in world space, upright with the camera unless the element turns with the flare.
            origin = record.viewToWorld.MultiplyPoint3(centre);
            const Vector3f toCamera = NormalizeSafe(record.cameraPosition - origin, Vector3f::zAxis);
            const Vector3f wantedUp = element.rotate ? Vector3f::yAxis : record.cameraUp;
            right = Cross(wantedUp, toCamera);
            // If the wanted up vector is parallel to the view direction the cross product
            // vanishes, and normalizing it would fail; the x axis replaces it.
            if (SqrMagnitude(right) < 1e-8f)
                right = Cross(Vector3f::xAxis, toCamera);
            right = Normalize(right);
            up = Cross(toCamera, right);
        }
        const auto corner = [&](float x, float y) { return origin + right * x + up * y; };
        FlareVertex* v = out + m * kFlareVerticesPerElement;
        v[0] = FlareVertex{corner(-hx, -hy), color, Vector2f(ub, va)};
        v[1] = FlareVertex{corner(hy, -hx), color, Vector2f(ua, va)};
        v[2] = FlareVertex{corner(hx, hy), color, Vector2f(ua, vb)};
        v[3] = FlareVertex{corner(-hy, hx), color, Vector2f(ub, vb)};
    }
}
