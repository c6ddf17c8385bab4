/*
 * Checks the life of sound instances through the manager's lists: opened blocking or in the
 * background, shared, played, disposed and released. Background opens take a set number of kit
 * updates, so each Step moves a load on by a known amount and the list counts show where the
 * instance stands. Injected kit faults and damaged bytes drive the failure paths, whose results
 * are checked by handle, channel and logged message. Other tests cover the modified-clip list, the
 * end of a manager and the main-thread check, which needs a child process because it aborts.
 */
#include <csignal>
#include <cstdio>
#include <thread>
#include "Runtime/Audio/sound/Tests/SoundTestSupport.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
using LoadState = SoundHandle::LoadState;

TEST_F(SoundLayerTest, TheLastHandleOfALoadingSoundDoesNotQueueIt)
{
    // The open takes two updates: after the first Step the sound is still loading, after the
    // second it is loaded.
    m_System->setNonBlockingUpdates(2);
    SoundHandle handle = Beep(AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking);
    ASSERT_FALSE(handle.IsNull());
    EXPECT_EQ(handle->GetLoadState(), SoundHandle::kLoadStateLoadingContainer);
    // Nothing of a loading sound is answered, and the kit is not asked.
    EXPECT_EQ(handle->GetLengthPCM(), 0u);
    EXPECT_EQ(handle->GetFrequency(), 0.0f);
    // This drops the last handle while the kit is still opening the sound. The instance must stay
    // in the loading list, not move to the disposed one.
    handle.Release();
    Step();
    EXPECT_EQ(m_Sounds->LoadingCount(), 1);
    EXPECT_EQ(m_Sounds->DisposedCount(), 0);
    Step();
    // Loaded now, it stays loaded: only Dispose, UnloadClip or the manager's end release it.
    EXPECT_EQ(m_Sounds->LoadingCount(), 0);
    EXPECT_EQ(m_Sounds->LoadedCount(), 1);
    EXPECT_EQ(m_Sounds->DisposedCount(), 0);
    // The request is non-blocking, yet the answer is loaded at once, because it shares the
    // instance that finished loading without any handle. Its length of 4800 samples at 48000 Hz is
    // a tenth of a second.
    SoundHandle again = Beep(AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking);
    EXPECT_EQ(again->GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_EQ(again->GetLengthPCM(), 4800u);
    EXPECT_EQ(again->GetFrequency(), 48000.0f);
}

TEST_F(SoundLayerTest, TheLastHandleOfALoadedSoundQueuesItAndTheNextUpdateReleasesIt)
{
    SoundHandle handle = Beep();
    SoundHandle copy = handle;
    EXPECT_EQ(handle->GetLoadState(), SoundHandle::kLoadStateLoaded);
    handle.Release();
    EXPECT_EQ(m_Sounds->DisposedCount(), 0);
    // Assigning an empty handle drops the last reference just as Release does. The instance is
    // only queued at this point; the kit sound goes in the next Step, so code that runs between
    // the two still finds it in the disposed list.
    copy = SoundHandle();
    EXPECT_EQ(m_Sounds->DisposedCount(), 1);
    Step();
    EXPECT_EQ(m_Sounds->DisposedCount(), 0);
    EXPECT_EQ(m_Sounds->LoadedCount(), 0);
}

TEST_F(SoundLayerTest, AChannelAskedForWhileTheSoundLoadsWaitsAndStartsInTheFrameTheLoadEnds)
{
    SoundHandle handle = Beep(AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_FALSE(channel.IsNull());
    EXPECT_TRUE(channel->IsWaiting());
    // Both flags start opposite to the expected answers, so a waiting channel has to write them
    // itself: it reports itself virtual and not playing.
    bool isVirtual = false;
    bool playing = true;
    channel->isVirtual(&isVirtual);
    channel->isPlaying(&playing);
    EXPECT_TRUE(isVirtual);
    EXPECT_FALSE(playing);
    Step();
    ASSERT_FALSE(channel.IsNull());
    ASSERT_FALSE(channel->IsWaiting());
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

// What playSound answers decides what the caller gets: a channel that waits (54), or none (10, anything else).
TEST_F(SoundLayerTest, PlaySoundResultsLeaveAWaitingChannelOrNoneWithTheirMessages)
{
    struct Case
    {
        AudioKit::Result result;
        bool channel;
        const char* message;
        LogType type;
    };
    const Case cases[] = {
        {AudioKit::kErrNotReady, true, "Streaming system overload -- deferring playback. FMOD Error: ", LogType_Warning},
        {AudioKit::kErrChannelAlloc, false, "Ran out of virtual channels. Sound will not be played.", LogType_Warning},
        {AudioKit::kErrInvalidParam, false, "Sound could not be played. FMOD Error: ", LogType_Error},
    };
    SoundHandle handle = Beep();
    for (const Case& c : cases)
    {
        // The fault hits one playSound call only, so in the not-ready case the attempt made by the
        // next Step succeeds.
        m_System->setFault(AudioKit::FaultPoint::kPlaySound, c.result, 1);
        LogRecorder log;
        SoundChannel channel = handle.CreateChannel(false);
        EXPECT_EQ(!channel.IsNull(), c.channel) << c.result;
        ASSERT_EQ(log.CountStartingWith(c.message), 1) << c.result;
        EXPECT_EQ(log.entries[0].type, c.type);
        // The message carries the clip's instance id, which lets the log entry be traced to the
        // clip.
        EXPECT_EQ(log.entries[0].instanceID, 4242);
        if (c.result == AudioKit::kErrNotReady)
        {
            EXPECT_NE(log.entries[0].message.find(AudioKit::ErrorString(AudioKit::kErrNotReady)), std::string::npos);
            EXPECT_TRUE(channel->IsWaiting());
            // The next frame the kit takes it.
            Step();
            ASSERT_FALSE(channel.IsNull());
            EXPECT_FALSE(channel->IsWaiting());
            // The channel is stopped so that the next case starts with none playing on the sound.
            channel->Stop();
            EXPECT_TRUE(channel.IsNull());
        }
    }
}

TEST_F(SoundLayerTest, AFormatRefusalWithATypeHintIsRetriedWithoutIt)
{
    // Refused only while a type is hinted: the retry without the hint opens.
    m_System->setFault(AudioKit::FaultPoint::kCreateSound, AudioKit::kErrFormat, 5, true);
    LogRecorder log;
    // The blocking open carries a type hint and is refused, then the retry without the hint
    // passes. The first refusal must not be logged, since the caller does get a sound.
    SoundHandle handle = Beep();
    EXPECT_FALSE(handle.IsNull());
    EXPECT_EQ(log.CountStartingWith("Error: Cannot create FMOD::Sound instance"), 0);
    // Refused either way: one error, no sound.
    m_System->setFault(AudioKit::FaultPoint::kCreateSound, AudioKit::kErrFormat, 2, false);
    // Two refusals cover both attempts, the hinted one and the retry, so the open fails for good
    // and must log a single error, not one for each attempt.
    SoundHandle refused = Beep(AudioKit::kModeCreateSample, SoundHandle::kFlagShareable, true);
    EXPECT_TRUE(refused.IsNull());
    EXPECT_EQ(log.Count(std::string("Error: Cannot create FMOD::Sound instance for resource beep, (") + AudioKit::ErrorString(AudioKit::kErrFormat) + ")"), 1);
}

TEST_F(SoundLayerTest, ReplayingAOneChannelSoundRepointsTheHandleToASecondInstance)
{
    SoundHandle handle = Beep(AudioKit::kModeCreateSample, SoundHandle::kFlagOneChannelPerInstance);
    // The raw pointer outlives the handle's switch to another instance, because the channel still
    // playing keeps the first instance loaded.
    SoundHandle::Instance* first = handle.GetInstance();
    SoundChannel one = handle.CreateChannel(false);
    ASSERT_FALSE(one.IsNull());
    EXPECT_EQ(handle.GetInstance(), first);
    // The first instance already has its one channel, so CreateChannel makes a second instance and
    // changes the handle it is called on. Callers must not assume that a handle keeps its instance
    // across CreateChannel.
    SoundChannel two = handle.CreateChannel(false);
    ASSERT_FALSE(two.IsNull());
    EXPECT_NE(handle.GetInstance(), first);
    EXPECT_EQ(two->GetSoundHandle().GetInstance(), handle.GetInstance());
    // The first plays on, and both sounds are siblings.
    bool playing = false;
    one->isPlaying(&playing);
    EXPECT_TRUE(playing);
    // The first instance links to the second, so the two can be found from one another's chain
    // when both belong to the same sound.
    EXPECT_EQ(first->m_SiblingNext, handle.GetInstance());
    EXPECT_EQ(m_Sounds->LoadedCount(), 2);
}

TEST_F(SoundLayerTest, AFailedBackgroundOpenEndsFailedAndIsReleased)
{
    LogRecorder log;
    StreamedResource garbage = Resource("garbage");
    SoundHandle handle = m_Sounds->GetHandle(garbage, -1, AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking, SoundHandle::kFlagShareable, &m_Clip, false);
    // A non-blocking open cannot report bad bytes at once: the handle and its waiting channel are
    // both valid until a later update learns of the failure.
    ASSERT_FALSE(handle.IsNull());
    SoundChannel waiting = handle.CreateChannel(false);
    EXPECT_FALSE(waiting.IsNull());
    Step();
    // Failed: disposed, so handles see no instance, and its waiting channel is gone with it.
    Step();
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(waiting.IsNull());
    EXPECT_TRUE(handle.CreateChannel(false).IsNull());
    EXPECT_EQ(m_Sounds->DisposedCount(), 0);
}

TEST_F(SoundLayerTest, FlushingWaitsOnlyABoundedTimeForASoundThatNeverOpens)
{
    // So many updates never pass within the flush's limit of 500 passes, so this open cannot end
    // by itself.
    m_System->setNonBlockingUpdates(1 << 30);
    SoundHandle handle = Beep(AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking);
    SoundChannel waiting = handle.CreateChannel(false);
    // The handle is still held: DisposeSound works whatever the reference count, and the handle
    // then reads as null.
    m_Sounds->DisposeSound(handle.GetInstance());
    LogRecorder log;
    m_Sounds->FlushDisposedSounds();
    EXPECT_EQ(m_Sounds->DisposedCount(), 0);
    // The count in the message is the number of sounds given up on, here one.
    EXPECT_EQ(log.CountStartingWith("1 audio sounds were still opening"), 1);
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(waiting.IsNull());
}

TEST_F(SoundLayerTest, UnloadingAClipBlocksUntilItsLoadingStreamOpensThenReleasesIt)
{
    // No Step follows, so UnloadClip has to drive the kit through these three updates itself
    // before it returns.
    m_System->setNonBlockingUpdates(3);
    SoundHandle handle = Beep(AudioKit::kModeCreateStream | AudioKit::kModeNonBlocking);
    ASSERT_EQ(handle->GetLoadState(), SoundHandle::kLoadStateLoadingContainer);
    m_Sounds->UnloadClip(m_Clip, Resource("beep"));
    EXPECT_TRUE(handle.IsNull());
    // Every list must be empty on return, because the caller may drop the clip's data right after
    // unloading it.
    EXPECT_EQ(m_Sounds->LoadingCount() + m_Sounds->LoadedCount() + m_Sounds->DisposedCount(), 0);
}

TEST_F(SoundLayerTest, LeavingPlayModePutsModifiedClipsBackInListOrderAndEmptiesTheList)
{
    SoundTestClip preloading;
    preloading.name = "preloading";
    SoundTestClip onDemand;
    onDemand.name = "on demand";
    onDemand.preload = false;
    // The actions are shared by all test clips and survive from earlier tests, so they are cleared
    // first.
    SoundTestClip::actions.clear();
    // A clip registered again moves to the tail.
    m_Sounds->RegisterModifiedClip(preloading);
    m_Sounds->RegisterModifiedClip(onDemand);
    // Registering a listed clip again moves it instead of adding it twice: the order becomes on
    // demand, then preloading, and the count stays 2.
    m_Sounds->RegisterModifiedClip(preloading);
    EXPECT_EQ(m_Sounds->ModifiedClipCount(), 2);
    GetEngineCallbacks().exitPlayMode.Invoke();
    // The stored state depends on the clip's preload setting: the one with preload off is
    // unloaded, the other is reloaded.
    EXPECT_EQ(SoundTestClip::actions, (std::vector<std::string>{"unload on demand", "reload preloading"}));
    EXPECT_EQ(m_Sounds->ModifiedClipCount(), 0);
    // Nothing listed: nothing done.
    GetEngineCallbacks().exitPlayMode.Invoke();
    EXPECT_EQ(SoundTestClip::actions.size(), 2u);
}

TEST_F(SoundLayerTest, AClipLeavesTheModifiedListWhenUnloadedForgottenOrItsManagerEnds)
{
    // The link lives inside the clip, so each way out must unlink it. A link left behind would
    // point into a list or a clip that no longer exists.
    m_Sounds->RegisterModifiedClip(m_Clip);
    m_Sounds->UnloadClip(m_Clip, Resource("beep"));
    EXPECT_FALSE(m_Sounds->IsModifiedClip(m_Clip));
    m_Sounds->RegisterModifiedClip(m_Clip);
    m_Sounds->ForgetClip(&m_Clip);
    EXPECT_FALSE(m_Sounds->IsModifiedClip(m_Clip));
    SoundTestClip::actions.clear();
    {
        SoundManager other(*m_System, &ReadSoundTestResource);
        // The constructor itself registers the manager for exit-play-mode, with its own address as
        // the key, so two managers can be listed side by side.
        EXPECT_TRUE(GetEngineCallbacks().exitPlayMode.IsRegistered(&SoundManager::OnExitPlayModeStatic, &other));
        other.RegisterModifiedClip(m_Clip);
    }
    EXPECT_FALSE(m_Clip.m_ModifiedClipLink.IsLinked());
    // The ended manager is off the exit-play-mode list: leaving play mode reaches only the live one.
    GetEngineCallbacks().exitPlayMode.Invoke();
    EXPECT_TRUE(SoundTestClip::actions.empty());
}

TEST_F(SoundLayerTest, CreationRefusesAMissingOutPointerAndGivesTheKitTheInstancesUserData)
{
    const std::vector<unsigned char>& beep = SoundTestResources()["beep"];
    // The out pointer is checked and the call answers 37 instead of writing through null.
    EXPECT_EQ(m_Sounds->CreateSoundInstance(nullptr, "beep", beep.data(), beep.size(), AudioKit::kModeCreateSample, &m_Clip, nullptr), 37);
    // Whatever the caller put in the creation data, the sound is made with the instance's record as user data.
    int callers = 0;
    AudioKit::CreateSoundInfo info;
    info.userData = &callers;
    // Both paths are tried: with no creation data the manager has to supply its own, and with the
    // caller's data it has to replace the user data pointer.
    const AudioKit::CreateSoundInfo* const givens[] = {nullptr, &info};
    for (const AudioKit::CreateSoundInfo* given : givens)
    {
        SoundHandle::Instance* instance = nullptr;
        ASSERT_EQ(m_Sounds->CreateSoundInstance(&instance, "beep", beep.data(), beep.size(), AudioKit::kModeCreateSample, &m_Clip, given), AudioKit::kOk);
        void* userData = nullptr;
        ASSERT_EQ(instance->m_FSB->getUserData(&userData), AudioKit::kOk);
        // The address itself is compared, since kit callbacks reach the instance through this
        // record; it must therefore stay in place as long as the kit sound lives.
        EXPECT_EQ(userData, &instance->m_UserData);
        // These instances were never given to a handle or a manager list, so the test has to
        // destroy them itself.
        SoundManager::DestroyInstance(instance);
    }
}

TEST_F(SoundLayerTest, OnlyASoundMadeBlockingWithoutCallerDataIsTypeHinted)
{
    struct Case
    {
        const char* what;
        AudioKit::Mode mode;
        bool callerData;
        bool hinted;
    };
    const Case cases[] = {
        {"sample", AudioKit::kModeCreateSample, false, true},
        {"stream", AudioKit::kModeCreateStream, false, true},
        {"non-blocking", AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking, false, false},
        {"caller data", AudioKit::kModeCreateSample, true, false},
    };
    const std::vector<unsigned char>& beep = SoundTestResources()["beep"];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A refusal other than the format's is not retried, so it shows whether the call carried a hint.
        m_System->setFault(AudioKit::FaultPoint::kCreateSound, AudioKit::kErrMemory, 1, true);
        LogRecorder log;
        SoundHandle::Instance* instance = nullptr;
        AudioKit::CreateSoundInfo info;
        const AudioKit::Result result =
            m_Sounds->CreateSoundInstance(&instance, "beep", beep.data(), beep.size(), c.mode, &m_Clip, c.callerData ? &info : nullptr);
        EXPECT_EQ(result, c.hinted ? AudioKit::kErrMemory : AudioKit::kOk);
        if (instance != nullptr)
            SoundManager::DestroyInstance(instance);
        // An unhinted case leaves the fault unused, so it is cleared here.
        m_System->setFault(AudioKit::FaultPoint::kCreateSound, AudioKit::kOk, 0, true);
    }
}

TEST_F(SoundLayerTest, TheManagersEndWaitsForEverySoundStillOpening)
{
    // Longer than the flush's bounded wait: the end still lets the open finish rather than release it unfinished.
    m_System->setNonBlockingUpdates(1200);
    LogRecorder log;
    {
        SoundManager other(*m_System, &ReadSoundTestResource);
        // Without a pause between passes the long wait costs almost no time.
        other.SetFlushSleep(0.0);
        // The handle is declared after the manager and so goes first; the manager's destructor
        // then meets a loading sound that nobody holds.
        SoundHandle handle = other.GetHandle(Resource("beep"), -1, AudioKit::kModeCreateSample | AudioKit::kModeNonBlocking, SoundHandle::kFlagShareable, &m_Clip, false);
        ASSERT_EQ(handle->GetLoadState(), SoundHandle::kLoadStateLoadingContainer);
    }
    EXPECT_EQ(log.CountStartingWith("1 audio sounds were still opening"), 0);
    m_System->setNonBlockingUpdates(1);
}

TEST_F(SoundLayerTest, ClipsOfCompressionFormat7LoopFromSample2112)
{
    m_Clip.format = 7;
    // The sound has 52000 samples, enough to hold the whole loop, which runs from 2112 to 50112
    // and so is 48000 samples long.
    const std::vector<float> sine = SoundTestSine(48000 + 4000);
    SoundTestResources()["long"] = AudioKit::EncodeWav(sine.data(), static_cast<uint32_t>(sine.size()), 1, 48000, AudioKit::WavSampleFormat::kPcm16);
    SoundHandle handle = m_Sounds->GetHandle(Resource("long"), -1, AudioKit::kModeCreateSample, 0, &m_Clip, false);
    ASSERT_NE(handle->GetSound(), nullptr);
    EXPECT_EQ(handle->GetSound()->LoopStart(), 2112u);
    EXPECT_EQ(handle->GetSound()->LoopEnd(), 48000u + 2112u);
}

TEST_F(SoundLayerTest, AStreamChannelsEndGivesTheClipsHandleBack)
{
    const std::vector<float> sine = SoundTestSine(9600);
    SoundTestResources()["stream"] = AudioKit::EncodeOggVorbis(sine.data(), 9600, 1, 48000, 0.4f);
    // The clip keeps the handle itself, as the end of the channel is expected to empty the clip's
    // own copy.
    m_Clip.handle = m_Sounds->GetHandle(Resource("stream"), -1, AudioKit::kModeCreateStream, SoundHandle::kFlagOneChannelPerInstance, &m_Clip, false);
    ASSERT_FALSE(m_Clip.handle.IsNull());
    SoundChannel channel = m_Clip.handle.CreateChannel(false);
    ASSERT_FALSE(channel.IsNull());
    std::vector<float> out(2 * 4800);
    // Four blocks of 4800 frames are twice the stream's 9600, which leaves room for the end to be
    // noticed; the loop stops as soon as the channel is gone.
    for (int block = 0; block < 4 && !channel.IsNull(); ++block)
    {
        m_System->mixFrames(out.data(), 4800);
        Step();
    }
    EXPECT_TRUE(channel.IsNull());
    // The test never releases this handle: the channel's end does it, and the instance is released
    // by the Step that follows.
    EXPECT_TRUE(m_Clip.handle.IsNull());
    Step();
    EXPECT_EQ(m_Sounds->LoadedCount(), 0);
}

// Bytes that do not open: a clear error and no sound, whatever the cut or the flipped bits.
TEST_F(SoundLayerTest, TruncatedAndFlippedResourcesGiveAnErrorOrASoundNeverACrash)
{
    const std::vector<unsigned char> good = SoundTestResources()["beep"];
    // A fixed seed makes the rounds the same in each run, so a failing round can be repeated.
    uint32_t seed = 7;
    for (int round = 0; round < 60; ++round)
    {
        std::vector<unsigned char> bytes = good;
        seed = seed * 1664525u + 1013904223u;
        // Even rounds cut the bytes to a length from 0 to one less than the full size, so an empty
        // resource is possible. Odd rounds flip bits 0 to 5, one each, so no flip undoes another
        // even when two hit the same byte.
        if (round % 2 == 0)
            bytes.resize(seed % bytes.size());
        else
            for (int flip = 0; flip < 6; ++flip)
                bytes[(seed >> flip) % bytes.size()] ^= static_cast<unsigned char>(1u << (flip % 8));
        SoundTestResources()["fuzz"] = bytes;
        LogRecorder log;
        // A new instance is forced because each round stores its bytes under the same name; a
        // shared one would hide them.
        SoundHandle handle = m_Sounds->GetHandle(Resource("fuzz"), -1, AudioKit::kModeCreateSample, 0, &m_Clip, true);
        if (handle.IsNull())
            EXPECT_EQ(log.CountStartingWith("Error: Cannot create FMOD::Sound instance for resource fuzz, ("), 1);
        else
            handle.CreateChannel(false);
        // A damaged sound that did open is also carried through a frame, with its channel started,
        // before the next round.
        Step();
    }
}

using SoundLayerDeathTest = SoundLayerTest;

void CopyLogToStandardError(const LogEntry& entry, LogType, bool)
{
    // Copying the message into a string ensures the terminating null that the %s format needs.
    std::fprintf(stderr, "%s\n", std::string(entry.message).c_str());
}

// GoogleTest runs suites whose names end in DeathTest before the others, which keeps the fork away
// from threads that other tests may have started.
TEST_F(SoundLayerDeathTest, TheSoundLayerStopsTheProcessWhenCalledOffTheMainThread)
{
    // The log prints to standard output; the dying child copies its entries to standard error for the check.
    EXPECT_EXIT(
        {
            GetEngineCallbacks().logEntry.Register(&CopyLogToStandardError);
            std::thread other([] { SoundManager::Get(); });
            other.join();
        },
        ::testing::KilledBySignal(SIGABRT), "Function SoundManager \\*GetSoundManager\\(\\) may only be called from main thread!");
}
}  // namespace
