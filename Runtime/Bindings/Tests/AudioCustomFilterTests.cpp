// Script audio filters heard through the kit's mixer, stepped by hand: the test assembly's "OnAudioFilterRead"
// classes (Managed/BindingsTests/AudioFilterScripts.json) on a listener's or a source's game object, a 440 Hz clip
// played into them, and the mix compared sample by sample with the clip through the pan law.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Managed/BindingsTests/AudioFilterProbe.h"
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptSampleBuffers.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr uint32_t kBlock = 1024;
// A centred mono channel's gain on each side.
constexpr float kCentreGain = 0.70710678f;

float Clip440(uint32_t frame)
{
    return 0.8f * std::sin(6.283185307179586f * 440.0f * static_cast<float>(frame) / static_cast<float>(kRate));
}

class AudioCustomFilterTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        audio = Make<AudioManager>();
        audio->RestoreDefaults();
        SetGameManagerInSlot(kAudioManagerSlot, audio);
        ASSERT_TRUE(audio->InitializeAudio(AudioKit::OutputType::kNoSound));
        ASSERT_NE(GetAudioInterface(), nullptr);
        AudioFilterProbe().clear();
        std::vector<float> wave(kRate);
        for (uint32_t i = 0; i < wave.size(); ++i)
            wave[i] = Clip440(i);
        clip = Make<AudioClip>();
        std::vector<unsigned char> wav = AudioKit::EncodeWav(wave.data(), static_cast<uint32_t>(wave.size()), 1, kRate,
                                                             AudioKit::WavSampleFormat::kFloat32);
        clip->SetEncodedData(wav.data(), wav.size());
        clip->SetFacts(kRate, 1, 32, 1.0f);
        made.push_back(clip->GetInstanceID());
    }
    void TearDown() override
    {
        ScriptBehaviourTest::TearDown();
        SetGameManagerInSlot(kAudioManagerSlot, nullptr);
        DeleteObjectNow(audio);
    }

    // An active game object (transform only).
    GameObject* ActiveNode(const char* name)
    {
        GameObject* go = Node(name);
        go->Activate();
        return go;
    }
    ZiviDozavadod* AddFilter(GameObject& go, const char* className)
    {
        // The test assembly is in the program but not in the scripting manager's list: found by its image.
        const AssemblyRecord* assembly = EmbedApiFindAssembly(EmbedApiDomainGet(), "BindingsTests");
        ScriptingClassPtr klass =
            assembly != nullptr ? ScriptingClassFromName(EmbedApiAssemblyGetImage(assembly), "BindingsTests", className) : nullptr;
        EXPECT_NE(klass, nullptr) << className;
        return static_cast<ZiviDozavadod*>(AddComponents(go, ZiviDozavadod::GetTypeRecordStatic(), klass, nullptr));
    }
    template<class T>
    T* AddNative(GameObject& go)
    {
        return static_cast<T*>(AddComponents(go, T::GetTypeRecordStatic(), nullptr, nullptr));
    }
    // The clip playing from frame 0 of the next mix, on a looping source of its own game object.
    AudioSource* PlayClip(GameObject& go)
    {
        AudioSource* source = AddNative<AudioSource>(go);
        source->SetClip(clip);
        source->SetLoop(true);
        source->Play(0.0);
        return source;
    }
    std::vector<float> Mix(uint32_t frames) { return MixAndStep(*audio, frames); }
    // Every frame of the mix against shape(clip sample through the pan law), from frame `first` of the clip.
    static void ExpectMix(const std::vector<float>& mix, uint32_t first, const std::function<float(float)>& shape)
    {
        for (uint32_t frame = 0; frame < mix.size() / 2; ++frame)
        {
            const float expected = shape(Clip440(first + frame) * kCentreGain);
            ASSERT_NEAR(mix[2 * frame], expected, 1e-5f) << "frame " << frame;
            ASSERT_NEAR(mix[2 * frame + 1], expected, 1e-5f) << "frame " << frame;
        }
    }
    int UnitsOn(AudioKit::ChannelGroup* group) const
    {
        int count = -1;
        group->getNumDSPs(&count);
        return count;
    }
    // A clipless source playing the offset filter of its own game object.
    struct FilterSpeaker
    {
        ZiviDozavadod* filter;
        AudioSource* source;
    };
    FilterSpeaker PlayOffsetFilterAlone()
    {
        GameObject* speaker = ActiveNode("speaker");
        ZiviDozavadod* filter = AddFilter(*speaker, "OffsetFilter");
        AudioSource* source = AddNative<AudioSource>(*speaker);
        source->Play(0.0);
        return FilterSpeaker{filter, source};
    }
    int ChannelsPlaying() const
    {
        int channels = -1;
        audio->GetKitSystem()->getChannelsPlaying(&channels);
        return channels;
    }
    size_t CallsOf(const Object& object) const
    {
        size_t count = 0;
        for (const AudioFilterCall& call : AudioFilterProbe())
            count += call.instanceID == object.GetInstanceID() ? 1 : 0;
        return count;
    }

    AudioManager* audio = nullptr;
    AudioClip* clip = nullptr;
};

const auto kUnchanged = [](float x) { return x; };
const auto kHalved = [](float x) { return 0.5f * x; };

// The case: a 440 Hz clip through a listener whose game object carries a halving filter is heard at half
// amplitude, sample for sample; the filter gets each 1024-frame block as 2048 interleaved stereo floats.
TEST_F(AudioCustomFilterTest, AListenersHalvingFilterHalvesTheMixedClip)
{
    GameObject* ear = ActiveNode("ear");
    ZiviDozavadod* halving = AddFilter(*ear, "HalvingFilter");
    AddNative<AudioListener>(*ear);
    EXPECT_EQ(UnitsOn(audio->GetChannelGroupFXIgnoreVolume()), 1);
    PlayClip(*ActiveNode("speaker"));

    ExpectMix(Mix(2 * kBlock), 0, kHalved);
    ASSERT_EQ(AudioFilterProbe().size(), 2u);
    for (const AudioFilterCall& call : AudioFilterProbe())
    {
        EXPECT_EQ(call.instanceID, halving->GetInstanceID());
        EXPECT_EQ(call.samples, static_cast<int32_t>(2 * kBlock));
        EXPECT_EQ(call.channels, 2);
    }
}

// A filter that raises is logged with its behaviour and the block passes unchanged, though the method had zeroed
// the array before it raised; the next block is filtered (and fails) again.
TEST_F(AudioCustomFilterTest, AFilterThatRaisesIsLoggedAndPassesItsInputOn)
{
    GameObject* ear = ActiveNode("ear");
    ZiviDozavadod* raising = AddFilter(*ear, "RaisingFilter");
    AddNative<AudioListener>(*ear);
    PlayClip(*ActiveNode("speaker"));

    CapturedLog log;
    ExpectMix(Mix(2 * kBlock), 0, kUnchanged);
    EXPECT_EQ(CallsOf(*raising), 2u);
    size_t raised = 0;
    for (const CapturedLog::Entry& entry : log.entries)
        if (entry.message.find("filter failed") != std::string::npos)
        {
            ++raised;
            EXPECT_EQ(entry.instanceID, raising->GetInstanceID());
        }
    EXPECT_EQ(raised, 2u);
}

// A disabled behaviour's filter is bypassed (never called, the mix as without it); enabled again it filters.
TEST_F(AudioCustomFilterTest, ADisabledBehavioursFilterIsBypassedUntilItIsEnabledAgain)
{
    GameObject* ear = ActiveNode("ear");
    ZiviDozavadod* halving = AddFilter(*ear, "HalvingFilter");
    AddNative<AudioListener>(*ear);
    PlayClip(*ActiveNode("speaker"));

    halving->SetEnabled(false);
    bool bypassed = false;
    ASSERT_NE(halving->GetAudioFilterDSP(false), nullptr);
    halving->GetAudioFilterDSP(false)->getBypass(&bypassed);
    EXPECT_TRUE(bypassed);
    ExpectMix(Mix(kBlock), 0, kUnchanged);
    EXPECT_EQ(CallsOf(*halving), 0u);

    halving->SetEnabled(true);
    ExpectMix(Mix(kBlock), kBlock, kHalved);
    EXPECT_EQ(CallsOf(*halving), 1u);
}

// Destroying the behaviour releases its unit: the group holds no unit, nothing calls the method again and the mix is
// the clip's own.
TEST_F(AudioCustomFilterTest, ADestroyedBehavioursFilterIsNeverCalledAgain)
{
    GameObject* ear = ActiveNode("ear");
    ZiviDozavadod* halving = AddFilter(*ear, "HalvingFilter");
    AddNative<AudioListener>(*ear);
    PlayClip(*ActiveNode("speaker"));
    ExpectMix(Mix(kBlock), 0, kHalved);
    const int32_t id = halving->GetInstanceID();

    DestroyObjectChecked(halving, false);
    ASSERT_EQ(PPtrBase::Resolve(id), nullptr);
    EXPECT_EQ(UnitsOn(audio->GetChannelGroupFXIgnoreVolume()), 0);
    AudioFilterProbe().clear();
    ExpectMix(Mix(2 * kBlock), kBlock, kUnchanged);
    EXPECT_TRUE(AudioFilterProbe().empty());
}

// Filters run in the order of their components, the first hearing the mix first: halving then offset gives
// x / 2 + 0.125, offset then halving (x + 0.125) / 2.
TEST_F(AudioCustomFilterTest, TwoFiltersRunInComponentOrder)
{
    const struct
    {
        const char* first;
        const char* second;
        std::function<float(float)> shape;
    } cases[] = {{"HalvingFilter", "OffsetFilter", [](float x) { return 0.5f * x + 0.125f; }},
                 {"OffsetFilter", "HalvingFilter", [](float x) { return 0.5f * (x + 0.125f); }}};
    uint32_t frame = 0;
    PlayClip(*ActiveNode("speaker"));
    for (const auto& c : cases)
    {
        GameObject* ear = ActiveNode("ear");
        ZiviDozavadod* first = AddFilter(*ear, c.first);
        ZiviDozavadod* second = AddFilter(*ear, c.second);
        AddNative<AudioListener>(*ear);
        AudioFilterProbe().clear();
        ExpectMix(Mix(kBlock), frame, c.shape);
        frame += kBlock;
        ASSERT_EQ(AudioFilterProbe().size(), 2u) << c.first;
        EXPECT_EQ(AudioFilterProbe()[0].instanceID, first->GetInstanceID()) << c.first;
        EXPECT_EQ(AudioFilterProbe()[1].instanceID, second->GetInstanceID()) << c.first;
        DestroyGameObjectHierarchy(*ear);
        EXPECT_EQ(UnitsOn(audio->GetChannelGroupFXIgnoreVolume()), 0) << c.first;
    }
}

// A filter added to the listener's game object while it plays joins the listener's group at once.
TEST_F(AudioCustomFilterTest, AFilterAddedToAPlayingListenerIsAppliedAtOnce)
{
    GameObject* ear = ActiveNode("ear");
    AddNative<AudioListener>(*ear);
    PlayClip(*ActiveNode("speaker"));
    ExpectMix(Mix(kBlock), 0, kUnchanged);

    AddFilter(*ear, "HalvingFilter");
    EXPECT_EQ(UnitsOn(audio->GetChannelGroupFXIgnoreVolume()), 1);
    ExpectMix(Mix(kBlock), kBlock, kHalved);
}

// A source's own game object's filter processes that source alone, on its wet group; a listener on the same game
// object leaves it with the source; destroyed, the source plays on without it.
TEST_F(AudioCustomFilterTest, ASourcesFilterStaysWithTheSourceAndOnlyHearsIt)
{
    GameObject* speaker = ActiveNode("speaker");
    ZiviDozavadod* halving = AddFilter(*speaker, "HalvingFilter");
    AudioSource* source = PlayClip(*speaker);
    ASSERT_NE(halving->GetAudioCustomFilter(), nullptr);
    EXPECT_EQ(halving->GetAudioCustomFilter()->GetSource(), source);
    AddNative<AudioListener>(*speaker);
    EXPECT_EQ(UnitsOn(audio->GetChannelGroupFXIgnoreVolume()), 0);
    EXPECT_EQ(halving->GetAudioCustomFilter()->GetListener(), nullptr);
    ExpectMix(Mix(kBlock), 0, kHalved);
    EXPECT_EQ(CallsOf(*halving), 1u);

    // A second, unfiltered source, started now, is heard whole beside it.
    PlayClip(*ActiveNode("plain"));
    const std::vector<float> both = Mix(kBlock);
    for (uint32_t frame = 0; frame < kBlock; ++frame)
        ASSERT_NEAR(both[2 * frame], kCentreGain * (0.5f * Clip440(kBlock + frame) + Clip440(frame)), 1e-5f) << frame;

    // Without its filter the source plays on, whole.
    DestroyObjectChecked(halving, false);
    EXPECT_EQ(source->IsPlaying(), true);
    const std::vector<float> whole = Mix(kBlock);
    for (uint32_t frame = 0; frame < kBlock; ++frame)
        ASSERT_NEAR(whole[2 * frame], kCentreGain * (Clip440(2 * kBlock + frame) + Clip440(kBlock + frame)), 1e-5f) << frame;
}

// The offset filter on a clipless source's game object generates: on silence it gives 0.125 in every sample.
constexpr float kOffset = 0.125f;

void ExpectConstant(const std::vector<float>& mix, float value)
{
    for (size_t i = 0; i < mix.size(); ++i)
        ASSERT_NEAR(mix[i], value, 1e-5f) << "sample " << i;
}

// A source without a clip plays its game object's first filter as its sound: the filter's samples reach the mix
// through the source's volume (stereo pan law at the centre: both sides whole), one call a block; pause silences it
// and holds the calls, and it plays on where it was.
TEST_F(AudioCustomFilterTest, ACliplessSourcePlaysItsFilterThroughItsVolumeAndPause)
{
    const auto [offset, source] = PlayOffsetFilterAlone();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->PlaysFilterUnit(offset->GetAudioFilterDSP(false)));
    EXPECT_EQ(offset->GetAudioCustomFilter()->GetSource(), source);
    ExpectConstant(Mix(2 * kBlock), kOffset);
    ASSERT_EQ(CallsOf(*offset), 2u);
    EXPECT_EQ(AudioFilterProbe()[0].samples, static_cast<int32_t>(2 * kBlock));

    source->SetVolume(0.5f);
    ExpectConstant(Mix(kBlock), 0.5f * kOffset);
    source->Pause();
    ExpectConstant(Mix(kBlock), 0.0f);
    EXPECT_EQ(CallsOf(*offset), 3u);
    source->UnPause();
    ExpectConstant(Mix(kBlock), 0.5f * kOffset);
    EXPECT_EQ(CallsOf(*offset), 4u);
}

// Stop silences it and frees the filter; playing again (and again, which restarts) plays it on one channel.
TEST_F(AudioCustomFilterTest, AClipLessSourceStopsAndPlaysItsFilterAgain)
{
    const auto [offset, source] = PlayOffsetFilterAlone();
    ExpectConstant(Mix(kBlock), kOffset);
    source->Stop(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(offset->GetAudioCustomFilter()->GetSource(), nullptr);
    AudioFilterProbe().clear();
    ExpectConstant(Mix(kBlock), 0.0f);
    EXPECT_TRUE(AudioFilterProbe().empty());

    source->Play(0.0);
    source->Play(0.0);
    ExpectConstant(Mix(kBlock), kOffset);
    EXPECT_EQ(CallsOf(*offset), 1u);
    EXPECT_EQ(ChannelsPlaying(), 1);
}

// Destroying the filter's behaviour while the source plays it stops the source: silence, and no call after.
TEST_F(AudioCustomFilterTest, AClipLessSourceStopsWhenItsFilterIsDestroyed)
{
    const auto [offset, source] = PlayOffsetFilterAlone();
    ExpectConstant(Mix(kBlock), kOffset);

    DestroyObjectChecked(offset, false);
    EXPECT_FALSE(source->IsPlaying());
    AudioFilterProbe().clear();
    ExpectConstant(Mix(2 * kBlock), 0.0f);
    EXPECT_TRUE(AudioFilterProbe().empty());
    EXPECT_EQ(ChannelsPlaying(), 0);
    // Played again there is nothing to play, and nothing is said.
    CapturedLog log;
    source->Play(0.0);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.entries.empty());
}

// What a clipless source says when it cannot play a filter, and that it then plays nothing.
TEST_F(AudioCustomFilterTest, AClipLessSourceThatCannotPlayAFilterSaysWhy)
{
    const struct
    {
        const char* name;
        bool filter;
        bool listener;
        bool anonymousUnit;
        const char* warning;
    } cases[] = {
        {"bare", false, false, false, nullptr},
        {"heard", true, true, false, "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
                                      "instantiated separately, the custom script DSP filter components may only be used by either the "
                                      "AudioSource or AudioListener at a time. In this case it was attached to the AudioListener first, so it "
                                      "remains connected to this."},
        {"anonymous", true, false, true, "Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (anonymous)."},
    };
    for (const auto& c : cases)
    {
        GameObject* speaker = ActiveNode(c.name);
        ZiviDozavadod* halving = c.filter ? AddFilter(*speaker, "HalvingFilter") : nullptr;
        if (c.listener)
            AddNative<AudioListener>(*speaker);
        if (c.anonymousUnit)
        {
            ASSERT_EQ(halving->GetAudioFilterDSP(true)->setUserData(nullptr), AudioKit::kOk);
        }
        AudioSource* source = AddNative<AudioSource>(*speaker);
        CapturedLog log;
        source->Play(0.0);
        EXPECT_FALSE(source->IsPlaying()) << c.name;
        std::vector<std::string> warnings;
        for (const CapturedLog::Entry& entry : log.entries)
            warnings.push_back(entry.message);
        if (c.warning == nullptr)
            EXPECT_TRUE(warnings.empty()) << c.name;
        else
            EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << c.name;
        EXPECT_EQ(ChannelsPlaying(), 0) << c.name;
        DestroyGameObjectHierarchy(*speaker);
    }
}

// With every voice taken the filter is not played: the warning, no channel, the filter free for the next play.
TEST_F(AudioCustomFilterTest, AClipLessSourceWithoutAFreeVoiceWarnsAndPlaysNothing)
{
    audio->ShutdownAudio();
    audio->Settings().virtualVoiceCount = 1;
    ASSERT_TRUE(audio->InitializeAudio(AudioKit::OutputType::kNoSound));
    AudioSource* clipSource = PlayClip(*ActiveNode("clip"));
    GameObject* speaker = ActiveNode("speaker");
    ZiviDozavadod* offset = AddFilter(*speaker, "OffsetFilter");
    AudioSource* source = AddNative<AudioSource>(*speaker);
    CapturedLog log;
    source->Play(0.0);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "Ran out of virtual channels. Sound will not be played.");
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(offset->GetAudioCustomFilter()->GetSource(), nullptr);

    clipSource->Stop(true);
    source->Play(0.0);
    EXPECT_TRUE(source->IsPlaying());
    ExpectConstant(Mix(kBlock), kOffset);
}

// A restart of the kit releases the filter's unit with the old kit and gives the listener a new one on the new kit.
TEST_F(AudioCustomFilterTest, AListenersFilterComesBackAfterTheKitRestarts)
{
    GameObject* ear = ActiveNode("ear");
    ZiviDozavadod* halving = AddFilter(*ear, "HalvingFilter");
    AddNative<AudioListener>(*ear);
    AudioKit::DSP* before = halving->GetAudioFilterDSP(false);
    ASSERT_NE(before, nullptr);

    audio->ShutdownAudio();
    EXPECT_EQ(halving->GetAudioFilterDSP(false), nullptr);
    ASSERT_TRUE(audio->InitializeAudio(AudioKit::OutputType::kNoSound));
    EXPECT_EQ(UnitsOn(audio->GetChannelGroupFXIgnoreVolume()), 1);
    PlayClip(*ActiveNode("speaker"));
    ExpectMix(Mix(kBlock), 0, kHalved);
    EXPECT_EQ(CallsOf(*halving), 1u);
}

// Without a started kit no unit is made and a behaviour with the method plays no part.
TEST_F(AudioCustomFilterTest, WithoutAudioNoFilterUnitIsMade)
{
    audio->ShutdownAudio();
    GameObject* ear = ActiveNode("ear");
    ZiviDozavadod* halving = AddFilter(*ear, "HalvingFilter");
    AddNative<AudioListener>(*ear);
    EXPECT_EQ(halving->GetAudioFilterDSP(true), nullptr);
}

// The shared arrays: a reader asking for 4096 floats gets the shared one; 1000 gets a fresh array holding the shared
// one's first 1000 values; the filter array is one block of the kit's stereo mix.
TEST_F(AudioCustomFilterTest, TheSharedSampleArraysAreGivenForTheirLengthAndCopiedForOthers)
{
    ScriptSampleBuffers* buffers = audio->GetScriptSampleBuffers();
    ASSERT_NE(buffers, nullptr);
    EXPECT_EQ(buffers->FilterLength(), static_cast<int32_t>(2 * kBlock));
    std::lock_guard<std::recursive_mutex> guard(buffers->PCMReaderLock());
    ScriptingArrayPtr shared = buffers->GetPCMReaderArray(4096);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(ScriptingArrayLength(shared), 4096);
    EXPECT_EQ(buffers->GetPCMReaderArray(4096), shared);
    float* values = static_cast<float*>(ScriptingArrayElementAddress(shared, 0, sizeof(float)));
    for (int i = 0; i < 4096; ++i)
        values[i] = static_cast<float>(i);
    ScriptingArrayPtr fresh = buffers->GetPCMReaderArray(1000);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, shared);
    EXPECT_EQ(ScriptingArrayLength(fresh), 1000);
    const float* copied = static_cast<const float*>(ScriptingArrayElementAddress(fresh, 0, sizeof(float)));
    EXPECT_EQ(copied[0], 0.0f);
    EXPECT_EQ(copied[999], 999.0f);
}
}  // namespace
