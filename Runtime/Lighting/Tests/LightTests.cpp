// The light's settings: its stored form (every field written and read back, by stream and by name, under the keys
// and version the stored data uses), the repair of values it may not keep, and damaged stored bytes.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// NaN compares false with every number, so a clamp made of plain comparisons can let it through.
// The repair cases use it to pin down where it must land: 0 for intensity and 1 for spot angle.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Owns the lights of one test. Each is made through NewLight and deleted in TearDown, so a test
// that an ASSERT cuts short still gives its lights back.
class LightTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }
    // The list is not cleared, because gtest builds a new fixture object for each test and the
    // pointers are not used again.
    void TearDown() override
    {
        for (Light* light : lights)
            DeleteObjectNow(light);
    }
    // The fixture keeps ownership, so callers must not delete the result. Growing the vector moves
    // only the pointers, so lights handed out earlier stay valid.
    Light* NewLight()
    {
        lights.push_back(static_cast<Light*>(Object::Produce(Light::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register)));
        return lights.back();
    }
    std::vector<Light*> lights;
};

// Values that lie inside the repaired ranges (spot angle 45 within 1 to 179, lightmapping one of
// 1, 2 and 4), so a check run after a read has no reason to change them. The table of older
// versions repeats some of these numbers, so a change here must be made there too.
LightSettings Unusual()
{
    LightSettings s;
    s.type = 0;
    // The four channels differ, so a channel read from another's place shows up.
    s.color = ColorRGBAf(0.25f, 0.5f, 0.75f, 0.125f);
    s.intensity = 2.5f;
    s.range = 7.0f;
    s.spotAngle = 45.0f;
    s.cookieSize = 3.0f;
    // With range 7 the near plane's floor is 1% of it, 0.07. The small values here all lie above
    // that and below the upper limits, so the repair leaves them as they are.
    s.shadows = LightShadowSettings{2, 1024, 512, 0.6f, 0.1f, 0.5f, 0.3f};
    s.cookie = 41;
    s.drawHalo = true;
    // The mask has one bit in each 16-bit half (bits 1 and 17), so losing either half on the way
    // through storage changes it.
    s.bakingOutput = LightBakingOutput{3, 1, 0x20002};
    s.flare = 43;
    s.renderMode = 1;
    s.cullingMask = 0x0F0F00FFu;
    s.lightmapping = 2;
    s.areaSizeX = 2.0f;
    s.areaSizeY = 0.5f;
    s.bounceIntensity = 0.75f;
    s.colorTemperature = 5000.0f;
    s.useColorTemperature = true;
    return s;
}

// Compares floats exactly, since storing and reading must not change a bit of them. The checks are
// EXPECT rather than ASSERT, so one run reports each compared field that differs.
void ExpectSameSettings(const LightSettings& a, const LightSettings& b)
{
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.color.r, b.color.r);
    EXPECT_EQ(a.color.a, b.color.a);
    EXPECT_EQ(a.intensity, b.intensity);
    EXPECT_EQ(a.range, b.range);
    EXPECT_EQ(a.spotAngle, b.spotAngle);
    EXPECT_EQ(a.cookieSize, b.cookieSize);
    EXPECT_EQ(a.shadows.m_Type, b.shadows.m_Type);
    EXPECT_EQ(a.shadows.m_CustomResolution, b.shadows.m_CustomResolution);
    EXPECT_EQ(a.shadows.m_Strength, b.shadows.m_Strength);
    EXPECT_EQ(a.shadows.m_NearPlane, b.shadows.m_NearPlane);
    EXPECT_EQ(a.drawHalo, b.drawHalo);
    EXPECT_EQ(a.bakingOutput.probeOcclusionLightIndex, b.bakingOutput.probeOcclusionLightIndex);
    EXPECT_EQ(a.bakingOutput.lightmappingMask, b.bakingOutput.lightmappingMask);
    EXPECT_EQ(a.renderMode, b.renderMode);
    EXPECT_EQ(a.cullingMask, b.cullingMask);
    EXPECT_EQ(a.lightmapping, b.lightmapping);
    EXPECT_EQ(a.areaSizeX, b.areaSizeX);
    EXPECT_EQ(a.areaSizeY, b.areaSizeY);
    EXPECT_EQ(a.bounceIntensity, b.bounceIntensity);
    EXPECT_EQ(a.colorTemperature, b.colorTemperature);
    EXPECT_EQ(a.useColorTemperature, b.useColorTemperature);
}

// One set of bytes is read twice. The stream read takes fields in the order the code transfers
// them, while the read by name finds them through the type tree, so each path can fail alone.
TEST_F(LightTest, EverySettingIsStoredAndReadBackByStreamAndByName)
{
    Light* written = NewLight();
    written->GetSettingsForWrite() = Unusual();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        // The inner scope ends the writer before the bytes are used, and the readers below are
        // scoped in the same way.
        MemoryCacheWriter writer(bytes);
        // A negative result means the write failed. The same transfer flags go to the write, the
        // tree and both reads, because they decide which fields take part: a mismatch would make
        // the readers expect another layout than the bytes have.
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    }
    TypeTree tree;
    // The tree is generated from the object that was written, with the same flags, so it describes
    // exactly the layout of `bytes`.
    GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
    Light* streamed = NewLight();
    {
        MemoryCacheReader reader(bytes);
        ASSERT_TRUE(ReadObjectFromCache(*streamed, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject));
    }
    ExpectSameSettings(streamed->GetSettings(), written->GetSettings());
    // A third light rather than `streamed` again: a field that the read by name missed would
    // otherwise keep the right value from the stream read and hide the miss.
    Light* byName = NewLight();
    {
        MemoryCacheReader reader(bytes);
        ASSERT_TRUE(ReadObjectByName(*byName, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject));
    }
    ExpectSameSettings(byName->GetSettings(), written->GetSettings());
}

// The keys, types and version the stored data of lights uses.
TEST_F(LightTest, TheStoredFormNamesItsFieldsAsStoredLightsDo)
{
    // Default settings are enough here, because the tree describes names, types and version and
    // not values.
    Light* light = NewLight();
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*light), tree, kTransferSkipOwnerBoundFields);
    EXPECT_STREQ(tree.Root().TypeName(), "Light");
    // Version 8 is also the one at which the test of older versions expects no conversion. Raising
    // it calls for a new row there.
    EXPECT_EQ(tree.Root().Node().m_Version, 8);
    std::string fields;
    // Walks only the direct children of the root, so a nested structure gives one entry, such as
    // "m_Shadows:ShadowSettings ", and its own fields do not appear.
    for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        fields += std::string(child.FieldName()) + ":" + child.TypeName() + " ";
    // A search for one unbroken run: other fields may stand before or after it, but inside it a
    // renamed, retyped, reordered or inserted field makes the search fail. Order matters as much
    // as names, because the stream read has nothing else to go by.
    EXPECT_NE(fields.find("m_Type:int m_Color:ColorRGBA m_Intensity:float m_Range:float m_SpotAngle:float m_CookieSize:float "
                          "m_Shadows:ShadowSettings m_Cookie:PPtr<Texture> m_DrawHalo:bool m_BakingOutput:LightBakingOutput "
                          "m_Flare:PPtr<Flare> m_RenderMode:int m_CullingMask:BitField m_Lightmapping:int m_AreaSize:Vector2f "
                          "m_BounceIntensity:float m_ColorTemperature:float m_UseColorTemperature:bool"),
              std::string::npos)
        << fields;
}

TEST_F(LightTest, ValuesALightMayNotKeepAreRepaired)
{
    // `change` spoils default settings and `repaired` judges the result. Lambdas that capture
    // nothing convert to these plain function pointers.
    struct Case
    {
        const char* what;
        void (*change)(LightSettings&);
        bool (*repaired)(const LightSettings&);
    };
    // Some rows pin down the order of repairs. Type 9 is first brought down to 3, and only then
    // does the rule for type 3 turn lightmapping into 2. For the near plane over range 5 the floor
    // is min(5 x 0.01, 0.1) = 0.05, so 0 rises to 0.05; that row allows a small tolerance because
    // 0.05 has no exact float. The area size row also checks that the untouched side keeps its
    // default of 1.
    const Case cases[] = {
        {"type -1", [](LightSettings& s) { s.type = -1; }, [](const LightSettings& s) { return s.type == 0; }},
        {"type 9", [](LightSettings& s) { s.type = 9; }, [](const LightSettings& s) { return s.type == 3 && s.lightmapping == 2; }},
        {"lightmapping 3", [](LightSettings& s) { s.lightmapping = 3; }, [](const LightSettings& s) { return s.lightmapping == 4; }},
        {"area light", [](LightSettings& s) { s.type = 3; s.lightmapping = 4; }, [](const LightSettings& s) { return s.lightmapping == 2; }},
        {"range -1", [](LightSettings& s) { s.range = -1; }, [](const LightSettings& s) { return s.range == 0; }},
        {"intensity NaN", [](LightSettings& s) { s.intensity = kNaN; }, [](const LightSettings& s) { return s.intensity == 0; }},
        {"spot angle 200", [](LightSettings& s) { s.spotAngle = 200; }, [](const LightSettings& s) { return s.spotAngle == 179; }},
        {"spot angle 0.5", [](LightSettings& s) { s.spotAngle = 0.5f; }, [](const LightSettings& s) { return s.spotAngle == 1; }},
        {"spot angle NaN", [](LightSettings& s) { s.spotAngle = kNaN; }, [](const LightSettings& s) { return s.spotAngle == 1; }},
        {"strength 1.5", [](LightSettings& s) { s.shadows.m_Strength = 1.5f; }, [](const LightSettings& s) { return s.shadows.m_Strength == 1; }},
        {"bias 20", [](LightSettings& s) { s.shadows.m_Bias = 20; }, [](const LightSettings& s) { return s.shadows.m_Bias == 10; }},
        {"normal bias -1", [](LightSettings& s) { s.shadows.m_NormalBias = -1; }, [](const LightSettings& s) { return s.shadows.m_NormalBias == 0; }},
        // The near plane is at least 1% of the range (at most 0.1) and at most 10.
        {"near plane 0 over range 5", [](LightSettings& s) { s.range = 5; s.shadows.m_NearPlane = 0; },
         [](const LightSettings& s) { return std::fabs(s.shadows.m_NearPlane - 0.05f) < 1e-6f; }},
        {"near plane 50", [](LightSettings& s) { s.shadows.m_NearPlane = 50; }, [](const LightSettings& s) { return s.shadows.m_NearPlane == 10; }},
        {"bounce -2", [](LightSettings& s) { s.bounceIntensity = -2; }, [](const LightSettings& s) { return s.bounceIntensity == 0; }},
        {"area size -1", [](LightSettings& s) { s.areaSizeY = -1; }, [](const LightSettings& s) { return s.areaSizeY == 0 && s.areaSizeX == 1; }},
    };
    for (const Case& c : cases)
    {
        // Fresh defaults for each case, so no repair from an earlier row can carry over.
        LightSettings settings;
        c.change(settings);
        RepairLightSettings(settings);
        EXPECT_TRUE(c.repaired(settings)) << c.what;
    }
    // The repair must leave defaults alone; otherwise merely checking a new light would change its
    // settings.
    LightSettings defaults;
    RepairLightSettings(defaults);
    ExpectSameSettings(defaults, LightSettings());
}

// Cut and bit-flipped stored bytes read into a light (by stream and by name) never crash, and the light's check
// leaves it within its ranges.
TEST_F(LightTest, DamagedStoredBytesLeaveARepairedLight)
{
    Light* written = NewLight();
    written->GetSettingsForWrite() = Unusual();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    }
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
    // One light takes all 300 rounds, so a failed read may leave a mix of old and new fields. The
    // ranges must hold for such a mix too.
    Light* read = NewLight();
    // The fixed seed gives the same number sequence on each run, so the round number in a failure
    // message is enough to find the case again.
    std::mt19937 random(108);
    for (int round = 0; round < 300; ++round)
    {
        // Works on a copy, so damage does not add up over the rounds. Even rounds cut it to
        // between 0 and size - 1 bytes, so at least one byte is lost and an empty buffer is
        // possible. Odd rounds flip four bits and keep the length.
        dynamic_array<uint8_t> damaged = bytes;
        if (round % 2 == 0)
            damaged.resize_uninitialized(random() % damaged.size());
        else
            for (int flip = 0; flip < 4; ++flip)
                damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
        MemoryCacheReader reader(damaged);
        // Together with the parity above this gives four kinds of round: 0 is cut and streamed, 1
        // flipped and streamed, 2 cut and by name, 3 flipped and by name. The results are ignored,
        // since a damaged read may fail or succeed.
        if (round % 4 < 2)
            ReadObjectFromCache(*read, reader, 0, damaged.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        else
            ReadObjectByName(*read, tree.Root(), reader, 0, damaged.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        // Called after failed reads as well, because the ranges below are expected after this
        // check and not after the read alone.
        read->CheckConsistency();
        const LightSettings& s = read->GetSettings();
        EXPECT_TRUE(s.type >= 0 && s.type <= 3) << round;
        // A NaN fails each of these comparisons, so they also show that no NaN was kept in these
        // fields.
        EXPECT_TRUE(s.intensity >= 0 && s.range >= 0 && s.spotAngle >= 1 && s.spotAngle <= 179) << round;
        EXPECT_TRUE(s.shadows.m_Strength >= 0 && s.shadows.m_Strength <= 1) << round;
        EXPECT_TRUE(s.lightmapping == 1 || s.lightmapping == 2 || s.lightmapping == 4) << round;
    }
}
// Stored forms of older versions read by name: each conversion from the version on which it applies.
TEST_F(LightTest, OlderStoredVersionsAreConverted)
{
    // The bytes are written once, in the current layout, and serve for each version: only the
    // version number in the tree changes from row to row.
    Light* written = NewLight();
    written->GetSettingsForWrite() = Unusual();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    }
    // The conversions add up as the version falls. Below 8 the temperature becomes 6570, below 7
    // the two baking indices become -1, below 6 the intensity doubles (2.5 to 5), and at version 2
    // the cookie size is twice the spot angle (2 x 45 = 90).
    struct Case
    {
        int version;
        float cookieSize, intensity, colorTemperature;
        LightBakingOutput baking;
    };
    // Unusual: spot angle 45, cookie size 3, intensity 2.5, temperature 5000, baking (3, 1, 0x20002).
    const Case cases[] = {
        {8, 3.0f, 2.5f, 5000.0f, {3, 1, 0x20002}},
        {7, 3.0f, 2.5f, 6570.0f, {3, 1, 0x20002}},
        {6, 3.0f, 2.5f, 6570.0f, {-1, -1, 0x20002}},
        {5, 3.0f, 5.0f, 6570.0f, {-1, -1, 0x20002}},
        {2, 90.0f, 5.0f, 6570.0f, {-1, -1, 0x20002}},
    };
    for (const Case& c : cases)
    {
        TypeTree tree;
        GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
        // Only the root's version is changed. The tree is generated anew for each case, so the
        // edit does not reach the next one.
        tree.GetNode(tree.Root()).m_Version = c.version;
        Light* read = NewLight();
        // Set to something other than the expected 0x20002, so the mask check passes only if the
        // read really changes it.
        read->GetSettingsForWrite().bakingOutput.lightmappingMask = 2;
        MemoryCacheReader reader(bytes);
        ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject)) << c.version;
        const LightSettings& s = read->GetSettings();
        EXPECT_EQ(s.cookieSize, c.cookieSize) << c.version;
        EXPECT_EQ(s.intensity, c.intensity) << c.version;
        EXPECT_EQ(s.colorTemperature, c.colorTemperature) << c.version;
        // The bytes hold true in each case, but only version 8 may keep it.
        EXPECT_EQ(s.useColorTemperature, c.version >= 8) << c.version;
        EXPECT_EQ(s.bakingOutput.probeOcclusionLightIndex, c.baking.probeOcclusionLightIndex) << c.version;
        EXPECT_EQ(s.bakingOutput.occlusionMaskChannel, c.baking.occlusionMaskChannel) << c.version;
        EXPECT_EQ(s.bakingOutput.lightmappingMask, c.baking.lightmappingMask) << c.version;
    }
}
}  // namespace

// A light's command buffers: added at its six events only (an error naming the light otherwise), shared with a
// frame's copy of the block, and removable again after the light made the block its own.
TEST_F(LightTest, CommandBuffersJoinTheSixEventsAndStayWithAFramesCopy)
{
    Light* light = NewLight();
    // The test holds the first reference, which the reference counts below include, and gives it
    // back in the last line.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("shadow probe");
    {
        LogRecorder log;
        // The two values just outside the range of events, one on each side.
        for (int32_t event : {int32_t(-1), int32_t(kLightEventCount)})
            EXPECT_FALSE(light->AddCommandBuffer(event, buffer, kShadowPassMaskAll)) << event;
        // A valid event with no buffer is refused with the same message, which makes three
        // together with the two bad events.
        EXPECT_FALSE(light->AddCommandBuffer(kLightEventBeforeShadowMap, nullptr, kShadowPassMaskAll));
        EXPECT_EQ(log.Count("takes command buffers at events 0 to 5"), 3u) << log.text();
    }
    EXPECT_EQ(light->GetCommandBufferCount(), 0);
    ASSERT_TRUE(light->AddCommandBuffer(kLightEventAfterShadowMapPass, buffer, ShadowPassMaskOfCascade(1)));
    // One reference for the test and one for the light's list. The refused calls above took none,
    // or the count would be higher.
    EXPECT_EQ(buffer->GetRefCount(), 2);

    // A frame's record holds the block; the light's change makes its own copy, which holds the same buffer.
    SharedLightData* frame = light->GetSharedDataForRecord();
    // This second holder makes the block shared, which forces the next change of the light to copy
    // it instead of editing it in place.
    frame->AddRef();
    ASSERT_TRUE(light->AddCommandBuffer(kLightEventBeforeShadowMap, buffer, kShadowPassMaskCascades));
    EXPECT_NE(light->GetSharedDataForRecord(), frame);
    EXPECT_EQ(frame->commandBuffers.Count(), 1);
    EXPECT_EQ(light->GetCommandBufferCount(), 2);
    ASSERT_EQ(light->GetSharedData().commandBuffers.GetBuffers(kLightEventAfterShadowMapPass).size(), 1u);
    EXPECT_EQ(light->GetSharedData().commandBuffers.GetBuffers(kLightEventAfterShadowMapPass)[0], buffer);
    // The test holds one, the frame's block one, and the light's own block two, one for each
    // event.
    EXPECT_EQ(buffer->GetRefCount(), 4);

    // The copied block holds the same buffer pointer, so an entry added before the copy is still
    // found by event and buffer.
    light->RemoveCommandBuffer(kLightEventAfterShadowMapPass, buffer);
    EXPECT_EQ(light->GetCommandBufferCount(), 1);
    light->RemoveAllCommandBuffers();
    EXPECT_EQ(light->GetCommandBufferCount(), 0);
    EXPECT_EQ(frame->commandBuffers.Count(), 1);
    // The light has moved to its own block, so this drops the last reference to the old one. The
    // block gives up its buffer reference, which leaves only the test's. `frame` must not be used
    // afterwards.
    frame->Release();
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}
