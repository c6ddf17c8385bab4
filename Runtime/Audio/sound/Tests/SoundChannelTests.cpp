/*
 * Checks how a channel instance behaves before and after it has a kit channel. Some tests open the
 * beep non-blocking, so the channel they ask for waits and keeps its settings until Step finishes
 * the load and hands them over. The others open it blocking, get a kit channel at once and can
 * speak to the kit directly. Results are read back from the kit, its recorded calls, the manager's
 * channel count or the log, so an instance that merely remembers a setting does not pass for one
 * that applied it.
 */
#include "Runtime/Audio/sound/Tests/SoundTestSupport.h"

namespace
{
// The setters run in a different order from the expected calls, so a match proves the instance
// stores each setting and applies them in its own fixed sequence. User data and callback come
// first and setPaused last, so the channel is not let go before its settings are in place.
TEST_F(SoundLayerTest, ALoadingSoundsSettingsReachTheKitInTheApplyOrderThenVolumePitchAndPause)
{
    SoundHandle handle = Beep(AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel->IsWaiting());
    AudioKit::ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("group", &group), AudioKit::kOk);
    const AudioKit::Vector3 position{1.0f, 2.0f, 3.0f};
    const AudioKit::Vector3 velocity{0.5f, 0.0f, 0.0f};
    const AudioKit::ReverbChannelProperties reverb{0, -300, 0, nullptr};
    // In an order unlike the kit's: every setter answers 0 while the channel waits.
    SoundChannelInstance& c = *channel.Get();
    EXPECT_EQ(c.set3DSpread(90.0f), AudioKit::kOk);
    EXPECT_EQ(c.set3DPanLevel(0.75f), AudioKit::kOk);
    EXPECT_EQ(c.set3DMinMaxDistance(2.0f, 40.0f), AudioKit::kOk);
    EXPECT_EQ(c.set3DDopplerLevel(0.5f), AudioKit::kOk);
    EXPECT_EQ(c.set3DConeSettings(90.0f, 180.0f, 0.5f), AudioKit::kOk);
    EXPECT_EQ(c.set3DConeOrientation(AudioKit::Vector3{0.0f, 1.0f, 0.0f}), AudioKit::kOk);
    EXPECT_EQ(c.set3DAttributes(&position, &velocity), AudioKit::kOk);
    EXPECT_EQ(c.setPan(-0.25f), AudioKit::kOk);
    EXPECT_EQ(c.setDelay(1, 0, 96000), AudioKit::kOk);
    EXPECT_EQ(c.setReverbProperties(&reverb), AudioKit::kOk);
    EXPECT_EQ(c.setPriority(3), AudioKit::kOk);
    EXPECT_EQ(c.setChannelGroup(group), AudioKit::kOk);
    EXPECT_EQ(c.SetPositionPCM(10), AudioKit::kOk);
    EXPECT_EQ(c.SetLoop(true), AudioKit::kOk);
    EXPECT_EQ(c.setMute(true), AudioKit::kOk);
    // Set twice before the channel comes: the last value is the one applied.
    EXPECT_EQ(c.setPan(0.25f), AudioKit::kOk);
    // Volume, pitch and pause are written as plain fields here, so only the start of the channel
    // can carry them to the kit.
    c.m_Volume = 0.5f;
    c.m_Pitch = 2.0f;
    c.m_Paused = false;
    // Recording begins after the setters, so the list holds just the calls made when the channel
    // starts.
    StartRecordingCalls();
    Step();
    ASSERT_FALSE(channel->IsWaiting());
    const std::vector<std::string> expected = {"setUserData", "setCallback", "setMute", "setMode", "setPosition", "setChannelGroup",
                                               "setPriority", "setReverbProperties", "setDelay", "setPan", "set3DAttributes",
                                               "set3DConeOrientation", "set3DConeSettings", "set3DDopplerLevel", "set3DMinMaxDistance",
                                               "set3DPanLevel", "set3DSpread", "setVolume", "setFrequency", "setPaused"};
    // The whole list is compared, so an extra call fails too: setPan was buffered twice but may
    // appear only once.
    EXPECT_EQ(m_Calls, expected);
    AudioKit::Channel* kit = channel->GetFMODChannel();
    // Each variable starts at a value other than the expected one, so a getter that writes nothing
    // is caught.
    float pan = 0.0f;
    float volume = 0.0f;
    float frequency = 0.0f;
    bool paused = true;
    kit->getPan(&pan);
    kit->getVolume(&volume);
    kit->getFrequency(&frequency);
    kit->getPaused(&paused);
    EXPECT_EQ(pan, 0.25f);
    EXPECT_EQ(volume, 0.5f);
    // The sound's own 48000 Hz times the pitch of 2 gives 96000.
    EXPECT_EQ(frequency, 96000.0f);
    EXPECT_FALSE(paused);
    // The delay of type 1 reaches the kit as the start clock: high 0 and low 96000 make 96000.
    EXPECT_EQ(kit->StartClock(), 96000u);
    EXPECT_EQ(kit->Group(), group);
}

// Distances as the kit gets them, buffered or live: the minimum at least 0, the maximum at least the minimum.
TEST_F(SoundLayerTest, DistancesAreClampedAlikeBufferedOrLive)
{
    struct Case
    {
        float min, max, kitMin, kitMax;
    };
    // The minimum is raised first and the maximum is then held against the raised value: -5 and
    // -10 give 0 and 0, where comparing with the raw minimum would leave -5. For 2 and 1 the
    // minimum stays and the maximum becomes 2.
    const Case cases[] = {{-5.0f, -10.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 2.0f, 2.0f}, {1.0f, 5.0f, 1.0f, 5.0f}, {-1.0f, 3.0f, 0.0f, 3.0f}};
    for (bool buffered : {true, false})
        for (const Case& k : cases)
        {
            SoundHandle handle = Beep(buffered ? AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking : AudioKit::kModeCreateSample,
                                      SoundHandle::kFlagShareable, true);
            SoundChannel channel = handle.CreateChannel(true);
            LogRecorder log;
            EXPECT_EQ(channel->set3DMinMaxDistance(k.min, k.max), AudioKit::kOk);
            Step();
            // No case expects -1, so an unwritten distance cannot pass.
            float minDistance = -1.0f;
            float maxDistance = -1.0f;
            ASSERT_FALSE(channel->IsWaiting());
            channel->GetFMODChannel()->get3DMinMaxDistance(&minDistance, &maxDistance);
            EXPECT_EQ(minDistance, k.kitMin) << k.min << " " << k.max << " buffered " << buffered;
            EXPECT_EQ(maxDistance, k.kitMax) << k.min << " " << k.max << " buffered " << buffered;
            // Clamping is silent: the setter answers 0 and nothing is logged, even for negative or
            // swapped distances.
            EXPECT_TRUE(log.entries.empty());
            channel->Stop();
        }
}

TEST_F(SoundLayerTest, StoppingAWaitingChannelEmptiesEverySoundChannelAtOnce)
{
    SoundHandle handle = Beep(AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking);
    SoundChannel channel = handle.CreateChannel(false);
    SoundChannel copy = channel;
    // A waiting channel is already on the manager's list, so stopping it must lower the count by
    // one although no kit channel exists.
    const int before = m_Sounds->ChannelCount();
    channel->Stop();
    EXPECT_TRUE(channel.IsNull());
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(m_Sounds->ChannelCount(), before - 1);
    // Nothing starts when the sound loads.
    Step();
    int playing = -1;
    m_System->getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 0);
}

TEST_F(SoundLayerTest, APositionTheKitIsNotReadyForIsAppliedByALaterFrameWithoutAnError)
{
    SoundHandle handle = Beep();
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_FALSE(channel->IsWaiting());
    // The fault lasts for one call: the setter's own attempt is refused and the retry during Step
    // goes through.
    m_System->setFault(AudioKit::FaultPoint::kSetPosition, AudioKit::kErrNotReady, 1);
    LogRecorder log;
    EXPECT_EQ(channel->SetPositionPCM(1000), AudioKit::kOk);
    uint32_t position = 0;
    channel->GetFMODChannel()->getPosition(&position, AudioKit::kTimeUnitPcm);
    // The channel is paused, so its position moves only when set: 0 shows the refusal, and exactly
    // 1000 later shows the retry.
    EXPECT_EQ(position, 0u);
    Step();
    channel->GetFMODChannel()->getPosition(&position, AudioKit::kTimeUnitPcm);
    EXPECT_EQ(position, 1000u);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(SoundLayerTest, RefreshingUnchanged3DSettingsMakesNoKitCall)
{
    SoundHandle handle = Beep();
    SoundChannel channel = handle.CreateChannel(true);
    channel->Refresh3DSettings(4);
    // The first refresh may make calls of its own, so recording starts after it.
    StartRecordingCalls();
    channel->Refresh3DSettings(4);
    EXPECT_TRUE(m_Calls.empty());
    channel->Refresh3DSettings(5);
    EXPECT_EQ(m_Calls, std::vector<std::string>{"set3DConeOrientation"});
}

TEST_F(SoundLayerTest, DelaysOfType0AreKeptButNeverApplied)
{
    SoundHandle handle = Beep(AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking);
    SoundChannel channel = handle.CreateChannel(true);
    channel->setDelay(0, 1, 2);
    Step();
    uint32_t high = 0;
    uint32_t low = 0;
    channel->getDelay(0, &high, &low);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 2u);
    // The variables still hold 1 and 2 from the instance's answer, so the zeros must come from the
    // kit.
    channel->GetFMODChannel()->getDelay(AudioKit::DelayType::kEndMs, &high, &low);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 0u);
}

// The end callback takes only its own channels' user data, and clears it before the instance goes.
TEST_F(SoundLayerTest, TheEndCallbackChecksTheTagAndClearsTheUserDataFirst)
{
    SoundHandle handle = Beep();
    AudioKit::Channel* foreign = nullptr;
    ASSERT_EQ(m_System->playSound(handle->GetSound(), nullptr, true, &foreign), AudioKit::kOk);
    // The record has a tag that is not the channel type's and an owner that is a clip. Taking that
    // owner without the tag check would treat the clip as a channel instance.
    SoundUserDataGeneric other{0x1234u, &m_Clip, "other"};
    foreign->setUserData(&other);
    foreign->setCallback(&SoundChannelInstance::FMODChannelCallback);
    const int channels = m_Sounds->ChannelCount();
    foreign->stop();
    EXPECT_EQ(m_Sounds->ChannelCount(), channels);

    SoundChannel own = handle.CreateChannel(true);
    AudioKit::Channel* kit = own->GetFMODChannel();
    // The kit channel is stopped directly, not through the instance, so only the end callback can
    // empty the SoundChannel.
    kit->stop();
    EXPECT_TRUE(own.IsNull());
    void* data = reinterpret_cast<void*>(1);
    // The kit slot is free again; what it said last was no user data.
    EXPECT_NE(kit->getUserData(&data), AudioKit::kOk);
}
}  // namespace
