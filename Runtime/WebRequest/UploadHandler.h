// Where a web request's body comes from: the counted handler interface the transport reads, and the raw handler
// that sends an owned copy of a byte buffer.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

// The one answer of a read that cannot give data (a handler without payload); the transport then fails with 17.
constexpr uint64_t kUploadReadFailed = 0xFFFFFFFFu;

class UploadHandler
{
public:
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    void AddRef() { m_RefCount.fetch_add(1); }
    void Release();

    virtual void Rewind() = 0;
    // Copies up to elementSize x count bytes; 0 at the end, kUploadReadFailed without payload.
    virtual uint64_t Read(void* destination, size_t elementSize, size_t count) = 0;
    virtual uint64_t GetRemaining() const = 0;
    virtual const uint8_t* GetDataPointer() const = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnBytesSent(uint64_t /*total*/) {}

    const core::string& GetContentType() const { return m_ContentType; }
    void SetContentType(const char* type) { m_ContentType = type; }

protected:
    UploadHandler() = default;
    virtual ~UploadHandler() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
    core::string m_ContentType{"", kMemWebRequest};
};

class UploadHandlerRaw final : public UploadHandler
{
public:
    // Keeps a copy of the bytes; no payload when either is empty.
    UploadHandlerRaw(const void* bytes = nullptr, uint64_t length = 0);

    void Rewind() override { m_Position.store(0); }
    uint64_t Read(void* destination, size_t elementSize, size_t count) override;
    uint64_t GetRemaining() const override;
    const uint8_t* GetDataPointer() const override { return m_Data; }
    uint64_t GetPosition() const override { return m_Position.load(); }
    float GetProgress() const override;

private:
    ~UploadHandlerRaw() override;
    uint8_t* m_Data = nullptr;
    uint64_t m_Length = 0;
    std::atomic<uint64_t> m_Position{0};
};
