// The stored form of the program table the bundle carries: every Metal text with the SPIR-V of its functions.
// Little-endian: "MTLT", version 1, entry count; per entry the text (length, bytes) and its functions (name,
// type 1 vertex / 2 fragment / 3 kernel, SPIR-V entry point, word count, words). The reader checks every length
// and count against the bytes left before it allocates, so damaged bytes give an error, never a crash or an
// allocation the bytes cannot back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKShaderTable.h"

// The name the bundle's data folder keeps its table under.
inline constexpr const char kMTKShaderTableFileName[] = "MetalPrograms.table";

struct MTKShaderTableEntry
{
    std::string text;
    std::vector<MTKShaderFunctionCode> functions;
};

void MTKWriteShaderTable(const std::vector<MTKShaderTableEntry>& entries, std::vector<uint8_t>& out);
// False with the reason in error (out then holds nothing).
bool MTKReadShaderTable(const uint8_t* data, size_t size, std::vector<MTKShaderTableEntry>& out, std::string& error);
// Reads the table and registers every entry; nothing is registered when any part is damaged.
bool MTKRegisterShaderTableFile(const uint8_t* data, size_t size, std::string& error);
