// Clips fed by a download that keeps arriving: the kit's file callbacks over the growing buffer, binding (types,
// refusals), whole and streamed downloads, and cut or bit-flipped bytes giving a logged error and a clip without
// a sound.
#include <random>
#include <string>
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/Tests/AudioModuleTestSupport.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
using AudioKit::Result;

// A download buffer the test holds one count of, released at the end of the test.
struct HeldDownload
{
    explicit HeldDownload(uint32_t expected) : buffer(AudioDownloadBuffer::Create(expected)) {}
    ~HeldDownload() { buffer->Release(); }
    HeldDownload(const HeldDownload&) = delete;
    HeldDownload& operator=(const HeldDownload&) = delete;
    void Append(const std::vector<unsigned char>& bytes, size_t from, size_t count) { ASSERT_TRUE(buffer->Append(bytes.data() + from, count)); }
    AudioDownloadBuffer* buffer;
};

bool Logged(const std::vector<CapturedLogEntry>& entries, const std::string& text)
{
    for (const CapturedLogEntry& entry : entries)
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

class AudioClipDownloadTest : public AudioModuleTest
{
protected:
    AudioClip* FromStream(AudioDownload* download, const char* url, bool stream)
    {
        AudioClip* clip = Audio().CreateClipFromStream(download, url, false, stream, false);
        if (clip != nullptr)
            m_Objects.push_back(clip);
        return clip;
    }
    static std::vector<unsigned char> Wav(float seconds)
    {
        const std::vector<float> tone = SineFrames(440.0f, 48000, seconds, 0.5f);
        return AudioKit::EncodeWav(tone.data(), static_cast<uint32_t>(tone.size()), 1, 48000, AudioKit::WavSampleFormat::kPcm16);
    }
};

// The file callbacks over a buffer that keeps growing: every answer the kit may get, in the order it asks.
TEST_F(AudioClipDownloadTest, FileCallbacksFollowWhatHasArrived)
{
    HeldDownload download(100);
    uint32_t size = 0;
    void* handle = nullptr;
    void* user = nullptr;
    EXPECT_EQ(AudioClip::DownloadFileOpen(nullptr, &size, &handle, &user), 37);
    EXPECT_EQ(AudioClip::DownloadFileOpen(download.buffer, &size, &handle, &user), AudioKit::kErrNotReady);
    EXPECT_EQ(user, nullptr);

    std::vector<unsigned char> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i);
    download.Append(bytes, 0, 40);
    ASSERT_EQ(AudioClip::DownloadFileOpen(download.buffer, &size, &handle, &user), AudioKit::kOk);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(handle, download.buffer);
    ASSERT_NE(user, nullptr);

    unsigned char out[64] = {};
    uint32_t read = 99;
    EXPECT_EQ(AudioClip::DownloadFileRead(nullptr, out, 16, &read, user), 37);
    EXPECT_EQ(AudioClip::DownloadFileSeek(nullptr, 0, user), 37);
    EXPECT_EQ(AudioClip::DownloadFileClose(nullptr, user), 37);

    EXPECT_EQ(AudioClip::DownloadFileRead(handle, out, 16, &read, user), AudioKit::kOk);
    EXPECT_EQ(read, 16u);
    EXPECT_EQ(out[15], 15);
    // Fewer bytes than asked: what there is, and the end-of-file answer.
    EXPECT_EQ(AudioClip::DownloadFileRead(handle, out, 64, &read, user), 22);
    EXPECT_EQ(read, 24u);
    EXPECT_EQ(out[0], 16);
    EXPECT_EQ(out[23], 39);

    // Seeks: within what arrived, past it, past the announced size.
    EXPECT_EQ(AudioClip::DownloadFileSeek(handle, 41, user), 20);
    EXPECT_EQ(AudioClip::DownloadFileSeek(handle, 40, user), AudioKit::kOk);
    download.Append(bytes, 40, 60);
    ASSERT_TRUE(download.buffer->Append(bytes.data(), 10));  // more than announced
    EXPECT_EQ(AudioClip::DownloadFileSeek(handle, 101, user), 20);
    EXPECT_EQ(AudioClip::DownloadFileSeek(handle, 100, user), AudioKit::kOk);
    EXPECT_EQ(AudioClip::DownloadFileSeek(handle, 60, user), AudioKit::kOk);
    EXPECT_EQ(AudioClip::DownloadFileRead(handle, out, 8, &read, user), AudioKit::kOk);
    EXPECT_EQ(out[0], 60);
    EXPECT_EQ(AudioClip::DownloadFileClose(handle, user), AudioKit::kOk);
}

// A download of the caller's that counts its holders and can start over (a retried request).
class RestartingDownload final : public AudioDownload
{
public:
    explicit RestartingDownload(std::vector<unsigned char> bytes) : m_Bytes(std::move(bytes)), m_Received(static_cast<uint32_t>(m_Bytes.size())) {}
    ~RestartingDownload() override = default;
    void Restart(uint32_t received) { m_Received = received; }
    void Retain() override { ++m_Count; }
    void Release() override { --m_Count; }
    bool IsDone() const override { return true; }
    int Count() const { return m_Count; }
    void Lock() override {}
    void Unlock() override {}
    uint32_t GetExpectedSize() const override { return static_cast<uint32_t>(m_Bytes.size()); }
    const uint8_t* GetData() const override { return m_Bytes.data(); }
    uint32_t GetReceivedBytes() const override { return m_Received; }

private:
    std::vector<unsigned char> m_Bytes;
    uint32_t m_Received;
    int m_Count = 0;
};

// What it has received drops below where a reader stood: a read there waits (not ready) and copies nothing until
// the bytes are back.
TEST_F(AudioClipDownloadTest, AReadPastWhatArrivedIsNotReady)
{
    RestartingDownload download(std::vector<unsigned char>(64, 7));
    uint32_t size = 0;
    void* handle = nullptr;
    void* user = nullptr;
    ASSERT_EQ(AudioClip::DownloadFileOpen(&download, &size, &handle, &user), AudioKit::kOk);
    ASSERT_EQ(AudioClip::DownloadFileSeek(handle, 48, user), AudioKit::kOk);
    download.Restart(10);
    unsigned char out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t read = 5;
    EXPECT_EQ(AudioClip::DownloadFileRead(handle, out, 8, &read, user), AudioKit::kErrNotReady);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(out[0], 1);
    download.Restart(64);
    EXPECT_EQ(AudioClip::DownloadFileRead(handle, out, 8, &read, user), AudioKit::kOk);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(AudioClip::DownloadFileClose(handle, user), AudioKit::kOk);

    // The kit opening such a file in the middle of its restart makes no sound and answers not ready.
    AudioKit::System* kit = m_Manager->GetKitSystem();
    AudioKit::CreateSoundInfo info;
    info.fileOpen = &AudioClip::DownloadFileOpen;
    info.fileClose = &AudioClip::DownloadFileClose;
    info.fileRead = &AudioClip::DownloadFileRead;
    info.fileSeek = &AudioClip::DownloadFileSeek;
    info.decodeBufferSize = 16;
    download.Restart(0);
    AudioKit::Sound* sound = nullptr;
    EXPECT_EQ(kit->createSound(&download, 0, AudioKit::kModeCreateSample, &info, &sound), AudioKit::kErrNotReady);
    EXPECT_EQ(sound, nullptr);
}

// Binding: the type from the URL or refusals, each with its text; a refused clip is not made.
TEST_F(AudioClipDownloadTest, BindingNeedsAKnownTypeAndNoStreamedTracker)
{
    HeldDownload download(0);
    struct Case
    {
        const char* url;
        bool stream;
        const char* text;
    };
    const Case cases[] = {
        {"http://host/song.flac", false, "Unable to determine the audio type from the URL (http://host/song.flac) . Please specify the type."},
        {"http://host/a.ogg?v=1", true, "Unable to determine the audio type from the URL (http://host/a.ogg?v=1) . Please specify the type."},
        {"http://host/tune.it", true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
        {"http://host/tune.XM", true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(FromStream(download.buffer, c.url, c.stream), nullptr) << c.url;
        EXPECT_TRUE(Logged(log.Take(), c.text)) << c.url;
    }
    // Not streamed, a tracker type binds (and waits for the whole file).
    AudioClip* tracker = FromStream(download.buffer, "http://host/tune.mod", false);
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(tracker->GetSoundHandle().IsNull());
    // Neither a movie nor a missing download makes a clip.
    LogCapture log;
    EXPECT_EQ(Audio().CreateClipFromStream(download.buffer, "http://host/a.wav", true, false, false), nullptr);
    EXPECT_EQ(Audio().CreateClipFromStream(nullptr, "http://host/a.wav", false, false, false), nullptr);
    EXPECT_EQ(log.Take().size(), 2u);
}

// A whole download makes no sound until it is done, then plays what arrived: its length and frequency are the
// sound's, not the clip's stored facts.
TEST_F(AudioClipDownloadTest, AWholeDownloadWaitsUntilDone)
{
    const std::vector<unsigned char> wav = Wav(0.25f);
    HeldDownload download(static_cast<uint32_t>(wav.size()));
    download.Append(wav, 0, wav.size() / 2);
    LogCapture log;
    AudioClip* clip = FromStream(download.buffer, "http://host/tone.wav", false);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->GetSoundHandle().IsNull());
    EXPECT_TRUE(clip->CreateChannel(nullptr, false).IsNull());
    // Waiting is no failure: the kit was never asked to open half a file.
    EXPECT_TRUE(log.Take().empty());
    download.Append(wav, wav.size() / 2, wav.size() - wav.size() / 2);
    download.buffer->Finish();
    // Playing it now opens it.
    SoundChannel channel = clip->CreateChannel(m_Manager->GetChannelGroupFXIgnoreVolume(), false);
    ASSERT_FALSE(channel.IsNull());
    EXPECT_EQ(clip->GetFrequency(), 48000);
    EXPECT_EQ(clip->GetSampleFrameCount(), 12000u);
    EXPECT_NEAR(clip->GetLengthSeconds(), 0.25f, 0.002f);
    EXPECT_GT(Peak(Mix(2048), 0), 0.2f);
}

// A streamed download opens from what has arrived; one with nothing yet tries again when played.
TEST_F(AudioClipDownloadTest, AStreamedDownloadOpensFromWhatArrived)
{
    const std::vector<float> tone = SineFrames(440.0f, 48000, 0.5f, 0.5f);
    const std::vector<unsigned char> ogg = AudioKit::EncodeOggVorbis(tone.data(), static_cast<uint32_t>(tone.size()), 1, 48000, 0.4f);
    HeldDownload download(static_cast<uint32_t>(ogg.size()));
    LogCapture log;
    AudioClip* clip = FromStream(download.buffer, "http://host/tone.ogg", true);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->GetSoundHandle().IsNull());
    EXPECT_TRUE(Logged(log.Take(), "Error: Cannot create FMOD::Sound instance for resource http://host/tone.ogg"));
    EXPECT_EQ(m_Manager->GetLastErrorResult(), AudioKit::kErrNotReady);
    download.Append(ogg, 0, ogg.size());
    SoundChannel channel = clip->CreateChannel(m_Manager->GetChannelGroupFXIgnoreVolume(), false);
    ASSERT_FALSE(channel.IsNull());
    ASSERT_NE(clip->GetKitSound(), nullptr);
    EXPECT_TRUE(clip->GetKitSound()->Streamed());
    EXPECT_EQ(clip->GetSampleFrameCount(), 24000u);
    EXPECT_GT(Peak(Mix(4096), 0), 0.2f);
}

// The clip keeps its own count of the download while it lives, and lets it go when it goes; a second bind lets the
// first download go.
TEST_F(AudioClipDownloadTest, TheClipHoldsTheDownload)
{
    RestartingDownload first(Wav(0.1f));
    RestartingDownload second(Wav(0.1f));
    AudioClip* clip = FromStream(&first, "http://host/tone.wav", false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(first.Count(), 1);
    EXPECT_FALSE(clip->CreateChannel(nullptr, false).IsNull());
    ASSERT_TRUE(clip->BindStream(&second, "http://host/tone.wav", false, false, 0));
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.Count(), 1);
    EXPECT_TRUE(clip->ReopenSound());
    m_Objects.pop_back();
    DeleteObjectNow(clip);
    EXPECT_EQ(second.Count(), 0);
}

// Bytes arriving in pieces, the clip played after each: a whole download stays silent and unlogged until done; a
// streamed one is refused (logged) while its bytes do not open yet, and plays all of its frames once they do.
TEST_F(AudioClipDownloadTest, DownloadsArrivingInPieces)
{
    const std::vector<float> tone = SineFrames(440.0f, 48000, 0.3f, 0.5f);
    const std::vector<unsigned char> wav = Wav(0.3f);
    const std::vector<unsigned char> ogg = AudioKit::EncodeOggVorbis(tone.data(), static_cast<uint32_t>(tone.size()), 1, 48000, 0.4f);
    std::mt19937 random(7);
    for (const bool stream : {false, true})
    {
        const std::vector<unsigned char>& bytes = stream ? ogg : wav;
        HeldDownload download(static_cast<uint32_t>(bytes.size()));
        AudioClip* clip = FromStream(download.buffer, stream ? "http://host/p.ogg" : "http://host/p.wav", stream);
        ASSERT_NE(clip, nullptr);
        size_t arrived = 0;
        while (arrived < bytes.size())
        {
            const size_t piece = std::min(bytes.size() - arrived, std::uniform_int_distribution<size_t>(1, bytes.size() / 5)(random));
            download.Append(bytes, arrived, piece);
            arrived += piece;
            if (arrived == bytes.size())
                download.buffer->Finish();
            LogCapture log;
            SoundChannel channel = clip->CreateChannel(m_Manager->GetChannelGroupFXIgnoreVolume(), false);
            const std::vector<CapturedLogEntry> entries = log.Take();
            if (arrived < bytes.size())
            {
                EXPECT_TRUE(channel.IsNull()) << arrived;
                EXPECT_EQ(entries.empty(), !stream) << arrived;
            }
            if (!channel.IsNull())
                break;
        }
        EXPECT_EQ(arrived, bytes.size());
        EXPECT_FALSE(clip->GetSoundHandle().IsNull());
        EXPECT_EQ(clip->GetSampleFrameCount(), 14400u);
    }
}

// Cut and bit-flipped downloads, whole or streamed: a sound, or a logged error and a clip that plays nothing.
TEST_F(AudioClipDownloadTest, CutAndFlippedDownloadsNeverCrash)
{
    const std::vector<float> tone = SineFrames(330.0f, 48000, 0.2f, 0.5f);
    const std::vector<unsigned char> wav = Wav(0.2f);
    const std::vector<unsigned char> ogg = AudioKit::EncodeOggVorbis(tone.data(), static_cast<uint32_t>(tone.size()), 1, 48000, 0.4f);
    std::mt19937 random(101);
    struct Source
    {
        const std::vector<unsigned char>* bytes;
        const char* url;
        bool stream;
    };
    const Source sources[] = {{&wav, "http://host/f.wav", false}, {&wav, "http://host/f.wav", true}, {&ogg, "http://host/f.ogg", false},
                              {&ogg, "http://host/f.ogg", true}};
    int failed = 0;
    for (const Source& source : sources)
        for (int round = 0; round < 40; ++round)
        {
            std::vector<unsigned char> bytes = *source.bytes;
            if (round % 2 == 0)
                bytes.resize(std::uniform_int_distribution<size_t>(1, bytes.size() - 1)(random));
            else
                for (int flip = 0; flip < 1 + round / 8; ++flip)
                {
                    // Flips near the start reach the headers, where a sound is most likely refused.
                    const size_t span = round < 20 ? std::min<size_t>(bytes.size(), 96) : bytes.size();
                    bytes[std::uniform_int_distribution<size_t>(0, span - 1)(random)] ^= static_cast<unsigned char>(1u << (random() % 8));
                }
            HeldDownload download(static_cast<uint32_t>(source.bytes->size()));
            download.Append(bytes, 0, bytes.size());
            download.buffer->Finish();
            LogCapture log;
            AudioClip* clip = FromStream(download.buffer, source.url, source.stream);
            ASSERT_NE(clip, nullptr);
            SoundChannel channel = clip->CreateChannel(m_Manager->GetChannelGroupFXIgnoreVolume(), false);
            if (clip->GetSoundHandle().IsNull())
            {
                ++failed;
                EXPECT_TRUE(channel.IsNull());
                EXPECT_TRUE(Logged(log.Take(), std::string("Error: Cannot create FMOD::Sound instance for resource ") + source.url));
            }
            Mix(1024);
            channel = SoundChannel();
            m_Objects.pop_back();
            DeleteObjectNow(clip);
        }
    // Cuts of a WAV before its data all fail, so some of these must have been refused.
    EXPECT_GT(failed, 0);
}
}  // namespace
