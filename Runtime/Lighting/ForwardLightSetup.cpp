/*
 * Decides how each forward light reaches an object and writes the outcome to built-in shader
 * values and keywords. BuildForwardLightsBlock walks a list sorted by falling importance and sends
 * lights to the main slot, the pixel lights, the vertex lights or the spherical harmonics, with
 * fade weights at the borders. SetupForwardBaseLights uploads the main and vertex lights of that
 * block, and SetupForwardAddLight uploads one light per call. SetupVertexLights is a separate path
 * fed by packed light records. The block points into the ActiveLights it was built from, which
 * must stay alive and unchanged while the block is in use.
 */
#include "Runtime/Lighting/ForwardLightSetup.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/LightCulling.h"

namespace
{
constexpr float kPi = 3.14159265358979323846f;
// The five light-type indices must stay consecutive, from spot to point with cookie, because
// SetLightKeywords and SetupVertexLights clear them with one loop over that range.
constexpr int32_t kSpotKeyword = 0;
constexpr int32_t kDirectionalKeyword = 1;
constexpr int32_t kDirectionalCookieKeyword = 2;
constexpr int32_t kPointKeyword = 3;
constexpr int32_t kPointCookieKeyword = 4;
constexpr int32_t kVertexLightKeyword = 20;

const char* const kLightColorNames[8] = {"velmo_LightColor0", "velmo_LightColor1", "velmo_LightColor2", "velmo_LightColor3",
                                         "velmo_LightColor4", "velmo_LightColor5", "velmo_LightColor6", "velmo_LightColor7"};
const char* const kLightPositionNames[8] = {"velmo_LightPosition0", "velmo_LightPosition1", "velmo_LightPosition2", "velmo_LightPosition3",
                                            "velmo_LightPosition4", "velmo_LightPosition5", "velmo_LightPosition6", "velmo_LightPosition7"};
const char* const kSpotDirectionNames[8] = {"velmo_SpotDirection0", "velmo_SpotDirection1", "velmo_SpotDirection2", "velmo_SpotDirection3",
                                            "velmo_SpotDirection4", "velmo_SpotDirection5", "velmo_SpotDirection6", "velmo_SpotDirection7"};
const char* const kLightAttenNames[8] = {"velmo_LightAtten0", "velmo_LightAtten1", "velmo_LightAtten2", "velmo_LightAtten3",
                                         "velmo_LightAtten4", "velmo_LightAtten5", "velmo_LightAtten6", "velmo_LightAtten7"};

Vector4f AsVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

ColorRGBAf Scaled(const ColorRGBAf& c, float k)
{
    return ColorRGBAf(c.r * k, c.g * k, c.b * k, c.a * k);
}

// Places light k between its neighbours in the sorted list: near 0 when it barely beats the next
// light, near 1 when it is close to the one before. Importances 5, 3, 2 give 1 / 3.001, about
// 0.33. The 0.001 avoids a division by zero when all three are equal. Reads k - 1 and k + 1, so
// FadeApplies has to be asked first.
float Fade(const LightImportance* sorted, int k)
{
    const float above = sorted[k - 1].importance, at = sorted[k].importance, below = sorted[k + 1].importance;
    return std::clamp((at - below) / (above - below + 0.001f), 0.0f, 1.0f);
}

// False for the first and last entry, which lack a neighbour, and for k = -1, the value that
// stands for no cut. A gap of 1000 or more between the neighbours also turns fading off.
bool FadeApplies(const LightImportance* sorted, int k, int n)
{
    return k > 0 && k < n - 1 && sorted[k - 1].importance - sorted[k + 1].importance < 1000.0f;
}
}  // namespace

// Adds the light as if it were directional, seen from the centre of the bounds, with its distance
// falloff baked into the colour.
void AddLightToSH(const AABB& bounds, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight)
{
    Vector3f direction;
    ColorRGBAf colour = light.linearColor;
    if (light.settings.type == kLightDirectional)
        direction = -light.GetForward();
    else
    {
        const Vector3f toLight = light.GetPosition() - bounds.GetCenter();
        const float d2 = Dot(toLight, toLight);
        // A light sitting on the centre has no usable direction; the zero vector avoids dividing
        // by a zero length.
        direction = d2 > 1e-30f ? toLight * (1.0f / std::sqrt(d2)) : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f& e = bounds.GetExtent();
        const float s2 = Dot(e, e);
        const float r = light.GetEffectiveRange();
        const float r2 = r * r;
        // The squared distance is never taken as less than the squared half-diagonal s2, so a
        // light inside the bounds does not reach full strength. With range 10, distance 4 and a
        // small object this gives 1 / (1 + 25 * 16 / 100) = 0.2.
        float k = r2 >= 1e-30f ? 1.0f / (1.0f + 25.0f * std::max(d2, s2) / r2) : 0.0f;
        // A light whose range is shorter than the half-diagonal reaches only part of the object,
        // so it is dimmed further: range 2 against s2 = 16 multiplies by 0.25.
        if (r2 < s2)
            k *= r2 / s2;
        colour = Scaled(colour, k);
    }
    sh.AddDirectionalLight(direction, Scaled(colour, weight));
}

// Expects sortedIn in falling order of importance, since the limits are filled from the front and
// the fades compare neighbours. The lights left over once the pixel and vertex slots are full go
// into the harmonics, unless the flags drop them.
void BuildForwardLightsBlock(const LightImportance* sortedIn, int count, const ActiveLights& lights, int32_t layer, const AABB& bounds,
                             bool excludeOutside, const ForwardLightsSettings& settings, ForwardLightsBlock& block)
{
    block = ForwardLightsBlock();
    const bool vertexLit = (settings.flags & kForwardLightsVertexLit) != 0;
    // The list without the lights outside the view, when asked (the common case keeps no copy).
    LightImportance kept[kMaxForwardLights * 2];
    const LightImportance* sorted = sortedIn;
    if (!vertexLit && excludeOutside)
    {
        int n = 0;
        // The copy stops when kept is full, which cuts off the least important lights. From here
        // on every position, pixelCut included, refers to this filtered list.
        for (int i = 0; i < count && n < kMaxForwardLights * 2; ++i)
            if (!lights.lights[size_t(sortedIn[i].lightIndex)].offScreen)
                kept[n++] = sortedIn[i];
        sorted = kept;
        count = n;
    }
    const auto light = [&](int k) -> const ActiveLight& { return lights.lights[size_t(sorted[k].lightIndex)]; };
    // The vertex-lit path takes the first eight lights as they come, with no main light, no
    // ambient and no fades.
    if (vertexLit)
    {
        block.sh.SetZero();
        block.vertexLightCount = std::min(count, 8);
        for (int i = 0; i < block.vertexLightCount; ++i)
        {
            block.lights[i] = &light(i);
            block.occlusion[i] = 1.0f;
        }
        return;
    }
    if (lights.hasMainLight && !lights.lights.empty())
    {
        const ActiveLight& main = lights.lights[0];
        // Masking the layer with 31 keeps the shift inside the 32-bit mask.
        if ((main.cullingMask & (1u << (layer & 31))) != 0 && !main.hasCookie)
            block.mainLight = &main;
    }
    if ((settings.flags & kForwardLightsProbes) != 0)
        block.sh.SetZero();
    else
        block.sh = settings.ambient;
    if ((settings.flags & kForwardLightsNone) != 0)
        return;

    const ActiveLight* pixel[kMaxForwardLights];
    const ActiveLight* vertex[kMaxVertexLights + 1];
    int pixelCount = 0, vertexCount = 0, pixelCut = -1;
    for (int k = 0; k < count; ++k)
    {
        const ActiveLight& l = light(k);
        // The main light can also be in the sorted list; without this test it would be counted
        // twice.
        if (block.mainLight != nullptr && &l == block.mainLight)
            continue;
        // With no main light yet, the first directional light that has no cookie and is not marked
        // unimportant takes the slot.
        if (block.mainLight == nullptr && l.renderMode != kLightRenderNotImportant && l.type == kLightDirectional && !l.hasCookie)
        {
            block.mainLight = &l;
            continue;
        }
        // Important lights ignore maxPixelLights, the others fill up to it. The last condition
        // binds both and leaves room for kMaxVertexLights behind the pixel lights in block.lights.
        if ((settings.flags & kForwardLightsNoPixel) == 0 &&
            (l.renderMode == kLightRenderImportant || (l.renderMode != kLightRenderNotImportant && pixelCount < settings.maxPixelLights)) &&
            pixelCount < kMaxForwardLights - kMaxVertexLights)
        {
            pixel[pixelCount++] = &l;
            // Remembers the list position of the light that used up the pixel limit, the one to be
            // faded. An important light is not recorded, so it keeps full strength.
            if (pixelCount == settings.maxPixelLights && l.renderMode != kLightRenderImportant)
                pixelCut = k;
            continue;
        }
        if ((settings.flags & kForwardLightsDropOthers) != 0)
            continue;
        // Directional lights have no position to put in a vertex slot, so they go to the harmonics
        // along with the overflow.
        if (l.type == kLightDirectional || vertexCount == kMaxVertexLights)
            AddLightToSH(bounds, *l.shared, block.sh, 1.0f);
        else
            vertex[vertexCount++] = &l;
    }

    const int vertexBefore = vertexCount;
    bool insertedOverFull = false;
    // The cut light is drawn per pixel with share t, and the other 1 - t is added as a vertex
    // light or to the harmonics. Its total stays constant while it changes between the two groups.
    if (FadeApplies(sorted, pixelCut, count))
    {
        const float t = Fade(sorted, pixelCut);
        block.pixelFade = t;
        if ((settings.flags & kForwardLightsDropOthers) == 0)
        {
            const ActiveLight& cut = light(pixelCut);
            if (cut.type == kLightDirectional)
                AddLightToSH(bounds, *cut.shared, block.sh, 1.0f - t);
            else
            {
                insertedOverFull = vertexCount == kMaxVertexLights;
                // Shifts the vertex lights back by one to free slot 0 for the cut light. When the
                // slots are full the last light is overwritten, and insertedOverFull records that.
                for (int i = std::min(vertexCount, kMaxVertexLights - 1); i > 0; --i)
                    vertex[i] = vertex[i - 1];
                vertex[0] = &cut;
                vertexCount = std::min(vertexCount + 1, int(kMaxVertexLights));
            }
        }
    }
    if (vertexCount > 0)
    {
        // Counts the lights picked up to the last vertex light. vertexBefore is used because the
        // cut light is already among the pixel lights; 2 pixel and 3 vertex lights give v = 4.
        const int v = pixelCount + vertexBefore - 1 - (insertedOverFull ? 1 : 0);
        if (FadeApplies(sorted, v, count))
            block.vertexFade = Fade(sorted, v);
    }
    block.pixelLightCount = pixelCount;
    block.vertexLightCount = vertexCount;
    // Pixel lights come first and vertex lights follow directly; SetupForwardBaseLights finds a
    // vertex light's occlusion at pixelLightCount + i.
    for (int i = 0; i < pixelCount; ++i)
        block.lights[i] = pixel[i];
    for (int i = 0; i < vertexCount; ++i)
        block.lights[pixelCount + i] = vertex[i];
    for (int i = 0; i < pixelCount + vertexCount; ++i)
        block.occlusion[i] = 1.0f;
}

void SetLightKeywords(const SharedLightData& light, ShaderKeywordSet& keywords)
{
    // The set still holds the previous light's choice, so all five are cleared and at most one is
    // enabled.
    for (int32_t k = kSpotKeyword; k <= kPointCookieKeyword; ++k)
        keywords.Disable(k);
    switch (light.settings.type)
    {
        case kLightSpot:
            keywords.Enable(kSpotKeyword);
            break;
        case kLightDirectional:
            keywords.Enable(light.hasCookie ? kDirectionalCookieKeyword : kDirectionalKeyword);
            break;
        case kLightPoint:
            keywords.Enable(light.hasCookie ? kPointCookieKeyword : kPointKeyword);
            break;
        default:
            break;
    }
}

// Returns false and leaves out untouched for a directional light without a cookie and for types
// not listed, so callers write the matrix only on true. The products apply right to left,
// worldToLocal first.
bool ComputeWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    const float range = light.settings.range;
    // A zero range scales everything to zero instead of dividing by zero. For a point light the
    // result has length 1 at the edge of the range.
    const float inverseRange = range != 0.0f ? 1.0f / range : 0.0f;
    Matrix4x4f scale;
    switch (light.settings.type)
    {
        case kLightPoint:
            scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
            out = scale * light.worldToLocal;
            return true;
        case kLightDirectional:
        {
            if (!light.hasCookie)
                return false;
            const float inverseSize = light.settings.cookieSize != 0.0f ? 1.0f / light.settings.cookieSize : 0.0f;
            Matrix4x4f translate;
            // Moves the cookie's centre from 0 to 0.5. With cookieSize 10, local x from -5 to 5
            // becomes 0 to 1; the zero z scale flattens depth.
            translate.SetTranslation(Vector3f(0.5f, 0.5f, 0.0f));
            scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
            out = translate * scale * light.worldToLocal;
            return true;
        }
        case kLightSpot:
        {
            Matrix4x4f perspective;
            // Makes w follow depth instead of being constant, so that dividing by w narrows the
            // cone to a fixed square. A cotangent of 2 makes w equal to the scaled depth.
            perspective.Get(3, 2) = 2.0f / light.spotCotangent;
            perspective.Get(3, 3) = 0.0f;
            scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
            out = perspective * scale * light.worldToLocal;
            return true;
        }
        default:
            return false;
    }
}

// Takes the full cone angle in degrees. (cosine - x) * y runs from 0 at the cone's edge to 1 at
// half that angle off the axis. Angle 60 and range 10 give about (0.866, 10, 0.25, 100).
Vector4f SpotLightVertexAttenuation(float angle, float range)
{
    const float a = angle * kPi / 180.0f;
    const float cosHalf = std::cos(a * 0.5f);
    const float difference = std::cos(a * 0.25f) - cosHalf;
    const float r2 = range * range;
    return Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, r2 >= 1e-30f ? 25.0f / r2 : 0.0f, r2);
}

void SetupForwardBaseLights(GfxDevice& device, ShaderKeywordSet& keywords, const ForwardLightsBlock& block)
{
    // Positions are gathered per axis, one vector for all four x values and so on. Unused slots
    // are still written, with black, so no light of an earlier object stays behind.
    float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    const ActiveLight* const* vertex = block.VertexLights();
    const int vertexCount = std::min(block.vertexLightCount, int(kMaxVertexLights));
    for (int i = 0; i < 4; ++i)
    {
        ColorRGBAf colour(0.0f, 0.0f, 0.0f, 0.0f);
        if (i < vertexCount)
        {
            const SharedLightData& light = *vertex[i]->shared;
            const Vector3f p = light.GetPosition();
            x[i] = p.x, y[i] = p.y, z[i] = p.z;
            const float range = light.GetEffectiveRange();
            atten[i] = range * range >= 1e-30f ? 25.0f / (range * range) : 0.0f;
            float weight = 1.0f;
            // The first slot takes what the pixel fade left over, for example 0.25 when pixelFade
            // is 0.75. This test comes before the one for the last slot, so it wins when there is
            // a single vertex light.
            if (i == 0 && block.pixelFade < 1.0f)
                weight = 1.0f - block.pixelFade;
            else if (i == vertexCount - 1)
                weight = block.vertexFade;
            colour = Scaled(light.GetActiveColor(), block.occlusion[block.pixelLightCount + i] * weight);
        }
        WriteBuiltinVector(device, kLightColorNames[i], AsVector(colour));
    }
    WriteBuiltinVector(device, "velmo_4LightPosX0", Vector4f(x[0], x[1], x[2], x[3]));
    WriteBuiltinVector(device, "velmo_4LightPosY0", Vector4f(y[0], y[1], y[2], y[3]));
    WriteBuiltinVector(device, "velmo_4LightPosZ0", Vector4f(z[0], z[1], z[2], z[3]));
    WriteBuiltinVector(device, "velmo_4LightAtten0", Vector4f(atten[0], atten[1], atten[2], atten[3]));
    if (vertexCount > 0)
        keywords.Enable(kVertexLightKeyword);
    else
        keywords.Disable(kVertexLightKeyword);

    if (block.mainLight != nullptr)
    {
        const SharedLightData& main = *block.mainLight->shared;
        const Vector3f forward = main.GetForward();
        WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
        Matrix4x4f worldToLight;
        if (ComputeWorldToLightMatrix(main, worldToLight))
            WriteBuiltinMatrix(device, "velmo_WorldToLight", worldToLight);
        SetLightKeywords(main, keywords);
        WriteBuiltinVector(device, "_LightColor0", AsVector(Scaled(main.GetActiveColor(), block.mainLightOcclusion)));
    }
    else
    {
        WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        WriteBuiltinVector(device, "_LightColor0", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

void SetupForwardAddLight(GfxDevice& device, ShaderKeywordSet& keywords, const SharedLightData& light, float multiplier)
{
    const Vector3f forward = light.GetForward();
    const Vector3f position = light.GetPosition();
    // The w component tells the two cases apart: 0 with the direction towards the light, 1 with a
    // world position.
    if (light.settings.type == kLightDirectional)
        WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
    else
        WriteBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(position.x, position.y, position.z, 1.0f));
    Matrix4x4f worldToLight;
    if (ComputeWorldToLightMatrix(light, worldToLight))
        WriteBuiltinMatrix(device, "velmo_WorldToLight", worldToLight);
    SetLightKeywords(light, keywords);
    WriteBuiltinVector(device, "_LightColor0", AsVector(Scaled(light.GetActiveColor(), multiplier)));
}

// Reads the device's view matrix and writes positions and directions in view space, so the view
// has to be set before this call. records must hold at least count entries, up to the eight that
// are used.
void SetupVertexLights(GfxDevice& device, ShaderKeywordSet& keywords, int count, const GpuLightRecord* records)
{
    count = std::clamp(count, 0, 8);
    const Matrix4x4f& view = device.GetViewMatrix();
    bool anySpot = false, anyPoint = false;
    for (int i = 0; i < 8; ++i)
    {
        if (i >= count)
        {
            WriteBuiltinVector(device, kLightPositionNames[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            WriteBuiltinVector(device, kLightColorNames[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
            continue;
        }
        const float* w = records[i].words;
        WriteBuiltinVector(device, kLightColorNames[i], Vector4f(w[8], w[9], w[10], w[11]));
        const int type = int(w[15]);
        if (type == kLightDirectional)
        {
            const Vector3f d = view.MultiplyVector3(Vector3f(w[0], w[1], w[2]));
            WriteBuiltinVector(device, kLightPositionNames[i], Vector4f(-d.x, -d.y, -d.z, 0.0f));
        }
        else
        {
            const Vector3f p = view.MultiplyPoint3(Vector3f(w[0], w[1], w[2]));
            WriteBuiltinVector(device, kLightPositionNames[i], Vector4f(p.x, p.y, p.z, 1.0f));
        }
        const float range = w[12];
        const float r2 = range * range;
        // Word 14 is passed on as the cone angle, and a value above zero selects the spot branch.
        if (w[14] > 0.0f)
        {
            const Vector3f d = view.MultiplyVector3(Vector3f(w[4], w[5], w[6]));
            WriteBuiltinVector(device, kSpotDirectionNames[i], Vector4f(-d.x, -d.y, -d.z, 0.0f));
            WriteBuiltinVector(device, kLightAttenNames[i], SpotLightVertexAttenuation(w[14], range));
        }
        else
        {
            WriteBuiltinVector(device, kSpotDirectionNames[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            // No cosine is below -1, so with -1 and 1 the cone term cannot cut the light off. A
            // directional light also gets a zero distance factor.
            WriteBuiltinVector(device, kLightAttenNames[i], Vector4f(-1.0f, 1.0f, type == kLightDirectional || r2 < 1e-30f ? 0.0f : 25.0f / r2, r2));
        }
        anySpot = anySpot || type == kLightSpot;
        anyPoint = anyPoint || type == kLightPoint;
    }
    WriteBuiltinVector(device, "velmo_VertexLightParams", Vector4f(float(count), 0.0f, 1.0f, 0.0f));
    for (int32_t k = kSpotKeyword; k <= kPointCookieKeyword; ++k)
        keywords.Disable(k);
    // One spot light is enough to choose the spot keyword, even among point lights; with
    // directional lights alone all five stay off.
    if (anySpot)
        keywords.Enable(kSpotKeyword);
    else if (anyPoint)
        keywords.Enable(kPointKeyword);
}

void SetupObjectSH(GfxDevice& device, const SphericalHarmonicsL2& sh)
{
    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(constants);
    // The names must stay in the order in which GetShaderConstants fills the array, because they
    // are paired by index.
    static const char* const kNames[SphericalHarmonicsL2::kShaderConstantCount] = {"velmo_SHAr", "velmo_SHAg", "velmo_SHAb", "velmo_SHBr",
                                                                                    "velmo_SHBg", "velmo_SHBb", "velmo_SHC"};
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
        WriteBuiltinVector(device, kNames[i], constants[i]);
}
