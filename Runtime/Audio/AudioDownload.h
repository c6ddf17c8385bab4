// What a clip made from a download reads while the download arrives: the caller's object, known only by these
// operations. The kit's file threads call them, so every access to the data is bracketed by Lock and Unlock.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AudioDownload
{
public:
    AudioDownload() = default;
    AudioDownload(const AudioDownload&) = delete;
    AudioDownload& operator=(const AudioDownload&) = delete;

    virtual void Retain() = 0;
    // The last release frees the object.
    virtual void Release() = 0;
    virtual bool IsDone() const = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The size the download announced (0 when it announced none).
    virtual uint32_t GetExpectedSize() const = 0;
    // The bytes received so far: valid between Lock and Unlock.
    virtual const uint8_t* GetData() const = 0;
    virtual uint32_t GetReceivedBytes() const = 0;

protected:
    virtual ~AudioDownload() = default;
};

// A download of our own: a buffer that keeps growing as a producer (any thread) appends what arrives, until it
// finishes. It is made with a count of 1, the producer's.
class AudioDownloadBuffer final : public AudioDownload
{
public:
    static AudioDownloadBuffer* Create(uint32_t expectedSize);

    // Appends bytes that arrived; false (nothing kept) past the 4 GiB a download can address.
    bool Append(const void* bytes, size_t size);
    void Finish() { m_Done.store(true); }

    void Retain() override { m_Count.fetch_add(1); }
    void Release() override;
    bool IsDone() const override { return m_Done.load(); }
    void Lock() override { m_Lock.lock(); }
    void Unlock() override { m_Lock.unlock(); }
    uint32_t GetExpectedSize() const override { return m_ExpectedSize; }
    const uint8_t* GetData() const override { return m_Data.data(); }
    uint32_t GetReceivedBytes() const override { return static_cast<uint32_t>(m_Data.size()); }

private:
    explicit AudioDownloadBuffer(uint32_t expectedSize);
    ~AudioDownloadBuffer() override = default;

    std::recursive_mutex m_Lock;
    dynamic_array<uint8_t> m_Data;
    uint32_t m_ExpectedSize;
    std::atomic<int> m_Count{1};
    std::atomic<bool> m_Done{false};
};
