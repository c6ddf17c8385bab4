/*
 * Turns a light's shadow settings into the keyword set and device values that receiving shaders
 * read. The keyword functions rewrite the set they are given, turning entries off as well as on,
 * so a set reused from light to light keeps no stale shadow keyword. The cascade path uploads
 * matrices, splits, spheres and scales, and picks the single-cascade keyword in the same call.
 */
#include "Runtime/Lighting/Shadows/ShadowKeywords.h"
#include <atomic>
#include <cmath>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"

namespace
{
void Set(ShaderKeywordSet& keywords, int32_t keyword, bool on)
{
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}

float FirstColumnLength(const Matrix4x4f& m)
{
    return std::sqrt(m.m_Data[0] * m.m_Data[0] + m.m_Data[1] * m.m_Data[1] + m.m_Data[2] * m.m_Data[2]);
}
}  // namespace

void SetShadowKeywords(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowType, int32_t shadowProjection, bool screenSpace, bool softAllowed)
{
    Set(keywords, kShadowsSoftKeyword, shadowType == 2 && softAllowed);
    Set(keywords, kShadowsSplitSpheresKeyword, shadowProjection == 1 && shadowType != 0 && lightType == 1);
    keywords.Disable(kShadowsDepthKeyword);
    keywords.Disable(kShadowsScreenKeyword);
    keywords.Disable(kShadowsCubeKeyword);
    // Screen space wins over the light type: a point light (type 2) drawn with screenSpace gets
    // the screen keyword, not the cube one. The three keywords are disabled first, so exactly one
    // is left on.
    keywords.Enable(screenSpace ? kShadowsScreenKeyword : (lightType == 2 ? kShadowsCubeKeyword : kShadowsDepthKeyword));
}

void ClearShadowKeywords(ShaderKeywordSet& keywords)
{
    // Walks the enum by value, 5 to 10, so a new shadow keyword is cleared only if its number lies
    // in that run.
    for (int32_t keyword = kShadowsDepthKeyword; keyword <= kShadowsSingleCascadeKeyword; ++keyword)
        keywords.Disable(keyword);
}

Vector4f ComputeShadowCascadeScales(const Matrix4x4f worldToShadow[4])
{
    // The small addend keeps the ratios finite when a matrix's first column is zero. Column
    // lengths of 0.1 and 0.05 give a scale of about 2.
    const float first = FirstColumnLength(worldToShadow[0]) + 1e-6f;
    float s[3];
    for (int i = 1; i < 4; ++i)
        s[i - 1] = first / (FirstColumnLength(worldToShadow[i]) + 1e-6f);
    return Vector4f(1.0f, s[0], s[1], s[2]);
}

void SetCascadeShaderGlobals(GfxDevice& device, const ShadowCascadeGlobals& g, ShaderKeywordSet& keywords)
{
    WriteBuiltinMatrix(device, "velmo_WorldToShadow1", g.worldToShadow[1]);
    WriteBuiltinMatrix(device, "velmo_WorldToShadow2", g.worldToShadow[2]);
    WriteBuiltinMatrix(device, "velmo_WorldToShadow3", g.worldToShadow[3]);
    // Near and far are the same five distances shifted by one, so cascade i covers
    // splitDistances[i] to [i + 1].
    WriteBuiltinVector(device, "_LightSplitsNear", Vector4f(g.splitDistances[0], g.splitDistances[1], g.splitDistances[2], g.splitDistances[3]));
    WriteBuiltinVector(device, "_LightSplitsFar", Vector4f(g.splitDistances[1], g.splitDistances[2], g.splitDistances[3], g.splitDistances[4]));
    static const char* const kSpheres[4] = {"velmo_ShadowSplitSpheres0", "velmo_ShadowSplitSpheres1", "velmo_ShadowSplitSpheres2",
                                            "velmo_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        WriteBuiltinVector(device, kSpheres[i], g.splitSpheres[i]);
    WriteBuiltinVector(device, "velmo_ShadowSplitSqRadii", Vector4f(g.splitSpheres[0].w, g.splitSpheres[1].w, g.splitSpheres[2].w, g.splitSpheres[3].w));
    WriteBuiltinVector(device, "velmo_ShadowCascadeScales", ComputeShadowCascadeScales(g.worldToShadow));
    Set(keywords, kShadowsSingleCascadeKeyword, g.cascadeCount < 2);
}

void ReportScreenSpaceShadowsDisabled()
{
    static std::atomic<bool> s_Reported{false};
    // exchange returns the previous value, so when several threads arrive together just one of
    // them logs.
    if (!s_Reported.exchange(true))
        VELMO_LOG_WARNING("Screenspace cascaded shadow map support is disabled in graphics settings");
}
