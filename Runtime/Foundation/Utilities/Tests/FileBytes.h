// Test helper: the whole of a file's bytes (or its text), for the tests that read back what a writer stored or damage
// it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Empty when the file cannot be read.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path.c_str(), "rb"))
    {
        uint8_t buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        fclose(file);
    }
    return bytes;
}

// The same bytes as text: empty when the file cannot be read.
inline std::string ReadFileText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}
