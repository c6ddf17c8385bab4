// A light's shared block: the repair of its settings and cookies, the values derived from them, the curves other
// code shares, copy-on-write between the light and the records that hold the block, and the light's halo and flare
// entries following its state.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Lighting/HaloAndFlareRegistry.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
const char kSquareCookieError[] = "Spotlight cookies must be square (width and height must be equal)";

class SharedLightDataTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }
    // Hierarchies go first, so the lights are gone before the textures and flares that their
    // settings refer to by instance ID. This also runs after a failed ASSERT, so a test that stops
    // early still has its objects deleted.
    void TearDown() override
    {
        for (GameObject* go : gameObjects)
            DestroyGameObjectHierarchy(*go);
        for (Object* object : objects)
            DeleteObjectNow(object);
    }
    Light* NewLitObject()
    {
        GameObject* go = CreateGameObject("Lamp", "Transform", nullptr);
        gameObjects.push_back(go);
        return static_cast<Light*>(AddComponentByName(*go, "Light", nullptr));
    }
    Texture2D* NewTexture(int width, int height)
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 1, 0));
        return texture;
    }
    std::vector<GameObject*> gameObjects;
    std::vector<Object*> objects;
};

TEST_F(SharedLightDataTest, DerivedValuesFollowTheSettings)
{
    struct Case
    {
        const char* what;
        void (*set)(LightSettings&);
        float (*read)(const SharedLightData&);
        float expected;
    };
    // The spot cotangent is that of half the angle: 30 gives cot 15 = 3.7320508. The near plane is
    // pulled in from both ends: 0.001 rises to 0.05 at range 5, and 50 falls to 10 at range 100.
    const Case cases[] = {
        {"spot 200 clamps to 179", [](LightSettings& s) { s.spotAngle = 200; }, [](const SharedLightData& d) { return d.settings.spotAngle; }, 179.0f},
        {"spot 0.5 clamps to 1", [](LightSettings& s) { s.spotAngle = 0.5f; }, [](const SharedLightData& d) { return d.settings.spotAngle; }, 1.0f},
        {"cotangent of 30 degrees", [](LightSettings& s) { s.spotAngle = 30; }, [](const SharedLightData& d) { return d.spotCotangent; }, 3.7320508f},
        {"near plane 0.001 over range 5", [](LightSettings& s) { s.range = 5; s.shadows.m_NearPlane = 0.001f; },
         [](const SharedLightData& d) { return d.settings.shadows.m_NearPlane; }, 0.05f},
        {"near plane 50 over range 100", [](LightSettings& s) { s.range = 100; s.shadows.m_NearPlane = 50; },
         [](const SharedLightData& d) { return d.settings.shadows.m_NearPlane; }, 10.0f},
        {"area 2 x 4 at intensity 1", [](LightSettings& s) { s.type = kLightArea; s.areaSizeX = 2; s.areaSizeY = 4; },
         [](const SharedLightData& d) { return d.areaLightRange; }, 28.2135f},
        // Below intensity 0.005 the radicand would be negative: the light reaches nowhere instead of NaN.
        {"area at intensity 0.001", [](LightSettings& s) { s.type = kLightArea; s.intensity = 0.001f; },
         [](const SharedLightData& d) { return d.areaLightRange; }, 0.0f},
        {"infinite range falls to 0", [](LightSettings& s) { s.range = INFINITY; }, [](const SharedLightData& d) { return d.settings.range; }, 0.0f},
        {"NaN colour channel becomes 0", [](LightSettings& s) { s.color.g = NAN; }, [](const SharedLightData& d) { return d.gpuLight.words[9]; }, 0.0f},
        {"point attenuation word", [](LightSettings& s) { s.range = 5; }, [](const SharedLightData& d) { return d.gpuLight.words[13]; }, 1.0f},
        {"directional spot-angle word", [](LightSettings& s) { s.type = kLightDirectional; }, [](const SharedLightData& d) { return d.gpuLight.words[14]; },
         -1.0f},
    };
    for (const Case& c : cases)
    {
        SharedLightData* data = SharedLightData::Create(kMemRenderer);
        c.set(data->settings);
        // Repair comes before derivation, so Precalc works from clamped numbers: a spot angle of
        // 200 is already 179 and an infinite range already 0 when it runs.
        data->CheckConsistency();
        data->Precalc();
        EXPECT_NEAR(c.read(*data), c.expected, 1e-4f) << c.what;
        // A NaN in one term makes the whole sum NaN, so one check covers the four words in each
        // case, not just in the NaN colour row.
        EXPECT_FALSE(std::isnan(data->gpuLight.words[8] + data->gpuLight.words[9] + data->gpuLight.words[10] + data->gpuLight.words[12])) << c.what;
        data->Release();
    }
}

TEST_F(SharedLightDataTest, AttenuationBakingAndRenderModeCurves)
{
    // The samples at 0.64 and 0.5 lie on 1 / (1 + 25x), which gives 1 / 17 and 1 / 13.5. At 1 that
    // formula would still give 1 / 26, so the exact 0 shows that the curve is brought down to
    // nothing by then, and 1.5 shows that it stays there.
    EXPECT_NEAR(LightAttenuation(0.64f), 1.0f / 17.0f, 1e-5f);
    EXPECT_EQ(LightAttenuation(1.0f), 0.0f);
    EXPECT_EQ(LightAttenuation(1.5f), 0.0f);
    EXPECT_NEAR(LightAttenuation(0.5f), 1.0f / 13.5f, 1e-6f);
    EXPECT_EQ(LightRenderModeBias(1), 1000.0f);
    EXPECT_EQ(LightRenderModeBias(2), -1000.0f);

    SharedLightData* data = SharedLightData::Create(kMemRenderer);
    EXPECT_EQ(data->GetBakingMask(), 0x10001u);
    EXPECT_EQ(data->GetBakeKind(), kLightBakeRealtime);
    data->settings.bakingOutput.lightmappingMask = 4;
    EXPECT_EQ(data->GetBakeKind(), kLightBakeMixed);
    // The mask is still 4 here, yet the answers become 0x20002 and baked: for an area light the
    // type overrides the stored mask.
    data->settings.type = kLightArea;
    EXPECT_EQ(data->GetBakingMask(), 0x20002u);
    EXPECT_EQ(data->GetBakeKind(), kLightBakeBaked);
    data->Release();
}

TEST_F(SharedLightDataTest, CookiesThatDoNotFitTheLightAreDropped)
{
    Texture2D* wide = NewTexture(256, 128);
    Texture2D* square = NewTexture(64, 64);
    struct Case
    {
        int32_t type;
        Texture2D* cookie;
        bool kept;
        size_t errors;
    };
    // A wide cookie is dropped with an error on a spot light but kept on a directional one. A
    // point light drops even a square 2D texture, and does so without that error.
    const Case cases[] = {{kLightSpot, wide, false, 1}, {kLightSpot, square, true, 0}, {kLightPoint, square, false, 0}, {kLightDirectional, wide, true, 0}};
    for (const Case& c : cases)
    {
        LogCapture log;
        SharedLightData* data = SharedLightData::Create(kMemRenderer);
        data->settings.type = c.type;
        data->settings.cookie = c.cookie->GetInstanceID();
        data->CheckConsistency();
        EXPECT_EQ(data->settings.cookie != 0, c.kept) << c.type;
        EXPECT_EQ(log.Count(kSquareCookieError), c.errors) << c.type;
        data->Release();
    }
}

TEST_F(SharedLightDataTest, AnUnsupportedTypeLogsAndKeepsItsPositionWords)
{
    SharedLightData* data = SharedLightData::Create(kMemRenderer);
    data->settings.type = 4;
    // A marker value: if Precalc wrote the position words for a type it does not support, the 7
    // would be overwritten. CheckConsistency is left out, so type 4 reaches Precalc as set, and
    // word 15 still receives it as 4.0.
    data->gpuLight.words[0] = 7.0f;
    LogCapture log;
    data->Precalc();
    EXPECT_EQ(log.Count("Unsupported light type"), 1u);
    EXPECT_EQ(data->gpuLight.words[0], 7.0f);
    EXPECT_EQ(data->gpuLight.words[15], 4.0f);
    data->Release();
}

TEST_F(SharedLightDataTest, ARecordHoldingTheBlockKeepsTheOldColour)
{
    Light* light = NewLitObject();
    ASSERT_NE(light, nullptr);
    SharedLightData* record = light->GetSharedDataForRecord();
    // Plays the part of a record that holds the block. With a second reference on it, the next
    // change has to go to a copy; without one, the pointer comparison below would have nothing to
    // prove.
    record->AddRef();
    light->AssignColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(light->GetSharedDataForRecord(), record);
    // Green tells the two colours apart: the old block keeps 1 while the light's new red has 0.
    EXPECT_EQ(record->settings.color.g, 1.0f);
    EXPECT_EQ(light->GetColor().g, 0.0f);
    // Released after the last read of record, since the light has moved to another block and this
    // may be the final reference.
    record->Release();
    light->AssignIntensity(-3.0f);
    EXPECT_EQ(light->GetIntensity(), 0.0f);
}

TEST_F(SharedLightDataTest, DisablingALightDropsItsHaloAndFlare)
{
    Light* light = NewLitObject();
    // The registries are shared by the whole process, so the test compares against counts taken up
    // front rather than against 0.
    const size_t halos = HaloRegistry::Count();
    const size_t flares = FlareRegistry::Count();
    // A reference to anything but a Flare asset registers no flare.
    light->GetSettingsForWrite().flare = NewTexture(4, 4)->GetInstanceID();
    light->UpdateDerivedData();
    // The two handles mark absence differently: -1 for a flare, 0 for a halo.
    EXPECT_EQ(light->GetFlareHandle(), -1);
    Object* flare = Object::Produce(Flare::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register);
    objects.push_back(flare);
    light->GetSettingsForWrite().drawHalo = true;
    light->GetSettingsForWrite().flare = flare->GetInstanceID();
    light->UpdateDerivedData();
    EXPECT_NE(light->GetHaloHandle(), 0u);
    EXPECT_NE(light->GetFlareHandle(), -1);
    EXPECT_EQ(HaloRegistry::Count(), halos + 1);
    light->SetEnabled(false);
    EXPECT_EQ(light->GetHaloHandle(), 0u);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    // The handles could be reset while the entries stayed registered; the counts show that the
    // entries themselves are gone.
    EXPECT_EQ(HaloRegistry::Count(), halos);
    EXPECT_EQ(FlareRegistry::Count(), flares);
}
}  // namespace
