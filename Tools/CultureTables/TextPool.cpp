/*
 * Appends each new text to one byte string and remembers its offset, so a repeated text gets the
 * earlier offset back.
 */
#include "Tools/CultureTables/TextPool.h"

namespace culturetables
{
// The single NUL at the start is what offset 0 points to.
TextPool::TextPool(std::string name) : m_Name(std::move(name)), m_Bytes(1, '\0')
{
}

uint16_t TextPool::Add(const std::string& text, metagen::Diagnostics* diagnostics)
{
    if (text.empty())
        return 0;
    if (auto found = m_Offsets.find(text); found != m_Offsets.end())
        return found->second;
    if (text.find('\0') != std::string::npos)
    {
        diagnostics->Error(m_Name, "a text holds a NUL");
        return 0;
    }
    // Only the start must fit: a text may begin at 65535 and run past it.
    if (m_Bytes.size() > UINT16_MAX)
    {
        diagnostics->Error(m_Name, "the texts outgrow 16-bit offsets at '" + text + "'");
        return 0;
    }
    const auto offset = static_cast<uint16_t>(m_Bytes.size());
    m_Bytes += text;
    m_Bytes += '\0';
    m_Offsets[text] = offset;
    return offset;
}
} // namespace culturetables
