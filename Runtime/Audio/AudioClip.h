// AudioClip: the sound asset. It keeps the facts of its audio (frequency, channels, length, load type, compression
// format) and a StreamedResource naming the encoded bytes in the bundle's resource file, and owns the kit sound made
// from them once audio has started.
#pragma once
#include <cstdint>
#include <memory>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundClipOwner.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Utilities/StreamedResource.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class AudioDownload;
class AudioClip;

// How a clip made at run time asks for its samples; the audio bindings install the managed clip's reader and
// position callbacks. read fills `count` floats (interleaved frames) and answers how many it gave, or -1 when it
// failed (the callback raised): what it did not give is played as silence. setPosition moves the reader to a frame.
// Both run on the kit's side (the creating thread for a sound read whole, the mixing thread for a stream) with the
// kit's lock held, which is what keeps a clip that goes meanwhile from being read after it went.
struct UserClipReader
{
    int64_t (*read)(AudioClip& clip, float* samples, uint32_t count) = nullptr;
    void (*setPosition)(AudioClip& clip, int32_t position) = nullptr;
};
void SetUserClipReader(const UserClipReader& reader);

enum AudioClipLoadType : int32_t
{
    kDecompressOnLoad = 0,
    kCompressedInMemory = 1,
    kStreaming = 2
};

// Reads a resource's bytes; the player installs one that resolves paths in its data folder. The default reads
// the named file as it is. False (logged by the reader) when the range is not there.
using AudioResourceReader = bool (*)(const StreamedResource& resource, dynamic_array<uint8_t>& bytes);
void SetAudioResourceReader(AudioResourceReader reader);
bool ReadAudioResourceFromFile(const StreamedResource& resource, dynamic_array<uint8_t>& bytes);
// Through the installed reader.
bool ReadAudioResource(const StreamedResource& resource, dynamic_array<uint8_t>& bytes);

class AudioClip : public NamedObject, public SoundClipOwner
{
    VELMO_NATIVE_CLASS(AudioClip)
public:
    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    ~AudioClip() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    // A clip that preloads its resource makes its sound right after it was read (possibly on the loading thread);
    // the sound joins the sound layer at the main thread's PostLoad of a read object (mode bit 2). Other PostLoads
    // of a preloading clip open its sound again.
    void PostLoadThreaded() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    // On the main thread, before the object may be freed on another: the sound layer lets go of the clip.
    void ReleaseBeforeDestroy() override;

    // The kit mode of the stored settings: 0x32 or 0x52 by format, the non-blocking bit when loading in the
    // background, and the load type's bit after the short-stream and many-channel rules.
    AudioKit::Mode ComputeSoundMode() const;

    // Asks the sound manager for the clip's sound (the resource's, or the bytes given with SetEncodedData); false,
    // logged, when audio is not started or the bytes do not open. A sound loading in the background counts: its
    // channels wait for it. A clip that does not preload is listed as modified, so leaving play mode unloads it.
    bool EnsureSound();
    void ReleaseSound();
    // Lets the sound go through the sound layer (it releases what is no longer loading); a sound still loading is
    // warned about. A clip that preloads is listed as modified, so leaving play mode loads it again. True.
    bool DropSound();
    // Releases the sound and makes it again; false when none could be made.
    bool ReopenSound();
    // A sound made after reading that has not joined the sound layer yet.
    bool HasPendingSound() const { return m_PendingInstance != nullptr; }
    // A user clip's queued bytes (its stream record, made by the first QueueAudioData): the producer appends, the
    // kit's reader takes exactly size bytes from the front or, when fewer are queued, nothing.
    void QueueAudioData(const void* data, size_t size);
    bool GetQueuedAudioData(void* out, size_t size);
    size_t GetQueuedAudioDataSize() const;
    // A clip made at run time: these facts and a sound fed by the installed reader, a stream read as it plays or a
    // sample read whole now (the name is the sound's). False, logged, for a length, channel count or frequency out
    // of range, or when the sound could not be made (audio not started, say).
    bool CreateUserSound(int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream);
    bool IsUserCreated() const;
    // The managed object that reads a user clip's samples (a weak handle the clip frees) and the domain the kit's
    // threads attach to for it; 0 and null until the bindings set them.
    void SetUserReaderObject(uint32_t weakHandle, void* domain);
    uint32_t GetUserReaderHandle() const;
    // A read of this clip failed or fell short already (and was logged): a reader's exceptions need not be again.
    bool UserReadFailureLogged() const;
    void* GetUserReaderDomain() const;
    // The kit's PCM callbacks of a user clip, finding it through the sound's user data: the read (22 without a
    // clip) fills the kit's bytes from the installed reader, silence where it gave nothing, and logs the first
    // failure of each clip; the position call (20 without a clip) moves the reader.
    static AudioKit::Result ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, uint32_t bytes);
    static AudioKit::Result ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int subsound, uint32_t position, AudioKit::TimeUnit unit);
    // Feeds the clip from a download that may still be arriving: the audio type is `type`, else the URL's. False
    // (logged) without a type, or when a tracker type is asked to stream. The clip keeps the download and makes its
    // sound at once when it can: a streamed download from what has arrived, a whole one only once it is done (until
    // then, and after a sound that failed, playing the clip tries again).
    bool BindStream(AudioDownload* download, const char* url, bool stream, bool compressed, int type);
    // The kit's file callbacks over a clip's download (the kit's file threads call them). 37 without their first
    // argument; open answers 54 while nothing has arrived, read 54 at a position past what has arrived and 22 when it
    // gave fewer bytes than asked, seek 20 past what has arrived or past the announced size.
    static AudioKit::Result DownloadFileOpen(const void* name, uint32_t* fileSize, void** handle, void** userData);
    static AudioKit::Result DownloadFileClose(void* handle, void* userData);
    static AudioKit::Result DownloadFileRead(void* handle, void* buffer, uint32_t size, uint32_t* read, void* userData);
    static AudioKit::Result DownloadFileSeek(void* handle, uint32_t position, void* userData);
    // The kit sound once loaded, else null.
    AudioKit::Sound* GetKitSound();
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    // A new channel on the clip's sound in the group, paused or not; it waits for the kit while the sound loads.
    // Null (logged) when none can be had.
    SoundChannel CreateChannel(AudioKit::ChannelGroup* group, bool paused);
    bool GetLoadInBackground() const { return m_LoadInBackground; }
    void SetLoadInBackground(bool background) { m_LoadInBackground = background; }

    int GetSoundOwnerInstanceID() const override { return GetInstanceID(); }
    int32_t GetSoundCompressionFormat() const override { return m_CompressionFormat; }
    float GetSoundLengthSeconds() const override { return m_Length; }
    int32_t GetSoundFrequency() const override { return m_Frequency; }
    SoundHandle& GetOwnerSoundHandle() override { return m_Sound; }
    bool GetSoundPreloadAudioData() const override { return m_PreloadAudioData; }
    // A persistent clip is read again from its stored form, which opens its sound again; any other keeps its state.
    void ReloadStoredSound() override;
    void UnloadSoundData() override { DropSound(); }

    // Bytes held by the clip itself (clips made at run time, tests); they win over the resource.
    void SetEncodedData(const void* data, size_t size);

    // The stored facts of an asset clip; a clip fed at run time (with a stream record) answers its sound's.
    float GetLengthSeconds() const;
    int32_t GetFrequency() const;
    uint32_t GetSampleFrameCount() const;
    int32_t GetChannelCount() const { return m_Channels; }
    int32_t GetLoadType() const { return m_LoadType; }
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    const StreamedResource& GetResource() const { return m_Resource; }

    // The stored facts (the content builder sets them from the sound it wrote).
    void SetFacts(int32_t frequency, int32_t channels, int32_t bitsPerSample, float length);
    void SetLoadType(int32_t loadType) { m_LoadType = loadType; }
    void SetPreloadAudioData(bool preload) { m_PreloadAudioData = preload; }
    void SetResource(const StreamedResource& resource) { m_Resource = resource; }
    void SetCompressionFormat(int32_t format) { m_CompressionFormat = format; }
    bool IsLegacy3D() const { return m_Legacy3D; }

private:
    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    bool m_Ambisonic = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = kDecompressOnLoad;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    dynamic_array<uint8_t> m_EncodedData;
    SoundHandle m_Sound;
    SoundHandle::Instance* m_PendingInstance = nullptr;
    uint32_t m_PendingGeneration = 0;
    struct StreamRecord;
    std::unique_ptr<StreamRecord> m_Stream;
    void LeaveSoundLayer();
    bool IsFedByDownload() const;
    // A user clip's sound through the sound manager, or null (logged).
    SoundHandle MakeUserSound();
    // The clip whose kit sound this is, through the instance's tagged user data; null for any other sound.
    static AudioClip* ClipOfKitSound(AudioKit::Sound* sound);
    // The download's sound, or null (the download not done and not streamed, or its bytes do not open).
    SoundHandle MakeDownloadSound();
    void ReleaseDownload();
    // A sound made after reading and never joined goes: with its kit sound while that kit runs, else the record alone.
    void DropPendingSound();
};

// The audio type a URL names by the characters after its last '.' (none when a '/' follows it): "ogg" 14, "mp2"
// and "mp3" 13, "wav" 20, "it" 10, "xm" 21, "s3m" 17, "mod" 12, anything else 0. Case-insensitive.
int AudioTypeFromUrl(const char* url);
// The URL names a type the kit plays: known by AudioTypeFromUrl and not MPEG (13), which has no decoder here.
bool IsUrlFormatSupported(const char* url);
