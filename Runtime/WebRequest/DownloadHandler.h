// Where a web request's response body goes: the counted handler interface the transport feeds and the steps
// complete, and the buffer handler that keeps the whole body in memory.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class DownloadHandler
{
public:
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void AddRef() { m_RefCount.fetch_add(1); }
    // The last release destroys the handler.
    void Release();

    virtual size_t ReceiveData(const void* bytes, size_t length) = 0;
    virtual void ReceiveContentLength(uint64_t length) = 0;
    virtual void PrepareCompletion() {}
    virtual void CompleteContent() = 0;
    virtual bool NeedsMainThreadCompletion() const { return false; }
    virtual const uint8_t* GetDataPointer() const = 0;
    virtual uint64_t GetCapacity() const = 0;
    virtual uint64_t GetReceivedLength() const = 0;
    virtual float GetProgress() const = 0;
    // Records the start time; a code of 1 or more stops the request with it.
    virtual int32_t OnStart();
    virtual void OnFailure() {}
    virtual bool IsDone() const { return m_Done.load(); }
    virtual int32_t GetErrorCode() const { return 0; }
    virtual bool IsBusy() const { return false; }
    double EstimateSecondsRemaining() const;

    uint64_t GetReceivedBytes() const { return m_ReceivedBytes.load(); }
    bool HasReceivedResponse() const { return m_ResponseReceived.load(); }
    void SetResponseReceived() { m_ResponseReceived.store(true); }
    const core::string& GetContentType() const { return m_ContentType; }
    void SetContentType(const core::string& type) { m_ContentType = type; }

protected:
    DownloadHandler() = default;
    virtual ~DownloadHandler() = default;
    void AddReceivedBytes(uint64_t n) { m_ReceivedBytes.fetch_add(n); }
    void SetDone() { m_Done.store(true); }

private:
    std::atomic<bool> m_ResponseReceived{false};
    std::atomic<bool> m_Done{false};
    std::atomic<int32_t> m_RefCount{1};
    std::atomic<uint64_t> m_ReceivedBytes{0};
    double m_StartTime = 0.0;
    core::string m_ContentType{"", kMemWebRequest};
};

class DownloadHandlerBuffer final : public DownloadHandler
{
public:
    // An announced length reserves at most this much; the body grows past it only as bytes arrive.
    static constexpr uint64_t kMaxReservedLength = 16u * 1024u * 1024u;

    DownloadHandlerBuffer() : m_Body(kMemWebRequest) {}

    size_t ReceiveData(const void* bytes, size_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override { SetDone(); }
    const uint8_t* GetDataPointer() const override { return m_Body.data(); }
    uint64_t GetCapacity() const override { return m_Body.capacity(); }
    uint64_t GetReceivedLength() const override { return m_Body.size(); }
    float GetProgress() const override;

private:
    ~DownloadHandlerBuffer() override = default;
    dynamic_array<uint8_t> m_Body;
};

// Seconds since the engine started, on the monotonic clock.
double GetWebRequestRealTime();
