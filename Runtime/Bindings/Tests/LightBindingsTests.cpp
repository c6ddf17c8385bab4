// The managed Light class over its internal calls, through the generated bodies and wrappers: colour, intensity and
// the shadow strength's clamp with its warning, and a light that is gone.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Lighting/Bindings/LightBindings.h"
#include "Runtime/Lighting/Light.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kLightBindingsInstalled = InstallLightBindings();

class LightBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kLightBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        host = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        light = host->FindComponent<Light>();
        ASSERT_NE(light, nullptr);
        managed = Managed<VelmoEngine_Light>(light);
    }
    void TearDown() override
    {
        if (host != nullptr)
            DestroyGameObjectHierarchy(*host);
        DeleteObjectNow(manager);
    }

    MonoManager* manager = nullptr;
    GameObject* host = nullptr;
    Light* light = nullptr;
    VelmoEngine_Light* managed = nullptr;
};

TEST_F(LightBindingsTest, ColourAndIntensityReadAndWriteTheEngineLight)
{
    VelmoEngine_Light_set_color(managed, VelmoEngine_Color{2.0f, -1.0f, 0.5f, 1.0f}, nullptr);
    EXPECT_EQ(light->GetColor().r, 2.0f) << "a light's colour is stored as given";
    EXPECT_EQ(light->GetColor().g, -1.0f);
    const VelmoEngine_Color read = VelmoEngine_Light_get_color(managed, nullptr);
    EXPECT_EQ(read.b, 0.5f);
    EXPECT_EQ(read.a, 1.0f);
    const float intensities[][2] = {{3.5f, 3.5f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : intensities)
    {
        VelmoEngine_Light_set_intensity(managed, c[0], nullptr);
        EXPECT_EQ(VelmoEngine_Light_get_intensity(managed, nullptr), c[1]) << c[0];
    }
}

// Out of 0..1 (NaN too) the strength is clamped, NaN to 1, with one warning naming the light and the value given.
TEST_F(LightBindingsTest, ShadowStrengthIsClampedWithAWarning)
{
    struct Case
    {
        float given;
        float stored;
        const char* warning;
    };
    const Case cases[] = {
        {0.25f, 0.25f, nullptr},
        {1.0f, 1.0f, nullptr},
        {1.5f, 1.0f, "Shadow strength 1.500000 was clamped to 0..1 range."},
        {-0.5f, 0.0f, "Shadow strength -0.500000 was clamped to 0..1 range."},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, "Shadow strength nan was clamped to 0..1 range."},
    };
    for (const Case& c : cases)
    {
        CapturedLog log;
        VelmoEngine_Light_set_shadowStrength(managed, c.given, nullptr);
        EXPECT_EQ(VelmoEngine_Light_get_shadowStrength(managed, nullptr), c.stored) << c.given;
        if (c.warning == nullptr)
        {
            EXPECT_TRUE(log.entries.empty()) << c.given;
            continue;
        }
        ASSERT_EQ(log.entries.size(), 1u) << c.given;
        EXPECT_EQ(log.entries[0].message, c.warning);
        EXPECT_EQ(log.entries[0].type, LogType_Warning);
        EXPECT_EQ(log.entries[0].instanceID, light->GetInstanceID());
    }
}

// A destroyed light raises in every call; the clamp warning still comes first and names no light.
TEST_F(LightBindingsTest, AGoneLightRaisesNullReference)
{
    DestroyGameObjectHierarchy(*host);
    host = nullptr;
    const std::string nullReference = "NullReferenceException: Object reference not set to an instance of an object.";
    EXPECT_EQ(Raised([&] { VelmoEngine_Light_get_intensity(managed, nullptr); }), nullReference);
    EXPECT_EQ(Raised([&] { VelmoEngine_Light_set_color(managed, VelmoEngine_Color{1, 1, 1, 1}, nullptr); }), nullReference);
    CapturedLog log;
    EXPECT_EQ(Raised([&] { VelmoEngine_Light_set_shadowStrength(managed, 2.0f, nullptr); }), nullReference);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].instanceID, 0);
}
} // namespace
