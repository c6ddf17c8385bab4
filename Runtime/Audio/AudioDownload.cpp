#include "Runtime/Audio/AudioDownload.h"
#include <cstring>
#include <limits>
#include "Runtime/Foundation/Memory/MemoryManager.h"

AudioDownloadBuffer* AudioDownloadBuffer::Create(uint32_t expectedSize)
{
    return VELMO_NEW(AudioDownloadBuffer, kMemAudio)(expectedSize);
}

AudioDownloadBuffer::AudioDownloadBuffer(uint32_t expectedSize) : m_Data(kMemAudioData), m_ExpectedSize(expectedSize) {}

void AudioDownloadBuffer::Release()
{
    if (m_Count.fetch_sub(1) != 1)
        return;
    // The destructor is private so that only the last release frees the buffer.
    this->~AudioDownloadBuffer();
    VELMO_FREE(kMemAudio, this);
}

bool AudioDownloadBuffer::Append(const void* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return true;
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // The kit's file callbacks count bytes in 32 bits.
    if (size > std::numeric_limits<uint32_t>::max() - m_Data.size())
        return false;
    const size_t before = m_Data.size();
    m_Data.resize_uninitialized(before + size);
    std::memcpy(m_Data.data() + before, bytes, size);
    return true;
}
