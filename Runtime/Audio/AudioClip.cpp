#include "Runtime/Audio/AudioClip.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AudioClip, 83, &ProduceNativeObject<AudioClip>, nullptr, nullptr, nullptr)

namespace
{
AudioResourceReader s_ResourceReader = &ReadAudioResourceFromFile;
// No clip's encoded sound is larger than this; a bigger stored size is corrupt.
constexpr uint64_t kMaxResourceBytes = 256ull * 1024ull * 1024ull;
}  // namespace

void SetAudioResourceReader(AudioResourceReader reader)
{
    s_ResourceReader = reader != nullptr ? reader : &ReadAudioResourceFromFile;
}

bool ReadAudioResourceFromFile(const StreamedResource& resource, dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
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
    if (resource.m_Offset <= length && resource.m_Size <= length - resource.m_Offset)
    {
        bytes.resize_uninitialized(static_cast<size_t>(resource.m_Size));
        uint64_t got = 0;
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

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_EncodedData(kMemAudioData) {}

AudioClip::~AudioClip()
{
    ReleaseSound();
}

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
    if (!std::isfinite(m_Length) || m_Length < 0.0f)
        m_Length = 0.0f;
}

void AudioClip::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager != nullptr && manager->IsAudioStarted() && m_PreloadAudioData && m_LoadType != kStreaming)
        EnsureSound();
}

AudioKit::Mode AudioClip::ComputeSoundMode() const
{
    AudioKit::Mode mode = (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8) ? 0x32u : 0x52u;
    if (m_IsTrackerFormat)
    {
        mode |= 0x4000u;
        if (m_LoadInBackground)
            VELMO_LOG_ERROR_OBJECT("At present background loading of tracked music files is not supported and will therefore block the system. "
                                   "Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.",
                                   GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= AudioKit::kModeNonBlocking;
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

void AudioClip::SetEncodedData(const void* data, size_t size)
{
    ReleaseSound();
    m_EncodedData.resize_uninitialized(data != nullptr ? size : 0);
    if (!m_EncodedData.empty())
        std::memcpy(m_EncodedData.data(), data, size);
}

AudioKit::Sound* AudioClip::GetKitSound()
{
    AudioManager* manager = GetAudioManagerIfExists();
    // A sound of a kit that has since been shut down is gone with it.
    if (m_Sound != nullptr && (manager == nullptr || !manager->IsAudioStarted() || manager->GetKitGeneration() != m_SoundGeneration))
        m_Sound = nullptr;
    return m_Sound;
}

bool AudioClip::EnsureSound()
{
    if (GetKitSound() != nullptr)
        return true;
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr || !manager->IsAudioStarted())
        return false;
    dynamic_array<uint8_t> resourceBytes(kMemAudioData);
    const dynamic_array<uint8_t>* bytes = &m_EncodedData;
    const char* source = GetName().c_str();
    if (m_EncodedData.empty())
    {
        source = m_Resource.m_Source.c_str();
        if (m_Resource.m_Source.empty() || !s_ResourceReader(m_Resource, resourceBytes))
        {
            VELMO_LOG_ERROR_FORMAT("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", source, AudioKit::ErrorString(AudioKit::kErrFileNotFound));
            return false;
        }
        bytes = &resourceBytes;
    }
    AudioKit::Sound* sound = nullptr;
    AudioKit::Result result = manager->GetKitSystem()->createSound(bytes->data(), bytes->size(), ComputeSoundMode() | AudioKit::kModeOpenMemory, nullptr, &sound);
    if (result != AudioKit::kOk)
    {
        VELMO_LOG_ERROR_FORMAT("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", source, AudioKit::ErrorString(result));
        return false;
    }
    m_Sound = sound;
    m_SoundGeneration = manager->GetKitGeneration();
    return true;
}

void AudioClip::ReleaseSound()
{
    if (AudioKit::Sound* sound = GetKitSound())
        sound->release();
    m_Sound = nullptr;
}

AudioKit::Channel* AudioClip::CreateChannel(AudioKit::ChannelGroup* group, bool paused)
{
    if (!EnsureSound())
        return nullptr;
    AudioManager* manager = GetAudioManagerIfExists();
    AudioKit::Channel* channel = nullptr;
    AudioKit::Result result = manager->GetKitSystem()->playSound(m_Sound, group, paused, &channel);
    if (result == AudioKit::kErrChannelAlloc)
    {
        VELMO_LOG_WARNING("Ran out of virtual channels. Sound will not be played.");
        return nullptr;
    }
    if (!CheckAudioKitResult(result, "Runtime/Audio/AudioClip", __LINE__, "system->playSound(sound, group, paused, &channel)"))
        return nullptr;
    return channel;
}

int AudioTypeFromUrl(const char* url)
{
    if (url == nullptr)
        return 0;
    const char* dot = std::strrchr(url, '.');
    if (dot == nullptr || std::strchr(dot, '/') != nullptr)
        return 0;
    char extension[8] = {};
    size_t length = std::strlen(dot + 1);
    if (length == 0 || length >= sizeof(extension))
        return 0;
    for (size_t i = 0; i < length; ++i)
        extension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[1 + i])));
    struct Entry
    {
        const char* extension;
        int type;
    };
    static const Entry kTypes[] = {{"ogg", 14}, {"mp2", 13}, {"mp3", 13}, {"wav", 20}, {"it", 10}, {"xm", 21}, {"s3m", 17}, {"mod", 12}};
    for (const Entry& entry : kTypes)
        if (std::strcmp(extension, entry.extension) == 0)
            return entry.type;
    return 0;
}

bool IsUrlFormatSupported(const char* url)
{
    const int type = AudioTypeFromUrl(url);
    return type != 0 && type != AudioKit::kSoundTypeMpeg;
}
