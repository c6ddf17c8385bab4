// Joins a few texts into a fixed stack buffer, so emission can build its lines without allocating.
// Callers print the joined text when it fits and the pieces through a split format otherwise.
#pragma once
#include <cstddef>
#include <cstring>

template<size_t Capacity>
class LogTextJoin
{
public:
    LogTextJoin(const char* a, const char* b, const char* c, const char* d = "")
    {
        const char* parts[] = {a, b, c, d};
        size_t length = 0;
        m_Fits = true;
        for (const char* part : parts)
        {
            const size_t partLength = strlen(part);
            if (length + partLength >= Capacity)
            {
                m_Fits = false;
                break;
            }
            memcpy(m_Text + length, part, partLength);
            length += partLength;
        }
        m_Text[m_Fits ? length : 0] = '\0';
    }

    bool Fits() const { return m_Fits; }
    const char* c_str() const { return m_Text; }

private:
    char m_Text[Capacity];
    bool m_Fits;
};
