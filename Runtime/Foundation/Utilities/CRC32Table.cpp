/*
 * Computes a text's CRC-32; a null text counts as empty and gives 0.
 */
#include "Runtime/Foundation/Utilities/CRC32Table.h"
#include <cstring>

uint32_t CRC32Table::OfText(const char* text)
{
    return text != nullptr ? Of(text, std::strlen(text)) : Of(nullptr, 0);
}
