/*
 * Plays a source with a test spatializer plug-in registered and checks which side places the
 * sound, the plug-in's unit or the kit's channel. The plug-in is chosen by name in the manager's
 * settings, which are set before a source is made. Changes to the source reach its unit, channel
 * and dry group through UpdateParameters, so the tests call it after a change and then read the
 * results back from the kit.
 */
#include "Runtime/Audio/AudioEffectPlugins.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/Tests/Support/TestEffectPlugins.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
class SpatializerTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        RegisterEffectPluginLibrary(&TestEffectPlugins::Library);
        m_Manager->Settings().spatializerPlugin = "Test Spatializer";
    }
    // The base tear-down runs while the library is still registered, so the fixture's clean-up
    // does not outlive the plug-in that its sources may use.
    void TearDown() override
    {
        m_Manager->Settings().spatializerPlugin = "";
        AudioTest::TearDown();
        UnregisterEffectPluginLibrary(&TestEffectPlugins::Library);
        ClearEffectPlugins();
    }
    // Spatialize is set before Play, and a block is mixed before the update so that the update
    // meets a channel already playing. The unit may still be null, as when the plug-in is missing,
    // so callers check it.
    AudioSource* SpatializedSource()
    {
        std::vector<float> ones(48000, 1.0f);
        AudioSource* source = NewSource(NewClip(ones, 48000));
        source->SetSpatialize(true);
        source->Play(0.0);
        Mix(256);
        source->UpdateParameters();
        return source;
    }
};

// The spatializer places the sound: the kit's channel gets no 3D level and no pan, no reverb send and the full
// attenuation, and the plug-in gets the source's blend.
TEST_F(SpatializerTest, ASpatializedSourceLeavesThePlacingToItsUnit)
{
    AudioSource* source = SpatializedSource();
    AudioKit::DSP* unit = source->SpatializerUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Owner(), source->GetOutputChannelGroup()) << "before the filters, on the dry group";
    ASSERT_NE(source->GetSpatializerData(), nullptr);
    EXPECT_EQ(source->GetSpatializerData()->spatialBlend, source->GetParameterCache().spatialBlendLevel);
    EXPECT_EQ(source->GetParameterCache().reverbRoomLevel, -10000);
    SoundChannelInstance* channel = source->GetMainChannel();
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // Both start at a value the test does not expect, so a 0 below must have come from the
    // channel.
    float level = -1.0f, pan = -1.0f;
    channel->GetFMODChannel()->get3DPanLevel(&level);
    channel->GetFMODChannel()->getPan(&pan);
    EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(pan, 0.0f);
    AudioKit::ReverbChannelProperties reverb;
    channel->GetFMODChannel()->getReverbProperties(&reverb);
    EXPECT_EQ(reverb.room, -10000);
    // The channel's own attenuation stays at 1, since the distance is left to the unit and would
    // otherwise count twice.
    EXPECT_EQ(channel->m_CustomRolloffAttenuation, 1.0f);
    EXPECT_NE(channel->m_Flags & SoundChannelInstance::kFlagSpatializer, 0u);

    // Spatialize off releases the unit and the kit places the channel again.
    source->SetSpatialize(false);
    // The unit goes at once, but the channel's flag is checked after the next UpdateParameters,
    // which clears it.
    EXPECT_EQ(source->SpatializerUnit(), nullptr);
    source->UpdateParameters();
    EXPECT_EQ(channel->m_Flags & SoundChannelInstance::kFlagSpatializer, 0u);
}

// The kit orders voices by what is heard: the dry group's audibility is the spatialized gain when the plug-in applies
// the distance itself (the volume does not carry it), and 1 once no unit places the source.
TEST_F(SpatializerTest, TheDryGroupsAudibilityIsTheGainTheVolumeDoesNotCarry)
{
    GameObject* ear = CreateGameObject("Ear", "Transform", nullptr);
    m_GameObjects.push_back(ear);
    ASSERT_NE(AddComponents(*ear, AudioListener::GetTypeRecordStatic(), nullptr, nullptr), nullptr);
    AudioSource* source = SpatializedSource();
    ASSERT_NE(source->SpatializerUnit(), nullptr);
    // Full blend lets the whole distance attenuation through. In mode 0 with min 1, a source 10
    // units from the ear gets 1 / 10 = 0.1.
    source->GetSpatialBlendCurve().GetKeys()[0].value = 1.0f;
    source->GetSpatialBlendCurve().ResetCaches();
    source->SetRolloffMode(0);
    source->SetMinMaxDistance(1.0f, 500.0f);
    static_cast<Transform*>(source->GetGameObject()->GetTransformComponent())->WriteLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    m_Manager->Update();
    struct Case
    {
        bool spatialize;
        float audibility;
    };
    // Both cases run on one source, in this order, so the second also shows that the 0.1 left on
    // the group is put back to 1.
    for (const Case& c : {Case{true, 0.1f}, Case{false, 1.0f}})
    {
        SCOPED_TRACE(c.spatialize);
        source->SetSpatialize(c.spatialize);
        source->UpdateParameters();
        float audibility = -1.0f;
        ASSERT_EQ(source->GetOutputChannelGroup()->getAudibilityFactor(&audibility), AudioKit::kOk);
        EXPECT_NEAR(audibility, c.audibility, 1e-5f);
        EXPECT_NEAR(source->GetParameterCache().volume, 1.0f, 1e-6f);
    }
}

TEST_F(SpatializerTest, WithEveryChannelGoneTheUnitRestsUntilOnePlaysAgain)
{
    AudioSource* source = SpatializedSource();
    AudioKit::DSP* unit = source->SpatializerUnit();
    ASSERT_NE(unit, nullptr);
    bool active = false;
    unit->getActive(&active);
    EXPECT_TRUE(active);
    // The unit pointer taken above is used to the end: stopping makes the unit inactive and does
    // not release it, unlike turning Spatialize off.
    source->Stop(true);
    source->UpdateParameters();
    unit->getActive(&active);
    EXPECT_FALSE(active);
    source->Play(0.0);
    Mix(256);
    source->UpdateParameters();
    unit->getActive(&active);
    EXPECT_TRUE(active);
}

TEST_F(SpatializerTest, ASpatializerNamedButMissingIsWarnedAndTheKitPlacesTheSource)
{
    m_Manager->Settings().spatializerPlugin = "No Such Spatializer";
    // Made before the source, since the warning comes while the source is set up and played.
    LogCapture log;
    AudioSource* source = SpatializedSource();
    EXPECT_EQ(source->SpatializerUnit(), nullptr);
    size_t warnings = 0;
    for (const CapturedLogEntry& entry : log.Take())
        warnings += entry.message.find("the associated plugin was not found") != std::string::npos ? 1 : 0;
    EXPECT_GE(warnings, 1u);
    // Without a unit the kit keeps the reverb send, so the level is not the one a spatialized
    // source gets.
    EXPECT_NE(source->GetParameterCache().reverbRoomLevel, -10000);
}
}  // namespace
