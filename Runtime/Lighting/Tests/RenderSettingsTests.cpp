// A scene's render settings: the fog values and keywords of each mode, the repair of stored values, the ambient
// probe of each mode, and that only the active scene's settings reach the shaders.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Lighting/RenderSettings.h"

namespace
{
// Gives each test its own render settings and makes sure the global shader state exists, since the
// fog keywords are read from there. The settings are deliberately not placed in the manager slot;
// only the last test does so, to show the difference the slot makes.
class RenderSettingsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }
    void SetUp() override
    {
        settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // The state may already exist when other tests share the process. It is created only when
        // missing, and ownState records this so that TearDown doesn't destroy a state belonging to
        // someone else.
        if (gPassShaderState == nullptr)
        {
            ownState = true;
            gPassShaderState = PassShaderState::CreateGlobal();
        }
    }
    void TearDown() override
    {
        // Emptied before the deletion, so the slot can't keep a pointer to deleted settings;
        // harmless for the tests that never filled it.
        SetGameManagerInSlot(kRenderSettingsSlot, nullptr);
        DeleteObjectNow(settings);
        if (ownState)
            PassShaderState::DestroyGlobal();
    }
    RenderSettings* settings = nullptr;
    bool ownState = false;
};

// Reads a keyword by its index in the global state. In the tests below 16 belongs to linear fog,
// 17 to exponential and 18 to squared exponential fog.
bool KeywordOn(int32_t index)
{
    return gPassShaderState->m_Keywords.IsEnabled(index);
}

TEST_F(RenderSettingsTest, FogValuesOfEachMode)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        float start, end, density;
        FogShaderValues expected;
    };
    // The first two parameters are density / sqrt(ln 2) and density / ln 2: 0.01 gives 0.012011
    // and 0.014427. The other two are -1 / (end - start) and end / (end - start), filled for
    // linear fog only: 5 to 5.01 gives -1 / 0.01 = -100 and 5.01 / 0.01 = 501. They stay 0 when
    // start equals end. Disabled fog ignores its inputs and uses a far range with density 0.
    const Case cases[] = {
        {"off", kFogDisabled, 5, 50, 0.5f, {10000, 20000, 0, Vector4f(0, 0, 0, 0)}},
        {"exp2 0.01", kFogExp2, 0, 300, 0.01f, {0, 300, 0.01f, Vector4f(0.012011224f, 0.01442695f, 0, 0)}},
        {"linear 5 to 5: no division", kFogLinear, 5, 5, 0.01f, {5, 5, 0.01f, Vector4f(0.012011224f, 0.01442695f, 0, 0)}},
        {"linear 5 to 5.01", kFogLinear, 5, 5.01f, 0.01f, {5, 5.01f, 0.01f, Vector4f(0.012011224f, 0.01442695f, -100.0f, 501.0f)}},
    };
    for (const Case& c : cases)
    {
        const FogShaderValues v = ComputeFogShaderValues(c.mode, c.start, c.end, c.density);
        EXPECT_EQ(v.start, c.expected.start) << c.what;
        EXPECT_EQ(v.end, c.expected.end) << c.what;
        EXPECT_EQ(v.density, c.expected.density) << c.what;
        EXPECT_NEAR(v.params.x, c.expected.params.x, 1e-7f) << c.what;
        EXPECT_NEAR(v.params.y, c.expected.params.y, 1e-7f) << c.what;
        // Wider tolerances than above: 5.01 is not exact as a float, and dividing by the small
        // difference of 0.01 magnifies that error.
        EXPECT_NEAR(v.params.z, c.expected.params.z, 0.05f) << c.what;
        EXPECT_NEAR(v.params.w, c.expected.params.w, 0.3f) << c.what;
    }
    // The two arguments multiply to 1, so the factor is 1 - 1/e, about 0.632.
    EXPECT_NEAR(ComputeExp2FogFactor(0.1f, 10.0f), 1.0f - std::exp(-1.0f), 1e-6f);
}

TEST_F(RenderSettingsTest, FogKeywordsFollowTheEffectiveMode)
{
    settings->m_FogMode = kFogExp2;
    // Sets the keywords at once, although these settings are not in the manager slot. PostLoad, in
    // contrast, leaves them alone in that case.
    settings->SetFogEnabled(true);
    EXPECT_TRUE(KeywordOn(18));
    EXPECT_FALSE(KeywordOn(16));
    EXPECT_FALSE(KeywordOn(17));
    settings->SetFogEnabled(false);
    EXPECT_FALSE(KeywordOn(18));
    // Assigning the field changes no keyword by itself; the new mode takes effect with the
    // SetFogEnabled call that follows.
    settings->m_FogMode = kFogLinear;
    settings->SetFogEnabled(true);
    EXPECT_TRUE(KeywordOn(16));
    EXPECT_FALSE(KeywordOn(18));
    // Switched off at the end because the keyword state can outlive this test.
    settings->SetFogEnabled(false);
}

TEST_F(RenderSettingsTest, StoredValuesAreMadeConsistent)
{
    struct Case
    {
        const char* what;
        void (*set)(RenderSettings&);
        bool (*check)(const RenderSettings&);
    };
    // Finite values outside the range move to the nearest limit: bounces 0 to 1 and 9 to 5,
    // density 3 to 1. Values that are not finite have no nearest limit and are replaced by a fixed
    // value, such as 0.01 for the density or 300 for the fog end. An empty linear range is widened
    // by moving its end 0.01 past its start.
    const Case cases[] = {
        {"bounces 0", [](RenderSettings& s) { s.m_ReflectionBounces = 0; }, [](const RenderSettings& s) { return s.m_ReflectionBounces == 1; }},
        {"bounces 9", [](RenderSettings& s) { s.m_ReflectionBounces = 9; }, [](const RenderSettings& s) { return s.m_ReflectionBounces == 5; }},
        {"resolution 1", [](RenderSettings& s) { s.m_DefaultReflectionResolution = 1; },
         [](const RenderSettings& s) { return s.m_DefaultReflectionResolution == 2; }},
        {"linear 5 to 5", [](RenderSettings& s) { s.m_LinearFogStart = 5; s.m_LinearFogEnd = 5; },
         [](const RenderSettings& s) { return std::fabs(s.m_LinearFogEnd - 5.01f) < 1e-6f; }},
        {"density 3", [](RenderSettings& s) { s.m_FogDensity = 3; }, [](const RenderSettings& s) { return s.m_FogDensity == 1; }},
        {"NaN density", [](RenderSettings& s) { s.m_FogDensity = NAN; }, [](const RenderSettings& s) { return s.m_FogDensity == 0.01f; }},
        {"infinite fog end", [](RenderSettings& s) { s.m_LinearFogEnd = INFINITY; }, [](const RenderSettings& s) { return s.m_LinearFogEnd == 300.0f; }},
        {"NaN sky", [](RenderSettings& s) { s.m_AmbientSkyColor.r = NAN; }, [](const RenderSettings& s) { return s.m_AmbientSkyColor.r == 0.0f; }},
    };
    for (const Case& c : cases)
    {
        // Starts each case from the defaults, so that the one value set by the case is the only
        // one needing repair.
        settings->RestoreDefaults();
        c.set(*settings);
        settings->CheckConsistency();
        EXPECT_TRUE(c.check(*settings)) << c.what;
    }
}

TEST_F(RenderSettingsTest, TheAmbientProbeOfEachMode)
{
    settings->m_AmbientMode = kAmbientFlat;
    // The colour is converted from sRGB to linear, so red 0.5 becomes about 0.2140 while blue 1
    // stays 1. Each channel has nine coefficients, which puts the constant terms of red and blue
    // at 0 and 18. The other eight of red are 0, as flat light has no direction.
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    settings->UpdateAmbientProbe();
    const SphericalHarmonicsL2& flat = settings->GetAmbientProbeInUse();
    EXPECT_NEAR(flat.sh[0], 0.21404114f, 1e-6f);
    EXPECT_NEAR(flat.sh[18], 1.0f, 1e-6f);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(flat.sh[i], 0.0f) << i;
    // Skybox mode without a skybox material: the same as flat.
    settings->m_AmbientMode = kAmbientSkybox;
    settings->UpdateAmbientProbe();
    EXPECT_EQ(settings->GetAmbientProbeInUse().sh[0], flat.sh[0]);
    settings->m_AmbientMode = kAmbientCustom;
    // All 27 values differ and are multiples of 1/8, which floats hold exactly. The exact
    // comparison thus shows that custom coefficients are taken over in order and without
    // conversion.
    for (int i = 0; i < 27; ++i)
        settings->m_AmbientProbe.sh[i] = float(i) * 0.125f;
    settings->UpdateAmbientProbe();
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(settings->GetAmbientProbeInUse().sh[i], float(i) * 0.125f);
}

TEST_F(RenderSettingsTest, OnlyTheActiveScenesSettingsReachTheShaders)
{
    // Starts from no fog keyword, since the state may be shared with other tests.
    SetFogKeywords(gPassShaderState->m_Keywords, kFogDisabled);
    settings->m_Fog = true;
    settings->m_FogMode = kFogExp;
    // Loaded with another scene: not in the slot.
    settings->PostLoad(0);
    EXPECT_FALSE(KeywordOn(17));
    EXPECT_EQ(GetRenderSettings(), nullptr);
    SetGameManagerInSlot(kRenderSettingsSlot, settings);
    // The same call as before; being in the slot is the only difference, and now the exponential
    // fog keyword is set.
    settings->PostLoad(0);
    EXPECT_TRUE(KeywordOn(17));
    SetFogKeywords(gPassShaderState->m_Keywords, kFogDisabled);
}
}  // namespace
