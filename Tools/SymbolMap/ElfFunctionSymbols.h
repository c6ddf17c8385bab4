// The function symbols of a 64-bit little-endian ELF image: each defined function's offset from the image's link
// address and its code length, read from the full symbol table (the dynamic one when the image was stripped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FunctionSymbol
{
    uint64_t start;
    uint32_t length;
};

// False with `error` set for bytes that are not such an image or whose tables lie outside them; functions of length
// 0 or longer than 4 GiB are left out.
bool ReadElfFunctionSymbols(const uint8_t* bytes, size_t size, std::vector<FunctionSymbol>& symbols, std::string& error);
