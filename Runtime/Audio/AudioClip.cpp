/*
 * Turns a clip's stored facts and bytes into a kit sound and hands channels of it to players. The
 * sound comes from one of four sources: a resource range on disk, bytes the clip owns, a download
 * that may still be arriving, or a reader callback that produces samples. Loading runs in two
 * phases: a threaded step builds a pending instance, and the main-thread step integrates it if the
 * kit has not restarted in between. EnsureSound opens whatever is missing on demand, so most paths
 * may leave the clip without a sound. The static callbacks at the end serve the kit while it
 * reads.
 */
#include "Runtime/Audio/AudioClip.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <mutex>
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Platform/AudioKit/AudioKitDecoder.h"
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AudioClip, 83, &ProduceNativeObject<AudioClip>, nullptr, nullptr, nullptr)

namespace
{
// Never null after SetAudioResourceReader, which puts the file reader back when given null;
// ReadAudioResource therefore calls it unchecked.
AudioResourceReader s_ResourceReader = &ReadAudioResourceFromFile;
// No clip's encoded sound is larger than this; a bigger stored size is corrupt.
constexpr uint64_t kMaxResourceBytes = 256ull * 1024ull * 1024ull;

// Streams play one channel per instance (a second play opens the stream again); other sounds are shared by every
// clip of the same resource.
uint32_t HandleFlagsFor(AudioKit::Mode mode)
{
    return (mode & AudioKit::kModeCreateStream) != 0 ? SoundHandle::kFlagOneChannelPerInstance : SoundHandle::kFlagShareable;
}

// Compared with m_PendingGeneration to tell whether a pending sound still belongs to the running
// kit. Without a manager the answer is 0.
uint32_t CurrentKitGeneration()
{
    const AudioManager* manager = GetAudioManagerIfExists();
    return manager != nullptr ? manager->GetKitGeneration() : 0;
}
}  // namespace

void SetAudioResourceReader(AudioResourceReader reader)
{
    s_ResourceReader = reader != nullptr ? reader : &ReadAudioResourceFromFile;
}

bool ReadAudioResource(const StreamedResource& resource, dynamic_array<uint8_t>& bytes)
{
    return s_ResourceReader(resource, bytes);
}

// On any failure the result is false and `bytes` is empty, so a caller never sees part of a sound.
bool ReadAudioResourceFromFile(const StreamedResource& resource, dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
    // Checked before anything is allocated, so a corrupt size cannot ask for a huge buffer below.
    if (resource.m_Size == 0 || resource.m_Size > kMaxResourceBytes)
    {
        VELMO_LOG_ERROR_FORMAT("The audio resource in %s has an impossible size (%llu bytes).", resource.m_Source.c_str(),
                               static_cast<unsigned long long>(resource.m_Size));
        return false;
    }
    // Through the file-system root: the resource file may live in the player data archive.
    FileAccessor file;
    if (!file.OpenPath(ResolveAbsolutePath(resource.m_Source).c_str(), kFileOpenRead))
    {
        VELMO_LOG_ERROR_FORMAT("The audio resource file %s cannot be opened.", resource.m_Source.c_str());
        return false;
    }
    bool read = false;
    // The range must lie inside the file; offset + size is checked without overflowing.
    const uint64_t length = file.GetSize();
    // With a file of 1000 bytes, offset 900 and size 200 fail because 200 > 1000 - 900. The first
    // test has to stay first: it keeps the subtraction from wrapping below zero.
    if (resource.m_Offset <= length && resource.m_Size <= length - resource.m_Offset)
    {
        bytes.resize_uninitialized(static_cast<size_t>(resource.m_Size));
        uint64_t got = 0;
        // A read that succeeds but delivers fewer bytes counts as a failure too, since the buffer
        // was not initialized and its tail would be garbage.
        read = file.ReadAt(resource.m_Offset, bytes.size(), bytes.data(), &got) && got == bytes.size();
    }
    file.Close();
    if (!read)
    {
        bytes.clear();
        VELMO_LOG_ERROR_FORMAT("The audio resource %s (offset %llu, %llu bytes) lies outside its file.", resource.m_Source.c_str(),
                               static_cast<unsigned long long>(resource.m_Offset), static_cast<unsigned long long>(resource.m_Size));
    }
    return read;
}

// A clip fed at run time: bytes queued by a producer on any thread, taken by the kit's reader; or a download.
struct AudioClip::StreamRecord
{
    // The kit's sound type number: set from the URL or the caller for a download, and to the raw
    // type for a user-created clip.
    int soundType = 0;
    mutable std::mutex lock;
    // Guarded by `lock`, as the producer and the consumer may be on different threads.
    dynamic_array<uint8_t> queued{kMemAudioData};
    AudioDownload* download = nullptr;  // retained
    // Set when a download is bound and not cleared when it is released, so a clip that once had a
    // download no longer counts as user-created.
    bool fed = false;
    int loadCounter = 3;
    bool downloadStream = false;
    bool compressed = false;
    core::string url{"", kMemAudio};
    // A clip made at run time: its length in frames, streamed or read whole, the managed object that reads it
    // (weak, freed with the record) and the domain the kit's threads attach to.
    bool userCreated = false;
    // Sample frames, not samples: the channel count is multiplied in when the byte length is
    // computed.
    uint32_t userFrames = 0;
    bool userStream = true;
    uint32_t readerHandle = 0;
    void* readerDomain = nullptr;
    // Set by the first failed or short read, which alone is logged: a failing reader fails on every block.
    std::atomic<bool> readFailureLogged{false};
    ~StreamRecord()
    {
        if (readerHandle != 0)
            EmbedApiGcHandleFree(readerHandle);
    }
};

namespace
{
// One pair of callbacks serves every user-created clip; the clip is passed as an argument so the
// callback can find its own reader object.
UserClipReader s_UserClipReader;

// What the kit's open hands to the other download callbacks.
struct DownloadFile
{
    // Not retained here: the clip's StreamRecord holds the reference. Each open gets its own
    // record, so two opens of one download keep separate positions.
    AudioDownload* download;
    uint32_t position;
    uint32_t totalSize;
};
// The download callbacks' answer to a missing first argument.
constexpr AudioKit::Result kDownloadNoArgument = AudioKit::kErrUnsupported;
// One bit per type number: XM is 21, and 1 << 21 = 0x200000 is set in the mask, while OGG is 14,
// and 1 << 14 = 0x4000 is not.
constexpr uint32_t kTrackerTypeMask = 0x221400u;  // IT 10, MOD 12, S3M 17, XM 21
}  // namespace

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_EncodedData(kMemAudioData) {}

AudioClip::~AudioClip()
{
    // Unloaded objects are freed on the deletion thread after ReleaseBeforeDestroy already let go on the main one.
    if (CurrentThreadIsMainThread())
        LeaveSoundLayer();
    // The download's count is its own to keep across threads.
    ReleaseDownload();
}

void AudioClip::ReleaseBeforeDestroy()
{
    LeaveSoundLayer();
    NamedObject::ReleaseBeforeDestroy();
}

// Reached from both ReleaseBeforeDestroy and the main-thread destructor, so each step must
// tolerate having run before. The sound goes ahead of the download because its file callbacks read
// the download through a pointer they do not retain.
void AudioClip::LeaveSoundLayer()
{
    DropPendingSound();
    ReleaseSound();
    ReleaseDownload();
    if (SoundManager* sounds = SoundManager::Get())
        sounds->ForgetClip(this);
}

// The order of the fields and the places of the Align calls are the stored layout: moving, adding
// or removing one changes how already saved clips are read.
template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_LoadType", m_LoadType);
    TransferField(transfer, "m_Channels", m_Channels);
    TransferField(transfer, "m_Frequency", m_Frequency);
    TransferField(transfer, "m_BitsPerSample", m_BitsPerSample);
    TransferField(transfer, "m_Length", m_Length);
    TransferField(transfer, "m_IsTrackerFormat", m_IsTrackerFormat);
    TransferField(transfer, "m_Ambisonic", m_Ambisonic);
    transfer.Align();
    TransferField(transfer, "m_SubsoundIndex", m_SubsoundIndex);
    TransferField(transfer, "m_PreloadAudioData", m_PreloadAudioData);
    TransferField(transfer, "m_LoadInBackground", m_LoadInBackground);
    TransferField(transfer, "m_Legacy3D", m_Legacy3D);
    transfer.Align();
    TransferField(transfer, "m_Resource", m_Resource);
    TransferField(transfer, "m_CompressionFormat", m_CompressionFormat);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AudioClip)

void AudioClip::CheckConsistency()
{
    NamedObject::CheckConsistency();
    // Stored facts only describe the sound; a corrupt value must not reach a length or frame computation.
    if (m_Frequency < 0)
        m_Frequency = 0;
    if (m_Channels < 0)
        m_Channels = 0;
    // The finiteness test is needed besides the sign test: NaN compares false with everything, so
    // `m_Length < 0.0f` alone would let it through to the frame count conversion.
    if (!std::isfinite(m_Length) || m_Length < 0.0f)
        m_Length = 0.0f;
}

// First phase of loading. It skips clips that do not preload, clips stored as streaming and clips
// without a resource; those get their sound from EnsureSound when first needed. An instance
// already pending also ends it, because creating another would overwrite the only pointer to the
// first.
void AudioClip::PostLoadThreaded()
{
    NamedObject::PostLoadThreaded();
    // The sound layer's lists are the main thread's: here the kit sound is only made, from the resource's bytes.
    const AudioManager* manager = GetAudioManagerIfExists();
    SoundManager* sounds = SoundManager::GetForPreload();
    if (manager == nullptr || sounds == nullptr || manager->Settings().disableAudio || !m_PreloadAudioData || m_LoadType == kStreaming ||
        m_Resource.m_Source.empty() || m_PendingInstance != nullptr)
        return;
    dynamic_array<uint8_t> bytes(kMemAudioData);
    if (!ReadAudioResource(m_Resource, bytes))
    {
        VELMO_LOG_ERROR_FORMAT("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", m_Resource.m_Source.c_str(),
                               AudioKit::ErrorString(AudioKit::kErrFileNotFound));
        return;
    }
    // Remembered so that PostLoad and DropPendingSound can recognize a sound whose kit was
    // restarted after this point.
    m_PendingGeneration = manager->GetKitGeneration();
    sounds->CreateSoundInstance(&m_PendingInstance, m_Resource.m_Source.c_str(), bytes.data(), bytes.size(), ComputeSoundMode(), this, nullptr);
}

// Second phase. Bit 2 of `mode` marks a load that went through the threaded step, so a pending
// instance is integrated here; if there is none, nothing is opened yet. Without that bit the sound
// is opened directly, provided audio has started and the clip preloads and is not stored as
// streaming.
void AudioClip::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    SoundManager* sounds = SoundManager::Get();
    if ((mode & 2) != 0 && m_PendingInstance != nullptr)
    {
        // An instance from an earlier kit generation cannot be integrated. It is dropped, and
        // EnsureSound can open the sound afresh later.
        if (sounds == nullptr || m_PendingGeneration != CurrentKitGeneration())
            return DropPendingSound();
        SoundHandle::Instance* pending = m_PendingInstance;
        // Cleared before the handover: from here the sound layer has the instance, and a later
        // DropPendingSound must not destroy it as well.
        m_PendingInstance = nullptr;
        ReleaseSound();
        // The flags come from the mode the instance was really made with, which may differ from
        // what m_LoadType suggests because ComputeSoundMode can swap streaming and in-memory
        // loading.
        m_Sound = sounds->IntegrateFMODSound(pending, m_Resource, HandleFlagsFor(pending->m_Mode), m_SubsoundIndex,
                                             SoundHandle::kLoadStateLoadingContainer);
        return;
    }
    AudioManager* manager = GetAudioManagerIfExists();
    if ((mode & 2) == 0 && manager != nullptr && manager->IsAudioStarted() && m_PreloadAudioData && m_LoadType != kStreaming)
        ReopenSound();
}

void AudioClip::DropPendingSound()
{
    SoundHandle::Instance* pending = m_PendingInstance;
    if (pending == nullptr)
        return;
    m_PendingInstance = nullptr;
    // A sound of a kit that has since been restarted went with that kit: only its record is freed, never the sound.
    if (m_PendingGeneration != CurrentKitGeneration() || SoundManager::GetForPreload() == nullptr)
    {
        pending->m_FSB = nullptr;
        pending->m_Sound = nullptr;
    }
    SoundManager::DestroyInstance(pending);
}

// Drops the current sound first, since EnsureSound returns at once when one exists. The two
// functions call each other but cannot loop: this one calls EnsureSound only without a download,
// and EnsureSound comes back here only with one. False is also the normal answer while a whole
// download is incomplete.
bool AudioClip::ReopenSound()
{
    ReleaseSound();
    if (!IsFedByDownload())
        return EnsureSound();
    m_Sound = MakeDownloadSound();
    if (m_Sound.IsNull())
        return false;
    m_Stream->loadCounter = 0;
    return true;
}

// Derives the kit's open mode from the stored facts. HandleFlagsFor reads the stream bit of the
// result, so the choice made here also decides whether the sound can be shared between clips.
AudioKit::Mode AudioClip::ComputeSoundMode() const
{
    AudioKit::Mode mode = (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8) ? 0x32u : 0x52u;
    if (m_IsTrackerFormat)
    {
        mode |= 0x4000u;
        // A tracker clip never gets the non-blocking flag; asking for background loading only
        // produces this message, and the open blocks.
        if (m_LoadInBackground)
            VELMO_LOG_ERROR_OBJECT("At present background loading of tracked music files is not supported and will therefore block the system. "
                                   "Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.",
                                   GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= AudioKit::kModeNonBlocking;
    // Works on a copy, so the stored load type stays as it was. A six-channel clip set to
    // compressed in memory, with a nonzero compression format, becomes a stream. A stereo
    // streaming clip of 0.3 seconds becomes compressed in memory, as it is under half a second.
    int32_t loadType = m_LoadType;
    if (m_Channels >= 3 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    else if (m_Channels < 3 && loadType == kStreaming && m_Length < 0.5f)
        loadType = kCompressedInMemory;
    if (loadType == kStreaming)
        mode |= AudioKit::kModeCreateStream;
    else if (loadType == kCompressedInMemory)
        mode |= AudioKit::kModeCreateCompressedSample;
    else if (loadType == kDecompressOnLoad)
        mode |= AudioKit::kModeCreateSample;
    return mode;
}

void AudioClip::SetFacts(int32_t frequency, int32_t channels, int32_t bitsPerSample, float length)
{
    m_Frequency = frequency;
    m_Channels = channels;
    m_BitsPerSample = bitsPerSample;
    m_Length = length;
}

// The sound is released before the buffer changes because EnsureSound hands the sound layer a
// pointer to m_EncodedData. Null data empties the buffer, after which EnsureSound falls back to
// the resource.
void AudioClip::SetEncodedData(const void* data, size_t size)
{
    ReleaseSound();
    m_EncodedData.resize_uninitialized(data != nullptr ? size : 0);
    if (!m_EncodedData.empty())
        std::memcpy(m_EncodedData.data(), data, size);
}

AudioKit::Sound* AudioClip::GetKitSound()
{
    return m_Sound->GetSound();
}

// Makes sure a sound exists, trying the sources in a fixed order: the present sound, a bound
// download, a user reader, the clip's own bytes, then the resource. Returns false when the source
// gives no sound, and a later call tries again.
bool AudioClip::EnsureSound()
{
    if (!m_Sound.IsNull())
        return true;
    if (IsFedByDownload())
        return ReopenSound();
    if (IsUserCreated())
    {
        m_Sound = MakeUserSound();
        return !m_Sound.IsNull();
    }
    SoundManager* sounds = SoundManager::Get();
    if (sounds == nullptr)
        return false;
    const AudioKit::Mode mode = ComputeSoundMode();
    const uint32_t flags = HandleFlagsFor(mode);
    if (!m_EncodedData.empty())
    {
        // Bytes of the clip's own: named by the clip, never shared with another clip's.
        StreamedResource named;
        named.m_Source = GetName();
        // The shareable flag is removed because two clips may have the same name but different
        // bytes; sharing by name would play one clip's data for the other.
        m_Sound = sounds->GetHandle(named, -1, mode, flags & ~SoundHandle::kFlagShareable, this, true, &m_EncodedData);
    }
    else
        m_Sound = sounds->GetHandle(m_Resource, -1, mode, flags, this, false);
    // A clip that does not preload now has a sound, which departs from its stored setting.
    // DropSound registers the opposite case, a preloading clip that lost its sound.
    if (!m_Sound.IsNull() && !m_PreloadAudioData)
        sounds->RegisterModifiedClip(*this);
    return !m_Sound.IsNull();
}

// Only a persistent clip has a stored form to go back to; for others this does nothing.
void AudioClip::ReloadStoredSound()
{
    if (IsPersistent() && PersistentManagerInstance() != nullptr)
        PersistentManagerInstance()->ReloadObjectFromDisk(*this);
}

void AudioClip::ReleaseSound()
{
    m_Sound.Release();
}

// With audio disabled nothing is released and the call still reports success, so the return value
// does not tell whether a sound went away.
bool AudioClip::DropSound()
{
    if (const AudioManager* manager = GetAudioManagerIfExists(); manager != nullptr && manager->Settings().disableAudio)
        return true;
    const SoundHandle::LoadState state = m_Sound->GetLoadState();
    if (!m_Sound.IsNull() && state != SoundHandle::kLoadStateLoaded && state != SoundHandle::kLoadStateFailed)
        VELMO_LOG_WARNING_OBJECT("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be doing "
                                 "too many dynamic load/unload operations which will negatively affect performance.",
                                 GetInstanceID());
    // The last handle of a loading sound does not queue it: the sound layer lets it go once its open ends.
    ReleaseSound();
    if (m_PreloadAudioData)
        if (SoundManager* sounds = SoundManager::Get())
            sounds->RegisterModifiedClip(*this);
    return true;
}

// The record is made before the arguments are checked, so even a call with no data turns the clip
// into a fed one: GetQueuedAudioData then stops logging its error, and the length comes from the
// sound instead of the stored facts.
void AudioClip::QueueAudioData(const void* data, size_t size)
{
    if (m_Stream == nullptr)
        m_Stream = std::make_unique<StreamRecord>();
    if (data == nullptr || size == 0)
        return;
    std::lock_guard<std::mutex> guard(m_Stream->lock);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        m_Stream->queued.push_back(bytes[i]);
}

// All or nothing, first in, first out. With 100 bytes queued, a request for 160 returns false and
// leaves all 100; a request for 60 copies the oldest 60 and leaves 40 for the next call.
bool AudioClip::GetQueuedAudioData(void* out, size_t size)
{
    if (const AudioManager* manager = GetAudioManagerIfExists(); manager != nullptr && manager->Settings().disableAudio)
        return false;
    if (m_Stream == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("Trying to call bool AudioClip::GetQueuedAudioData(void **, unsigned int) on non-legacy AudioClip!", GetInstanceID());
        return false;
    }
    std::lock_guard<std::mutex> guard(m_Stream->lock);
    dynamic_array<uint8_t>& queued = m_Stream->queued;
    // Too little queued: the reader comes back later for the whole request, and nothing queued is lost.
    if (out == nullptr || queued.size() < size)
        return false;
    std::memcpy(out, queued.data(), size);
    queued.erase(queued.begin(), queued.begin() + size);
    return true;
}

size_t AudioClip::GetQueuedAudioDataSize() const
{
    if (m_Stream == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(m_Stream->lock);
    return m_Stream->queued.size();
}

// Opens the sound on demand. The caller gets an empty channel when no sound can be made, so the
// result has to be tested before use.
SoundChannel AudioClip::CreateChannel(AudioKit::ChannelGroup* group, bool paused)
{
    if (!EnsureSound())
        return SoundChannel();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (!channel.IsNull() && group != nullptr)
        channel->setChannelGroup(group);
    return channel;
}

// Clips without a stream record answer from the stored length even when no sound is open; the
// others ask the sound, whose milliseconds are converted, 2500 becoming 2.5 seconds.
float AudioClip::GetLengthSeconds() const
{
    if (m_Stream == nullptr)
        return m_Length;
    return m_Sound->GetLengthMS() * 0.001f;
}

uint32_t AudioClip::GetSampleFrameCount() const
{
    // The product is truncated, not rounded: 1.5 seconds at 44100 Hz gives 66150 frames.
    // CheckConsistency keeps loaded values finite and non-negative for this conversion.
    if (m_Stream == nullptr)
        return static_cast<uint32_t>(m_Length * static_cast<float>(m_Frequency));
    return m_Sound->GetLengthPCM();
}

int32_t AudioClip::GetFrequency() const
{
    // Falls back to the stored frequency while a fed clip has no sound yet, as when a download is
    // still arriving.
    if (m_Stream == nullptr || m_Sound.IsNull())
        return m_Frequency;
    return static_cast<int32_t>(m_Sound->GetFrequency());
}

void SetUserClipReader(const UserClipReader& reader)
{
    s_UserClipReader = reader;
}

bool AudioClip::IsUserCreated() const
{
    return m_Stream != nullptr && m_Stream->userCreated && !m_Stream->fed;
}

// The three arguments are checked before anything changes, so a refused call leaves the clip and
// its present sound as they were. When `stream` is false, the samples are read during this call,
// so the reader callbacks and the clip's reader object must be set beforehand or the clip is
// filled with silence.
bool AudioClip::CreateUserSound(int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream)
{
    // The sign is tested before the cast to unsigned, so the comparison with the limit only ever
    // sees a positive length.
    if (lengthSamples <= 0 || static_cast<uint64_t>(lengthSamples) > AudioKit::kMaxStreamFrames)
    {
        VELMO_LOG_ERROR_FORMAT("AudioClip.Create (%s): the length must be 1 to %llu sample frames, not %d.", GetName().c_str(),
                               static_cast<unsigned long long>(AudioKit::kMaxStreamFrames), lengthSamples);
        return false;
    }
    if (channels < 1 || channels > AudioKit::kMaxDecodedChannels)
    {
        VELMO_LOG_ERROR_FORMAT("AudioClip.Create (%s): the channel count must be 1 or 2, not %d.", GetName().c_str(), channels);
        return false;
    }
    if (frequency < AudioKit::kMinSampleRate || frequency > AudioKit::kMaxSampleRate)
    {
        VELMO_LOG_ERROR_FORMAT("AudioClip.Create (%s): the frequency must be %d to %d Hz, not %d.", GetName().c_str(), AudioKit::kMinSampleRate,
                               AudioKit::kMaxSampleRate, frequency);
        return false;
    }
    ReleaseSound();
    if (m_Stream == nullptr)
        m_Stream = std::make_unique<StreamRecord>();
    m_Stream->userCreated = true;
    m_Stream->userFrames = static_cast<uint32_t>(lengthSamples);
    m_Stream->userStream = stream;
    m_Stream->soundType = AudioKit::kSoundTypeRaw;
    m_Frequency = frequency;
    m_Channels = channels;
    // The read callback delivers samples as floats, hence 32 bits.
    m_BitsPerSample = 32;
    // Divided as doubles because a float cannot hold every frame count above 2^24 exactly. For
    // example, 66150 frames at 44100 Hz give 1.5 seconds.
    m_Length = static_cast<float>(static_cast<double>(lengthSamples) / static_cast<double>(frequency));
    m_LoadType = stream ? kStreaming : kDecompressOnLoad;
    m_Sound = MakeUserSound();
    return !m_Sound.IsNull();
}

// The record takes over the handle: it frees it when another replaces it or when the record itself
// is destroyed. Zero means no reader object.
void AudioClip::SetUserReaderObject(uint32_t weakHandle, void* domain)
{
    if (m_Stream == nullptr)
        m_Stream = std::make_unique<StreamRecord>();
    if (m_Stream->readerHandle != 0)
        EmbedApiGcHandleFree(m_Stream->readerHandle);
    m_Stream->readerHandle = weakHandle;
    m_Stream->readerDomain = domain;
}

uint32_t AudioClip::GetUserReaderHandle() const
{
    return m_Stream != nullptr ? m_Stream->readerHandle : 0;
}

bool AudioClip::UserReadFailureLogged() const
{
    return m_Stream != nullptr && m_Stream->readFailureLogged.load();
}

void* AudioClip::GetUserReaderDomain() const
{
    return m_Stream != nullptr ? m_Stream->readerDomain : nullptr;
}

// Builds the sound from the record and the clip's facts, so EnsureSound can make it again after a
// release without the arguments of CreateUserSound. A null handle is how callers learn of failure.
SoundHandle AudioClip::MakeUserSound()
{
    SoundManager* sounds = SoundManager::Get();
    if (sounds == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("AudioClip.Create (%s): audio is not running, so the clip has no sound.", GetName().c_str());
        return SoundHandle();
    }
    // Open-user, software, 3D, loop normal; a stream (read as it plays) or a sample (read whole now).
    const AudioKit::Mode mode = m_Stream->userStream ? 0x4D2u : 0x552u;
    AudioKit::CreateSoundInfo info;
    info.suggestedType = AudioKit::kSoundTypeRaw;
    info.rawFrequency = m_Frequency;
    info.rawChannels = m_Channels;
    // Length in bytes at 4 bytes a sample: 2 channels * 4 * 44100 frames = 352800. The product is
    // formed in 64 bits and then capped, as a plain 32-bit product could wrap to a short length.
    info.length = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(m_Channels) * 4u * m_Stream->userFrames, UINT32_MAX));
    info.pcmRead = &ScriptPCMReadCallback;
    info.pcmSetPosition = &ScriptPCMSetPositionCallback;
    // The managed readers' shared array holds this many floats, so a full read needs no array of its own.
    info.decodeBufferSize = 4096u * sizeof(float);
    SoundHandle made;
    CheckAudioKitResult(sounds->CreateSoundInternal(GetName().c_str(), nullptr, 0, mode, &info, made, 0, this), "Runtime/Audio/AudioClip", __LINE__,
                        "GetSoundManager()->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, this)");
    return made;
}

// Goes from the kit's sound through its user data to the owning instance and its clip. Null comes
// back when a link is missing, and the callbacks must handle that.
AudioClip* AudioClip::ClipOfKitSound(AudioKit::Sound* sound)
{
    void* data = nullptr;
    if (sound == nullptr || sound->getUserData(&data) != AudioKit::kOk)
        return nullptr;
    const SoundHandle::Instance* instance = SoundUserDataGeneric::OwnerOf<SoundHandle::Instance>(data);
    return instance != nullptr ? static_cast<AudioClip*>(instance->m_Clip) : nullptr;
}

// Called by the kit whenever it wants more samples. Once the clip and buffer are known, it answers
// kOk even if the reader fails, so playback carries on with silence instead of stopping.
AudioKit::Result AudioClip::ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, uint32_t bytes)
{
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr || data == nullptr)
        return AudioKit::kErrFileEof;
    // Zeroed first, so that the paths below which write nothing still yield silence and not
    // leftover memory.
    std::memset(data, 0, bytes);
    if (clip->m_Stream == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("Trying to call static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int) on non-legacy AudioClip!",
                               clip->GetInstanceID());
        return AudioKit::kOk;
    }
    // `bytes` covers all channels: 16384 bytes are 4096 floats, which is 2048 frames of a stereo
    // clip.
    const uint32_t count = bytes / sizeof(float);
    // Without an installed reader the count is 0, which the code below treats as a short read.
    const int64_t given = s_UserClipReader.read != nullptr ? s_UserClipReader.read(*clip, static_cast<float*>(data), count) : 0;
    // Clears what lies past the reported count, in case the reader wrote there. If it gives 3000
    // of 4096, the 1096 floats from index 3000 on are zeroed.
    if (given >= 0 && given < count)
        std::memset(static_cast<float*>(data) + given, 0, static_cast<size_t>(count - given) * sizeof(float));
    // `exchange` returns the previous value, so only one caller sees false and logs, even if
    // several threads fail together.
    if ((given < 0 || given < count) && !clip->m_Stream->readFailureLogged.exchange(true))
    {
        if (given < 0)
            VELMO_LOG_ERROR_FORMAT("The PCM reader of AudioClip '%s' raised an exception: its samples are played as silence.",
                                   clip->GetName().c_str());
        else
            VELMO_LOG_ERROR_FORMAT("The PCM reader of AudioClip '%s' gave %lld of %u samples: the rest is played as silence.",
                                   clip->GetName().c_str(), static_cast<long long>(given), count);
    }
    return AudioKit::kOk;
}

AudioKit::Result AudioClip::ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int subsound, uint32_t position, AudioKit::TimeUnit unit)
{
    (void)subsound;
    (void)unit;
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr)
        return AudioKit::kErrFileCouldNotSeek;
    if (clip->m_Stream == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("Trying to call static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned int, FMOD_TIMEUNIT) "
                               "on non-legacy AudioClip!",
                               clip->GetInstanceID());
        return AudioKit::kOk;
    }
    // The position is handed on as received, without converting it by `unit`.
    if (s_UserClipReader.setPosition != nullptr)
        s_UserClipReader.setPosition(*clip, static_cast<int32_t>(position));
    return AudioKit::kOk;
}

bool AudioClip::IsFedByDownload() const
{
    return m_Stream != nullptr && m_Stream->download != nullptr;
}

// Does nothing when no download is bound, so it may run repeatedly. The pointer is cleared before
// the reference is given up, so the record never points at a download it no longer holds.
void AudioClip::ReleaseDownload()
{
    if (m_Stream == nullptr || m_Stream->download == nullptr)
        return;
    AudioDownload* download = m_Stream->download;
    m_Stream->download = nullptr;
    download->Release();
}

// Attaches a download to the clip and tries to open it. A null download only creates the record,
// for a clip fed through QueueAudioData, and succeeds. Both refusals come before the old binding
// is touched.
bool AudioClip::BindStream(AudioDownload* download, const char* url, bool stream, bool compressed, int type)
{
    if (m_Stream == nullptr)
        m_Stream = std::make_unique<StreamRecord>();
    if (download == nullptr)
        return true;
    // An explicit type wins; zero means it is worked out from the URL's extension.
    const int audioType = type != 0 ? type : AudioTypeFromUrl(url);
    if (audioType == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Unable to determine the audio type from the URL (%s) . Please specify the type.", url != nullptr ? url : "");
        return false;
    }
    // The test against 32 guards the shift, which is undefined for a count as large as the width
    // of the type.
    if (stream && audioType < 32 && (kTrackerTypeMask & (1u << audioType)) != 0)
    {
        VELMO_LOG_ERROR("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.");
        return false;
    }
    // Retained before the old one is released: if the same download is bound again, its count
    // cannot reach zero in between.
    download->Retain();
    ReleaseDownload();
    m_Stream->download = download;
    m_Stream->soundType = audioType;
    m_Stream->fed = true;
    m_Stream->downloadStream = stream;
    m_Stream->compressed = compressed;
    m_Stream->url = url != nullptr ? url : "";
    {
        // Reserving can move the storage, so it takes the same lock as the producer and consumer.
        std::lock_guard<std::mutex> guard(m_Stream->lock);
        m_Stream->queued.reserve(0x10000);
    }
    // The result is not passed on. A whole download that has not finished has no sound yet, but
    // the binding stands, and EnsureSound tries again when the clip is used.
    ReopenSound();
    return true;
}

// Returns a null handle when there is nothing to open yet, when audio is not running or when the
// kit refuses. Requires a bound download, which both callers of this path check through
// IsFedByDownload.
SoundHandle AudioClip::MakeDownloadSound()
{
    AudioDownload* download = m_Stream->download;
    if (!m_Stream->downloadStream)
    {
        download->Lock();
        const bool done = download->IsDone();
        download->Unlock();
        // A whole download is opened only once all of it is there.
        if (!done)
            return SoundHandle();
    }
    AudioManager* manager = GetAudioManagerIfExists();
    SoundManager* sounds = SoundManager::Get();
    if (manager == nullptr || sounds == nullptr || manager->GetKitSystem() == nullptr)
        return SoundHandle();
    const int type = m_Stream->soundType;
    AudioKit::Mode mode = type == AudioKit::kSoundTypeMpeg ? 0x8051u : 0x2000051u;
    // Streaming takes precedence: `compressed` matters only for a download opened whole.
    mode |= m_Stream->downloadStream ? AudioKit::kModeCreateStream : m_Stream->compressed ? AudioKit::kModeCreateCompressedSample : AudioKit::kModeCreateSample;
    if (type == AudioKit::kSoundTypeRaw)
        mode |= AudioKit::kModeOpenRaw;
    AudioKit::CreateSoundInfo info;
    info.suggestedType = static_cast<AudioKit::SoundType>(type);
    info.rawChannels = m_Channels;
    info.rawFrequency = m_Frequency;
    info.decodeBufferSize = 0x4000;
    info.fileOpen = &DownloadFileOpen;
    info.fileClose = &DownloadFileClose;
    info.fileRead = &DownloadFileRead;
    info.fileSeek = &DownloadFileSeek;
    SoundHandle::Instance* instance = nullptr;
    // The download object itself is passed where sound bytes would go, with size 0.
    // DownloadFileOpen receives that pointer as its `name` and casts it back, so it must not be
    // treated as text.
    const AudioKit::Result result = sounds->CreateSoundInstance(&instance, m_Stream->url.c_str(), download, 0, mode, this, &info);
    if (result != AudioKit::kOk)
    {
        manager->RecordKitError(result);
        return SoundHandle();
    }
    return sounds->GetHandleFromFMODSound(instance, 0, this);
}

// The size reported is the expected total, not what has arrived, and it is kept in the
// DownloadFile as a limit for seeking.
AudioKit::Result AudioClip::DownloadFileOpen(const void* name, uint32_t* fileSize, void** handle, void** userData)
{
    if (name == nullptr)
        return kDownloadNoArgument;
    AudioDownload* download = static_cast<AudioDownload*>(const_cast<void*>(name));
    download->Lock();
    const uint32_t received = download->GetReceivedBytes();
    const uint32_t total = download->GetExpectedSize();
    download->Unlock();
    // Until the first byte arrives the kit is told to wait. This returns before the DownloadFile
    // is allocated, so a refused open leaves nothing to free.
    if (received == 0)
        return AudioKit::kErrNotReady;
    if (fileSize != nullptr)
        *fileSize = total;
    // Must be non-null for the later callbacks, which reject a null handle; they find their state
    // through `userData`.
    if (handle != nullptr)
        *handle = download;
    if (userData != nullptr)
        *userData = VELMO_NEW(DownloadFile, kMemAudio)(DownloadFile{download, 0, total});
    return AudioKit::kOk;
}

AudioKit::Result AudioClip::DownloadFileClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return kDownloadNoArgument;
    VELMO_DELETE(static_cast<DownloadFile*>(userData), kMemAudio);
    return AudioKit::kOk;
}

// Copies what is there and reports a short count as end of file. With 1000 bytes received,
// position 900 and a request for 400, it copies 100, moves to 1000, sets `*read` to 100 and
// returns kErrFileEof.
AudioKit::Result AudioClip::DownloadFileRead(void* handle, void* buffer, uint32_t size, uint32_t* read, void* userData)
{
    if (handle == nullptr)
        return kDownloadNoArgument;
    DownloadFile* file = static_cast<DownloadFile*>(userData);
    if (file == nullptr || buffer == nullptr || read == nullptr)
        return kDownloadNoArgument;
    *read = 0;
    AudioDownload* download = file->download;
    download->Lock();
    const uint32_t received = download->GetReceivedBytes();
    // Keeps the unsigned subtraction below from wrapping to a huge count.
    if (received < file->position)
    {
        download->Unlock();
        return AudioKit::kErrNotReady;
    }
    const uint32_t available = received - file->position;
    const uint32_t count = available < size ? available : size;
    // Copied while the lock is held, so the data pointer and the received count belong to the same
    // state of the download.
    if (count != 0)
        std::memcpy(buffer, download->GetData() + file->position, count);
    download->Unlock();
    file->position += count;
    *read = count;
    return count < size ? AudioKit::kErrFileEof : AudioKit::kOk;
}

AudioKit::Result AudioClip::DownloadFileSeek(void* handle, uint32_t position, void* userData)
{
    if (handle == nullptr)
        return kDownloadNoArgument;
    DownloadFile* file = static_cast<DownloadFile*>(userData);
    if (file == nullptr)
        return kDownloadNoArgument;
    AudioDownload* download = file->download;
    download->Lock();
    const uint32_t received = download->GetReceivedBytes();
    download->Unlock();
    // Only bytes already received can be reached: with 50000 of 200000 there, a seek to 60000
    // fails while one to exactly 50000 succeeds.
    if (position > received || position > file->totalSize)
        return AudioKit::kErrFileCouldNotSeek;
    file->position = position;
    return AudioKit::kOk;
}

// Maps the text after the last dot, ignoring case, to a type number: "music/Theme.OGG" gives 14.
// Zero means unknown. A query is not cut off, so "a.ogg?x=1" compares "ogg?x=1" and finds nothing.
int AudioTypeFromUrl(const char* url)
{
    if (url == nullptr)
        return 0;
    const char* dot = std::strrchr(url, '.');
    // A slash after the last dot means the dot belongs to a folder, as in "v1.2/track", and the
    // file has no extension.
    if (dot == nullptr || std::strchr(dot, '/') != nullptr)
        return 0;
    char extension[8] = {};
    size_t length = std::strlen(dot + 1);
    // At most 7 characters fit, because the zeroed array must keep its last byte as the terminator
    // for strcmp.
    if (length == 0 || length >= sizeof(extension))
        return 0;
    for (size_t i = 0; i < length; ++i)
        extension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[1 + i])));
    struct Entry
    {
        const char* extension;
        int type;
    };
    // The tracker numbers 10, 12, 17 and 21 must agree with the bits of kTrackerTypeMask, which
    // BindStream tests them against.
    static const Entry kTypes[] = {{"ogg", 14}, {"mp2", 13}, {"mp3", 13}, {"wav", 20}, {"it", 10}, {"xm", 21}, {"s3m", 17}, {"mod", 12}};
    for (const Entry& entry : kTypes)
        if (std::strcmp(extension, entry.extension) == 0)
            return entry.type;
    return 0;
}

// The MPEG type is answered with false although AudioTypeFromUrl can recognize it; BindStream does
// not consult this function and accepts that type.
bool IsUrlFormatSupported(const char* url)
{
    const int type = AudioTypeFromUrl(url);
    return type != 0 && type != AudioKit::kSoundTypeMpeg;
}
