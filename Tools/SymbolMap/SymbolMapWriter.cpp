#include "Tools/SymbolMap/SymbolMapWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

std::vector<FunctionSymbol> SymbolMapEntries(std::vector<FunctionSymbol> symbols)
{
    std::sort(symbols.begin(), symbols.end(), [](const FunctionSymbol& a, const FunctionSymbol& b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    std::vector<FunctionSymbol> entries;
    for (const FunctionSymbol& symbol : symbols)
    {
        if (!entries.empty())
        {
            const FunctionSymbol& last = entries.back();
            if (symbol.start == last.start || symbol.start + symbol.length <= last.start + last.length)
                continue;
        }
        entries.push_back(symbol);
    }
    return entries;
}

std::string SymbolMapBytes(const std::vector<FunctionSymbol>& entries)
{
    std::string bytes;
    const size_t count = std::min<size_t>(entries.size(), INT32_MAX);
    bytes.reserve(4 + count * 12);
    auto put = [&bytes](uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    put(count, 4);
    for (size_t i = 0; i < count; ++i)
    {
        put(entries[i].start, 8);
        put(entries[i].length, 4);
    }
    return bytes;
}

bool WriteSymbolMapFile(const std::string& path, const std::string& bytes, std::string& error)
{
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
