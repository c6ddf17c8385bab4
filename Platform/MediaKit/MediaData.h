// A data object that wraps bytes without copying them; its deallocator runs when the last holder lets go.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace MediaKit
{
class MediaData
{
public:
    using Deallocator = void (*)(void* bytes);
    // A null deallocator leaves the bytes to their owner.
    static std::shared_ptr<MediaData> WithBytesNoCopy(void* bytes, size_t length, Deallocator deallocator);
    ~MediaData();
    MediaData(const MediaData&) = delete;
    MediaData& operator=(const MediaData&) = delete;

    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(m_Bytes); }
    size_t Length() const { return m_Length; }

private:
    MediaData(void* bytes, size_t length, Deallocator deallocator);
    void* m_Bytes;
    size_t m_Length;
    Deallocator m_Deallocator;
};
}  // namespace MediaKit
