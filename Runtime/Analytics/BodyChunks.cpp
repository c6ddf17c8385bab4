/*
 * Fills fixed-size chunks in order and copies them end to end into one string on request. m_Used
 * and m_LastFill say how much is valid; chunks past m_Used hold leftover bytes but stay owned.
 */
#include "Runtime/Analytics/BodyChunks.h"
#include <cstring>

namespace VelmoEngine::CloudWebService
{
BodyChunks::~BodyChunks()
{
    for (char* chunk : m_Chunks)
        delete[] chunk;
}

void BodyChunks::Append(const char* text, size_t length)
{
    while (length != 0)
    {
        if (m_Used == 0 || m_LastFill == kChunkSize)
        {
            if (m_Used == m_Chunks.size())
                m_Chunks.push_back(new char[kChunkSize]);
            ++m_Used;
            m_LastFill = 0;
        }
        const size_t room = kChunkSize - m_LastFill;
        const size_t n = length < room ? length : room;
        std::memcpy(m_Chunks[m_Used - 1] + m_LastFill, text, n);
        m_LastFill += n;
        text += n;
        length -= n;
    }
}

size_t BodyChunks::Size() const
{
    // Chunks before the last are full by construction: 1300 bytes fill two and leave 276, so 2 *
    // 512 + 276 = 1300.
    return m_Used == 0 ? 0 : (m_Used - 1) * kChunkSize + m_LastFill;
}

void BodyChunks::JoinToString(core::string& out) const
{
    out.resize(Size());
    char* at = out.data();
    for (size_t i = 0; i < m_Used; ++i)
    {
        const size_t n = i + 1 == m_Used ? m_LastFill : kChunkSize;
        std::memcpy(at, m_Chunks[i], n);
        at += n;
    }
}
} // namespace VelmoEngine::CloudWebService
