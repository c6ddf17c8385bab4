/*
 * Keeps the timing and lifetime of a download and collects its body in a growing buffer, whose
 * capacity doubles as the expected size for progress.
 */
#include "Runtime/WebRequest/DownloadHandler.h"
#include <algorithm>
#include <chrono>
#include <cstring>

double GetWebRequestRealTime()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void DownloadHandler::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

int32_t DownloadHandler::OnStart()
{
    m_StartTime = GetWebRequestRealTime();
    return 0;
}

double DownloadHandler::EstimateSecondsRemaining() const
{
    const int32_t received = static_cast<int32_t>(GetReceivedBytes());
    const int32_t remaining = std::max(0, static_cast<int32_t>(GetReceivedLength()) - received);
    // The floor keeps the rate finite right after the start. With 300 of 900 bytes after 3
    // seconds, the rate is 100 and 6 seconds remain.
    const double elapsed = std::max(0.1, GetWebRequestRealTime() - m_StartTime);
    const double rate = received / elapsed;
    return remaining / rate;
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length)
{
    // The announced length is only a hint, so the cap bounds what is reserved up front.
    const uint64_t wanted = std::min(length, kMaxReservedLength);
    if (wanted > m_Body.capacity())
        m_Body.reserve(static_cast<size_t>(wanted));
}

size_t DownloadHandlerBuffer::ReceiveData(const void* bytes, size_t length)
{
    const size_t old = m_Body.size();
    const size_t needed = old + length;
    // Doubling keeps repeated small chunks from reallocating each time: 90 bytes plus 20 at
    // capacity 100 reserves 200.
    if (needed > m_Body.capacity())
        m_Body.reserve(std::max(needed, 2 * m_Body.capacity()));
    m_Body.resize_uninitialized(needed);
    if (length != 0)
        memcpy(m_Body.data() + old, bytes, length);
    AddReceivedBytes(length);
    return length;
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    if (m_Body.capacity() == 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(m_Body.size()) / static_cast<float>(m_Body.capacity()));
}
