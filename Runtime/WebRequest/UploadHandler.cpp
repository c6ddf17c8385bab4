#include "Runtime/WebRequest/UploadHandler.h"
#include <algorithm>
#include <cstring>

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

UploadHandlerRaw::UploadHandlerRaw(const void* bytes, uint64_t length)
{
    if (bytes == nullptr || length == 0)
        return;
    m_Data = new uint8_t[length];
    memcpy(m_Data, bytes, length);
    m_Length = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    delete[] m_Data;
}

uint64_t UploadHandlerRaw::Read(void* destination, size_t elementSize, size_t count)
{
    if (m_Data == nullptr || m_Length == 0)
        return kUploadReadFailed;
    const uint64_t position = m_Position.load();
    if (position >= m_Length)
        return 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(elementSize) * count, m_Length - position);
    memcpy(destination, m_Data + position, n);
    m_Position.store(position + n);
    return n;
}

uint64_t UploadHandlerRaw::GetRemaining() const
{
    const uint64_t position = m_Position.load();
    return position >= m_Length ? 0 : m_Length - position;
}

float UploadHandlerRaw::GetProgress() const
{
    if (m_Length == 0)
        return 1.0f;
    return static_cast<float>(m_Position.load()) / static_cast<float>(m_Length);
}
