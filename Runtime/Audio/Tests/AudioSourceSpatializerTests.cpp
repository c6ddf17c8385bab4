#include "Runtime/Audio/AudioEffectPlugins.h"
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
    void TearDown() override
    {
        m_Manager->Settings().spatializerPlugin = "";
        AudioTest::TearDown();
        UnregisterEffectPluginLibrary(&TestEffectPlugins::Library);
        ClearEffectPlugins();
    }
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
    float level = -1.0f, pan = -1.0f;
    channel->GetFMODChannel()->get3DPanLevel(&level);
    channel->GetFMODChannel()->getPan(&pan);
    EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(pan, 0.0f);
    AudioKit::ReverbChannelProperties reverb;
    channel->GetFMODChannel()->getReverbProperties(&reverb);
    EXPECT_EQ(reverb.room, -10000);
    EXPECT_EQ(channel->m_CustomRolloffAttenuation, 1.0f);
    EXPECT_NE(channel->m_Flags & SoundChannelInstance::kFlagSpatializer, 0u);

    // Spatialize off releases the unit and the kit places the channel again.
    source->SetSpatialize(false);
    EXPECT_EQ(source->SpatializerUnit(), nullptr);
    source->UpdateParameters();
    EXPECT_EQ(channel->m_Flags & SoundChannelInstance::kFlagSpatializer, 0u);
}

TEST_F(SpatializerTest, WithEveryChannelGoneTheUnitRestsUntilOnePlaysAgain)
{
    AudioSource* source = SpatializedSource();
    AudioKit::DSP* unit = source->SpatializerUnit();
    ASSERT_NE(unit, nullptr);
    bool active = false;
    unit->getActive(&active);
    EXPECT_TRUE(active);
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
    LogCapture log;
    AudioSource* source = SpatializedSource();
    EXPECT_EQ(source->SpatializerUnit(), nullptr);
    size_t warnings = 0;
    for (const CapturedLogEntry& entry : log.Take())
        warnings += entry.message.find("the associated plugin was not found") != std::string::npos ? 1 : 0;
    EXPECT_GE(warnings, 1u);
    EXPECT_NE(source->GetParameterCache().reverbRoomLevel, -10000);
}
}  // namespace
