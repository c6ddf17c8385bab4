// One ping request, shared by the queue, the ping thread and whoever asked for it; the last reference frees it.
// The thread sends one 64-byte ICMP echo request over a datagram ICMP socket and times the answer.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include "Runtime/Foundation/Utilities/EngineString.h"

class PingTime
{
public:
    explicit PingTime(const char* address) : m_Address(address ? address : "") {}

    void AddReference() { m_References.fetch_add(1, std::memory_order_seq_cst); }
    void ReleaseReference()
    {
        if (m_References.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }
    int32_t GetReferenceCount() const { return m_References.load(); }

    // Milliseconds, -1 until measured and after a failed receive.
    int32_t GetTime();
    bool IsDone();

    friend void* PingThreadMain(void* pingTime);

private:
    ~PingTime() = default;
    std::mutex m_Lock;
    int32_t m_Time = -1;
    int32_t m_Done = 0;
    core::string m_Address;
    std::atomic<int32_t> m_References{1};
};

// The ping thread's entry over one PingTime; it releases the thread's reference on every way out.
void* PingThreadMain(void* pingTime);
// RFC 1071's ones'-complement sum of 16-bit words.
uint16_t InternetChecksum(const uint8_t* data, size_t length);
