// Realtime lights and change hashes: what moves a light's key, what a changed light sends, the records
// and colours the solver gets, and the environment hash of each ambient mode.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include "Runtime/GI/Enlighten/GIEnvironmentCapture.h"
#include "Runtime/GI/Enlighten/GIRealtimeLights.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SharedLightData.h"

namespace
{
// Fixture for lamps placed in a scene. Its tests work in two ways: some run FrameUpdate and read
// what the update manager has counted, others call the hash, record and colour functions on a
// single light without running a frame.
class GILightsTest : public GIManagerTest
{
public:
    void SetUp() override
    {
        // The base comes first because m_Settings is used right after it. The flag is set before
        // Update() so that this update already sees realtime lightmaps enabled.
        GIManagerTest::SetUp();
        InitializeLightManager();
        m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        Update();
    }
    void TearDown() override
    {
        // The lamps are destroyed while the base fixture is still up; its TearDown runs only after
        // the list is empty.
        for (GameObject* host : m_Hosts)
            DestroyGameObjectHierarchy(*host);
        m_Hosts.clear();
        GIManagerTest::TearDown();
    }
    Light* MakeLight(int32_t type)
    {
        GameObject* host = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        m_Hosts.push_back(host);
        Light* light = host->FindComponent<Light>();
        // The type is written straight into the settings, so the derived data has to be recomputed
        // by hand. Each test that writes through GetSettingsForWrite does the same before it reads
        // the light or runs a frame.
        light->GetSettingsForWrite().type = type;
        light->UpdateDerivedData();
        return light;
    }
    // The light's matrices follow at once (without the transform change dispatch of a player the light
    // would wait for it).
    static void Move(Light& light, const Vector3f& position)
    {
        light.GetGameObject()->FindComponent<Transform>()->WriteLocalPosition(position);
        light.OnTransformChanged();
    }
    static void Turn(Light& light, const Quaternionf& rotation)
    {
        light.GetGameObject()->FindComponent<Transform>()->WriteLocalRotation(rotation);
        light.OnTransformChanged();
    }
    // Needs an update manager to exist, as the pointer is used without a test. The sent and
    // removed counters read through it are running totals over the frames, while GetLightCount is
    // the present number.
    HLRTManager& Kit() { return *m_Manager->GetUpdateManager(); }

    std::vector<GameObject*> m_Hosts;
};

// A directional light shines the same from wherever it stands, so its position stays out of the
// hash and only its rotation counts. A point light is the reverse case for position: moving it
// must give a new hash.
TEST_F(GILightsTest, MovingADirectionalLightKeepsItsHashAndMovingAPointLightChangesIt)
{
    Light* sun = MakeLight(kLightDirectional);
    Light* lamp = MakeLight(kLightPoint);
    const Hash128 sunBefore = ComputeLightContentHash(*sun);
    const Hash128 lampBefore = ComputeLightContentHash(*lamp);
    // Both lights get the same move, so the different outcomes come from the light type alone.
    Move(*sun, Vector3f(5, 2, 1));
    Move(*lamp, Vector3f(5, 2, 1));
    EXPECT_EQ(sunBefore, ComputeLightContentHash(*sun));
    EXPECT_NE(lampBefore, ComputeLightContentHash(*lamp));
    // A quarter turn about y: the half angle is 45 degrees, whose sine and cosine are both
    // 0.7071068. The sun keeps its moved position, so the rotation is what changes the hash here.
    Turn(*sun, Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
    EXPECT_NE(sunBefore, ComputeLightContentHash(*sun));
}

// A changed light is not edited in place: its old state is removed and its new state sent. The
// update total goes 1, 1, 2, 3 over the four frames, with one removal at the end and two lights
// left.
TEST_F(GILightsTest, AColourChangeIsOneRemovalAndOneUpdate)
{
    MakeLight(kLightPoint);
    m_Manager->FrameUpdate();
    ASSERT_EQ(1, Kit().GetLightUpdatesSent());
    ASSERT_EQ(1u, Kit().GetLightCount());
    // A frame in which nothing changed sends nothing, so the total stays at 1.
    m_Manager->FrameUpdate();
    EXPECT_EQ(1, Kit().GetLightUpdatesSent());

    Light* light = MakeLight(kLightPoint);
    // Both lamps have the same settings and would stand on the same spot. The move gives the
    // second one a content hash of its own; with equal hashes the two could not be told apart as
    // two lights.
    Move(*light, Vector3f(0, 3, 0));
    m_Manager->FrameUpdate();
    ASSERT_EQ(2, Kit().GetLightUpdatesSent());
    light->AssignColor(ColorRGBAf(1, 0, 0, 1));
    m_Manager->FrameUpdate();
    EXPECT_EQ(1, Kit().GetLightRemovalsSent());
    EXPECT_EQ(3, Kit().GetLightUpdatesSent());
    EXPECT_EQ(2u, Kit().GetLightCount());
}

// A light with zero bounce adds nothing to the indirect light, so no update goes out for it, yet
// it is remembered. That is why later changes to it are counted as changes of a known light.
TEST_F(GILightsTest, ALightWithoutBounceIsKeptButNotSentUntilItBounces)
{
    Light* light = MakeLight(kLightSpot);
    light->GetSettingsForWrite().bounceIntensity = 0.0f;
    light->UpdateDerivedData();
    m_Manager->FrameUpdate();
    EXPECT_EQ(0, Kit().GetLightUpdatesSent());
    EXPECT_EQ(0u, Kit().GetLightCount());

    light->GetSettingsForWrite().bounceIntensity = 2.0f;
    light->UpdateDerivedData();
    m_Manager->FrameUpdate();
    // The removal belongs to the remembered state with zero bounce, although no update was ever
    // sent for that state. Code that matches removals to updates one to one would be wrong here.
    EXPECT_EQ(1, Kit().GetLightRemovalsSent());
    EXPECT_EQ(1, Kit().GetLightUpdatesSent());
    EXPECT_EQ(1u, Kit().GetLightCount());

    // Disabled: it leaves the solver on the next frame.
    light->SetEnabled(false);
    m_Manager->FrameUpdate();
    EXPECT_EQ(2, Kit().GetLightRemovalsSent());
    EXPECT_EQ(0u, Kit().GetLightCount());
}

TEST_F(GILightsTest, ASpotRecordCarriesItsConesAndTheFalloffTable)
{
    Light* light = MakeLight(kLightSpot);
    light->GetSettingsForWrite().spotAngle = 90.0f;
    light->UpdateDerivedData();
    Enlighten::UpdateLightCommandData command;
    const float table[16] = {};
    ASSERT_TRUE(BuildLightUpdate(LightKey{Hash128(1, 2), 0}, light->GetSharedData(), table, command));
    EXPECT_EQ(Enlighten::kInputLightSpot, command.light.type);
    // The record holds the whole cone angle in radians, not the half angle: 90 degrees is
    // 1.5707963. The inner cone is narrower, 1.2464 or about 71.4 degrees.
    EXPECT_NEAR(1.5707963f, command.light.outerAngle, 1e-6f);
    EXPECT_NEAR(1.2464f, command.light.innerAngle, 1e-4f);
    // Compared by address: the record points at the caller's table and does not copy it, so the
    // table has to live as long as the record is in use.
    EXPECT_EQ(table, command.light.falloffTable);
    EXPECT_EQ(0, command.flags[0]);
    EXPECT_EQ(1, command.flags[1]);

    // The same light as an area light gets no record. Callers must test the result before they use
    // the command.
    light->GetSettingsForWrite().type = kLightArea;
    light->UpdateDerivedData();
    EXPECT_FALSE(BuildLightUpdate(LightKey{Hash128(1, 2), 0}, light->GetSharedData(), table, command));
}

// Intensity and bounce are held at 1, so the result is the converted colour alone. 0.5 follows the
// sRGB curve, ((0.5 + 0.055) / 1.055)^2.4 = 0.2140. 2.0 lies above the curve's range and follows a
// plain power, 2^2.2 = 4.5948, so bright colours are not clamped to 1.
TEST_F(GILightsTest, TheBounceColourIsTakenToLinearInGammaIntensityMode)
{
    Light* light = MakeLight(kLightPoint);
    const float cases[][2] = {{1.0f, 1.0f}, {0.5f, 0.21404114f}, {2.0f, 4.5947938f}};
    for (const auto& c : cases)
    {
        light->GetSettingsForWrite().color = ColorRGBAf(c[0], c[0], c[0], 1.0f);
        light->GetSettingsForWrite().intensity = 1.0f;
        light->GetSettingsForWrite().bounceIntensity = 1.0f;
        light->UpdateDerivedData();
        EXPECT_NEAR(c[1], ComputeGIBounceColour(light->GetSharedData()).r, 1e-4f) << c[0];
    }
}

// Puts a fresh RenderSettings into the manager slot for each test, so the ambient values are the
// test's own, and puts the earlier manager back afterwards.
class GIEnvironmentTest : public GIManagerTest
{
public:
    void SetUp() override
    {
        GIManagerTest::SetUp();
        m_Render = New<RenderSettings>();
        // Has to be read before the next line overwrites the slot, or there would be nothing to
        // restore.
        m_PreviousRender = GameManagerInSlotIfLoaded(kRenderSettingsSlot);
        SetGameManagerInSlot(kRenderSettingsSlot, m_Render);
    }
    void TearDown() override
    {
        // The slot is restored before the base fixture goes down, so the test's settings are not
        // in place during that step.
        SetGameManagerInSlot(kRenderSettingsSlot, m_PreviousRender);
        GIManagerTest::TearDown();
    }
    RenderSettings* m_Render = nullptr;
    GameManager* m_PreviousRender = nullptr;
};

// The expected hash is built by hand to pin down its input: the mode as a four-byte float, then a
// fixed constant. The second call continues from the result of the first, so the order matters.
TEST_F(GIEnvironmentTest, FlatBlackSkyHashesOnlyTheModeAndDiffersFromBlackTrilight)
{
    m_Render->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
    m_Render->m_AmbientEquatorColor = ColorRGBAf(0, 0, 0, 1);
    m_Render->m_AmbientGroundColor = ColorRGBAf(0, 0, 0, 1);
    m_Render->m_AmbientMode = 3;
    const Hash128 flat = ComputeEnvironmentHash();
    Hash128 expected;
    const float mode = 3.0f;
    const int32_t constant = 0x0C02D526;
    ComputeSpookyHash128(&mode, 4, expected);
    ComputeSpookyHash128(&constant, 4, expected);
    EXPECT_EQ(expected, flat);
    // With three black colours both modes give the same darkness; the mode within the hash is what
    // keeps them apart.
    m_Render->m_AmbientMode = 1;
    EXPECT_NE(flat, ComputeEnvironmentHash());
    m_Render->m_AmbientMode = 3;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    EXPECT_NE(flat, ComputeEnvironmentHash());
}

TEST_F(GIEnvironmentTest, TrilightPutsTheSkyOnTopAndTheGroundBelow)
{
    m_Render->m_AmbientMode = 1;
    m_Render->m_AmbientSkyColor = ColorRGBAf(1, 0, 0, 1);
    m_Render->m_AmbientEquatorColor = ColorRGBAf(0, 1, 0, 1);
    m_Render->m_AmbientGroundColor = ColorRGBAf(0, 0, 1, 1);
    // Six faces of 2 × 2 texels with four floats each, 96 in all.
    std::vector<float> buffer(6 * 2 * 2 * 4);
    ASSERT_TRUE(CaptureEnvironment(2, buffer.data()));
    // Face 2 is the top and shows the sky's red, face 3 is the bottom and shows the ground's blue,
    // and the four sides show the equator's green.
    const int expected[6] = {1, 1, 0, 2, 1, 1};  // the lit channel of each face
    // Each texel of a face must hold the pure colour, with no blending towards the horizon. Blue
    // of the first texel on face 3 is at (3 * 4 + 0) * 4 + 2 = 50. Exact comparison works because
    // 0 and 1 stay the same when taken to linear.
    for (int face = 0; face < 6; ++face)
        for (int texel = 0; texel < 4; ++texel)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(c == expected[face] ? 1.0f : 0.0f, buffer[size_t((face * 4 + texel) * 4 + c)]) << face;
    // Skybox mode without a skybox material captures like flat ambient.
    m_Render->m_AmbientMode = 0;
    ASSERT_TRUE(CaptureEnvironment(2, buffer.data()));
    // Face 0 is a side, which was green under trilight. Red here shows that the sky colour now
    // fills the sides too.
    EXPECT_EQ(1.0f, buffer[0]);
    EXPECT_EQ(0.0f, buffer[1]);
}

TEST_F(GIEnvironmentTest, AChangedSkyIsSentOnceAndLightsTheSystems)
{
    m_Settings->GetGISettings().m_EnableRealtimeLightmaps = true;
    // One mapped probe gives the solver an output whose value can be read back.
    WriteProbeSet(TestKey(0xa0), TestKey(0xb0), 1);
    MapProbeSet(TestKey(0xa0), 0, 1);
    m_Render->m_AmbientMode = 3;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    Update();
    m_Manager->FrameUpdate();
    m_Manager->FrameUpdate();
    // probe L0 = environment × bounce (0.9 until the settings' 1.0 is sent, then 1.0)
    EXPECT_NEAR(0.214f * m_Settings->GetGISettings().m_BounceScale, m_Manager->GetLightProbeOutput()[0].sh[0], 2e-3f);
    // With an unchanged sky a further frame must not solve again, so the count stays as it was.
    const int64_t solves = m_Manager->GetUpdateManager()->GetSolveCount();
    m_Manager->FrameUpdate();
    EXPECT_EQ(solves, m_Manager->GetUpdateManager()->GetSolveCount());
    // Black has to be sent like any other change: if it were skipped as adding no light, the probe
    // would keep the old sky.
    m_Render->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
    m_Manager->FrameUpdate();
    EXPECT_EQ(0.0f, m_Manager->GetLightProbeOutput()[0].sh[0]);
}

TEST(GIEnvironmentCapture, FlatAndTrilightAmbientFillTheFaces)
{
    // Prefilled with -1, which matches neither expected value, so a texel missed by the fill is
    // noticed.
    std::vector<float> buffer(6 * 2 * 2 * 4, -1.0f);
    FillEnvironmentColour(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 2, buffer.data());
    for (size_t i = 0; i < buffer.size(); i += 4)
    {
        EXPECT_NEAR(0.214f, buffer[i], 1e-3f);
        EXPECT_EQ(1.0f, buffer[i + 3]);
    }
    // One 8-bit face converted with gamma capture: the bytes' colour taken to linear.
    const uint8_t argb[4] = {255, 255, 128, 0};
    std::vector<uint8_t> face(4 * 4);
    for (size_t i = 0; i < face.size(); i += 4)
        std::copy(argb, argb + 4, face.begin() + long(i));
    ImageReference image(2, 2, 8, 5, face.data());
    ConvertEnvironmentFace(buffer.data(), 2, 1.0f, image, 2, true);
    // Start of face 2: two faces of four texels with four floats, an offset of 32. The fill had
    // left 0.214 there, so a 1 in red shows that the converted face landed in the right place.
    const float* top = buffer.data() + 2 * 2 * 2 * 4;
    EXPECT_FLOAT_EQ(1.0f, top[0]);
    EXPECT_NEAR(0.2158605f, top[1], 1e-4f);
    EXPECT_EQ(0.0f, top[2]);
}
} // namespace
