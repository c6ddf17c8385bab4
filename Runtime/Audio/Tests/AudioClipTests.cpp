#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
using AudioClipTest = AudioTest;

TEST_F(AudioClipTest, ComputesTheKitModeFromTheStoredSettings)
{
    struct Case
    {
        float length;
        int32_t channels;
        int32_t loadType;
        int32_t format;
        AudioKit::Mode expected;
    };
    const Case cases[] = {
        {0.3f, 2, kStreaming, 0, 0x52 | 0x200},          // a short stream is kept compressed in memory
        {0.6f, 2, kStreaming, 0, 0x52 | 0x80},
        {2.0f, 6, kCompressedInMemory, 1, 0x52 | 0x80},  // many compressed channels stream
        {2.0f, 6, kCompressedInMemory, 0, 0x52 | 0x200},
        {2.0f, 1, kDecompressOnLoad, 4, 0x32 | 0x100},   // hardware formats
        {2.0f, 1, 7, 0, 0x52},                           // an unknown load type adds nothing
    };
    AudioClip* clip = NewClip(std::vector<float>(10, 0.0f), 48000);
    for (const Case& c : cases)
    {
        clip->SetFacts(48000, c.channels, 16, c.length);
        clip->SetLoadType(c.loadType);
        clip->SetCompressionFormat(c.format);
        EXPECT_EQ(clip->ComputeSoundMode(), c.expected) << c.length << " " << c.channels << " " << c.loadType;
    }
}

TEST(AudioTypeFromUrl, ComparesTheWholeTailAfterTheLastDot)
{
    struct Case
    {
        const char* url;
        int type;
    };
    const Case cases[] = {{"http://host/song.MP3", 13}, {"a.xm", 21}, {"a.flac", 0}, {"a.ogg?v=1", 0}, {"a.ogg", 14}, {"dir.wav/file", 0},
                          {"noextension", 0},          {"x.Wav", 20}, {"x.it", 10},  {"x.s3m", 17},    {"x.mod", 12}, {"x.mp2", 13}};
    for (const Case& c : cases)
        EXPECT_EQ(AudioTypeFromUrl(c.url), c.type) << c.url;
}

TEST_F(AudioClipTest, BadBytesGiveTheSoundErrorAndNoSound)
{
    AudioClip* clip = NewClip(std::vector<float>(10, 0.0f), 48000, "noise");
    const char garbage[] = "RIFF....WAVEfmt garbage that is no sound";
    clip->SetEncodedData(garbage, sizeof(garbage));
    LogRecorder log;
    EXPECT_FALSE(clip->EnsureSound());
    EXPECT_TRUE(clip->CreateChannel(nullptr, false).IsNull());
    EXPECT_EQ(log.CountStartingWith("Error: Cannot create FMOD::Sound instance for resource noise, ("), 2);
}

TEST_F(AudioClipTest, ReadsItsSoundFromTheResourceRangeAndRefusesRangesOutsideTheFile)
{
    std::vector<float> sine = SineFrames(220.0f, 22050, 0.1f);
    std::vector<unsigned char> wav = AudioKit::EncodeWav(sine.data(), static_cast<uint32_t>(sine.size()), 1, 22050, AudioKit::WavSampleFormat::kPcm16);
    std::string path = ::testing::TempDir() + "audio-clip-resource-" + std::to_string(getpid()) + ".resource";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite("PAD!", 1, 4, file);
    std::fwrite(wav.data(), 1, wav.size(), file);
    std::fclose(file);
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(clip);
    StreamedResource resource;
    resource.m_Source = path.c_str();
    resource.m_Offset = 4;
    resource.m_Size = wav.size();
    clip->SetResource(resource);
    EXPECT_TRUE(clip->EnsureSound());
    uint32_t frames = 0;
    clip->GetKitSound()->getLength(&frames, AudioKit::kTimeUnitPcm);
    EXPECT_EQ(frames, sine.size());

    LogRecorder log;
    const uint64_t bad[][2] = {{5, wav.size()}, {~0ull - 2, 8}, {0, 0}, {4, ~0ull}};
    for (const auto& range : bad)
    {
        clip->ReleaseSound();
        resource.m_Offset = range[0];
        resource.m_Size = range[1];
        clip->SetResource(resource);
        EXPECT_FALSE(clip->EnsureSound()) << range[0] << " " << range[1];
    }
    EXPECT_EQ(log.CountStartingWith("Error: Cannot create FMOD::Sound instance for resource"), 4);
    std::remove(path.c_str());
}

// A preloading clip makes its sound right after reading, on the loading thread, and the sound joins the sound layer
// at the PostLoad of a read object (mode bit 2); another PostLoad opens it again. Clips that stream or do not preload
// wait for their first play.
TEST_F(AudioClipTest, PreloadsAreMadeOnTheLoadingThreadAndJoinedAtPostLoad)
{
    std::vector<float> sine = SineFrames(220.0f, 22050, 0.1f);
    std::vector<unsigned char> wav = AudioKit::EncodeWav(sine.data(), static_cast<uint32_t>(sine.size()), 1, 22050, AudioKit::WavSampleFormat::kPcm16);
    std::string path = ::testing::TempDir() + "audio-clip-preload.resource";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(wav.data(), 1, wav.size(), file);
    std::fclose(file);
    StreamedResource resource;
    resource.m_Source = path.c_str();
    resource.m_Size = wav.size();
    struct Case
    {
        bool preload;
        int32_t loadType;
        bool pending;
    };
    const Case cases[] = {{true, 0, true}, {true, 1, true}, {false, 0, false}, {true, 2, false}};
    for (const Case& c : cases)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(clip);
        clip->SetResource(resource);
        clip->SetFacts(22050, 1, 16, 0.1f);
        clip->SetPreloadAudioData(c.preload);
        clip->SetLoadType(c.loadType);
        std::thread loading([clip] { clip->PostLoadThreaded(); });
        loading.join();
        EXPECT_EQ(clip->HasPendingSound(), c.pending) << c.loadType << c.preload;
        EXPECT_EQ(clip->GetKitSound(), nullptr) << c.loadType << c.preload;
        clip->PostLoad(3);
        EXPECT_FALSE(clip->HasPendingSound());
        EXPECT_EQ(clip->GetKitSound() != nullptr, c.pending) << c.loadType << c.preload;
        if (c.pending && clip->GetKitSound() != nullptr)
        {
            uint32_t frames = 0;
            clip->GetKitSound()->getLength(&frames, AudioKit::kTimeUnitPcm);
            EXPECT_EQ(frames, sine.size());
        }
    }

    // A PostLoad of another kind opens the sound again; one of a kit restarted since the read drops the old sound.
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(clip);
    clip->SetResource(resource);
    clip->PostLoad(4);
    EXPECT_NE(clip->GetKitSound(), nullptr);
    clip->ReleaseSound();
    clip->PostLoadThreaded();
    ASSERT_TRUE(clip->HasPendingSound());
    m_Manager->ResetAudioSystem();
    clip->ReleaseSound();
    clip->PostLoad(3);
    EXPECT_FALSE(clip->HasPendingSound());
    EXPECT_EQ(clip->GetKitSound(), nullptr);
    // A clip that goes before its PostLoad takes its sound with it.
    clip->PostLoadThreaded();
    EXPECT_TRUE(clip->HasPendingSound());

    // Bytes that cannot be read give the sound error and no sound.
    LogRecorder log;
    AudioClip* missing = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(missing);
    StreamedResource gone = resource;
    gone.m_Source = (path + ".missing").c_str();
    missing->SetResource(gone);
    missing->PostLoadThreaded();
    EXPECT_FALSE(missing->HasPendingSound());
    EXPECT_EQ(log.CountStartingWith("Error: Cannot create FMOD::Sound instance for resource"), 1);
    std::remove(path.c_str());
}

// A clip of load type 2 over Ogg bytes streams: its kit sound keeps the bytes encoded, and a source playing it mixes
// what the same bytes decoded whole give. A clip under half a second, or of another load type, decodes whole.
TEST_F(AudioClipTest, AStreamingOggClipStreamsAndPlaysAsDecoded)
{
    std::vector<float> sine = SineFrames(330.0f, 48000, 1.0f, 0.5f);
    std::vector<unsigned char> ogg = AudioKit::EncodeOggVorbis(sine.data(), static_cast<uint32_t>(sine.size()), 1, 48000, 0.5f);
    ASSERT_FALSE(ogg.empty());
    struct Case
    {
        int32_t loadType;
        float length;
        bool streams;
    };
    std::vector<float> mixes[2];
    for (const Case& c : {Case{kStreaming, 1.0f, true}, Case{kDecompressOnLoad, 1.0f, false}, Case{kStreaming, 0.4f, false}})
    {
        AudioClip* clip = NewClip(sine, 48000, "music");
        clip->SetEncodedData(ogg.data(), ogg.size());
        clip->SetFacts(48000, 1, 16, c.length);
        clip->SetLoadType(c.loadType);
        ASSERT_TRUE(clip->EnsureSound());
        EXPECT_EQ(clip->GetKitSound()->Streamed(), c.streams) << c.loadType << " " << c.length;
        if (c.length < 0.5f)
            continue;
        AudioSource* source = NewSource(clip);
        source->Play(0.0);
        mixes[c.streams ? 0 : 1] = Mix(24000);
        source->Stop(true);
    }
    ASSERT_EQ(mixes[0].size(), mixes[1].size());
    for (size_t i = 0; i < mixes[0].size(); ++i)
        ASSERT_NEAR(mixes[0][i], mixes[1][i], 2e-5f) << i;
    EXPECT_NEAR(Peak(mixes[0], 0), 0.5f * 0.7071f, 0.02f);
}

TEST_F(AudioClipTest, RoundTripsItsStoredFormAndSurvivesCorruptCopies)
{
    AudioClip* clip = NewClip(std::vector<float>(10, 0.0f), 48000, "click");
    clip->SetFacts(44100, 1, 16, 0.25f);
    clip->SetLoadType(kCompressedInMemory);
    StreamedResource resource;
    resource.m_Source = "sharedassets0.resource";
    resource.m_Offset = 128;
    resource.m_Size = 2048;
    clip->SetResource(resource);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(*clip, writer, 0), 0);
    }
    AudioClip* read = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(read);
    {
        MemoryCacheReader reader(bytes);
        ReadObjectFromCache(*read, reader, 0, bytes.size(), 0, kMemBaseObject);
    }
    EXPECT_EQ(read->GetName(), "click");
    EXPECT_EQ(read->GetFrequency(), 44100);
    EXPECT_EQ(read->GetChannelCount(), 1);
    EXPECT_EQ(read->GetLengthSeconds(), 0.25f);
    EXPECT_EQ(read->GetLoadType(), kCompressedInMemory);
    EXPECT_EQ(read->GetResource(), resource);

    FuzzReads(
        *clip, *read, 62,
        [&] {
            EXPECT_GE(read->GetLengthSeconds(), 0.0f);
            EXPECT_GE(read->GetFrequency(), 0);
            // A corrupt resource never loads garbage: it is refused or decodes.
            read->ReleaseSound();
            read->EnsureSound();
        },
        0);
}
}  // namespace

namespace
{
// The kit's reader takes whole requests: with too little queued it gets nothing and the queue keeps every byte.
TEST_F(AudioTest, QueuedAudioDataIsTakenOnlyInWholeRequests)
{
    std::vector<float> ones(480, 1.0f);
    AudioClip* clip = NewClip(ones, 48000);
    uint8_t out[128] = {};
    {
        LogRecorder log;
        EXPECT_FALSE(clip->GetQueuedAudioData(out, 16));
        EXPECT_EQ(log.Count("Trying to call bool AudioClip::GetQueuedAudioData(void **, unsigned int) on non-legacy AudioClip!"), 1);
    }
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    clip->QueueAudioData(bytes.data(), bytes.size());
    EXPECT_FALSE(clip->GetQueuedAudioData(out, 128));
    EXPECT_EQ(clip->GetQueuedAudioDataSize(), 100u);
    ASSERT_TRUE(clip->GetQueuedAudioData(out, 64));
    EXPECT_EQ(out[63], 63);
    EXPECT_EQ(clip->GetQueuedAudioDataSize(), 36u);
    ASSERT_TRUE(clip->GetQueuedAudioData(out, 36));
    EXPECT_EQ(out[0], 64);
    EXPECT_EQ(clip->GetQueuedAudioDataSize(), 0u);
}

// Dropping a loaded sound says nothing; one still loading is warned about.
TEST_F(AudioTest, DroppingASoundStillLoadingIsWarned)
{
    std::vector<float> ones(480, 1.0f);
    AudioClip* clip = NewClip(ones, 48000);
    ASSERT_TRUE(clip->EnsureSound());
    Mix(256);
    {
        LogRecorder log;
        EXPECT_TRUE(clip->DropSound());
        EXPECT_EQ(log.CountStartingWith("Dynamically unloading a sound"), 0);
    }
    EXPECT_TRUE(clip->GetSoundHandle().IsNull());
    m_Manager->GetKitSystem()->setNonBlockingUpdates(3);
    clip->SetLoadInBackground(true);
    ASSERT_TRUE(clip->EnsureSound());
    ASSERT_FALSE(clip->GetSoundHandle().IsNull());
    ASSERT_NE(clip->GetSoundHandle()->GetLoadState(), SoundHandle::kLoadStateLoaded);
    {
        LogRecorder log;
        EXPECT_TRUE(clip->DropSound());
        EXPECT_EQ(log.CountStartingWith("Dynamically unloading a sound that hasn't finished loading yet."), 1);
    }
    // The loading sound is let go once its open ends: the frame steps finish it and nothing is left behind.
    Mix(256);
    Mix(256);
    Mix(256);
    m_Manager->GetKitSystem()->setNonBlockingUpdates(1);
}
}  // namespace

namespace
{
// Run-time loads and unloads are undone on leaving play mode: a clip loaded on demand is unloaded again, and a
// clip that preloads (not stored in a file here, so it keeps its state) leaves the list.
TEST_F(AudioTest, LeavingPlayModeUndoesRunTimeLoadsAndUnloads)
{
    SoundManager* sounds = SoundManager::Get();
    ASSERT_NE(sounds, nullptr);
    AudioClip* onDemand = NewClip(std::vector<float>(480, 0.5f), 48000);
    onDemand->SetPreloadAudioData(false);
    ASSERT_TRUE(onDemand->EnsureSound());
    EXPECT_TRUE(sounds->IsModifiedClip(*onDemand));
    AudioClip* preloading = NewClip(std::vector<float>(480, 0.5f), 48000);
    ASSERT_TRUE(preloading->EnsureSound());
    EXPECT_FALSE(sounds->IsModifiedClip(*preloading));
    EXPECT_TRUE(preloading->DropSound());
    EXPECT_TRUE(sounds->IsModifiedClip(*preloading));
    GetEngineCallbacks().exitPlayMode.Invoke();
    EXPECT_TRUE(onDemand->GetSoundHandle().IsNull());
    EXPECT_EQ(sounds->ModifiedClipCount(), 0);
}
}  // namespace
