// A pool of NUL-terminated UTF-8 texts addressed by 16-bit offsets: offset 0 is the empty text, every other text
// is stored once.
#pragma once

#include "Tools/metagen/Diagnostics.h"

#include <cstdint>
#include <map>
#include <string>

namespace culturetables
{
class TextPool
{
public:
    explicit TextPool(std::string name);

    // The text's offset; 0 with an error in `diagnostics` when the text holds a NUL or the pool outgrows 16 bits.
    uint16_t Add(const std::string& text, metagen::Diagnostics* diagnostics);
    // Every text with its NUL, the empty text first.
    const std::string& Bytes() const { return m_Bytes; }

private:
    std::string m_Name;
    std::string m_Bytes;
    std::map<std::string, uint16_t> m_Offsets;
};
} // namespace culturetables
