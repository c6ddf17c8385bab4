// velmo-symbol-map IMAGE OUTPUT: writes the "SymbolMap-64" of an executable, so the managed runtime's stack traces
// name only the managed methods whose code holds each return address (without it, native code laid out after a
// managed method is taken for that method).
#include "Tools/SymbolMap/SymbolMapWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: velmo-symbol-map IMAGE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
    {
        std::fprintf(stderr, "velmo-symbol-map: %s: cannot be read\n", argv[1]);
        return 1;
    }
    std::vector<FunctionSymbol> symbols;
    std::string error;
    if (!ReadElfFunctionSymbols(reinterpret_cast<const uint8_t*>(image.data()), image.size(), symbols, error) ||
        !WriteSymbolMapFile(argv[2], SymbolMapBytes(SymbolMapEntries(std::move(symbols))), error))
    {
        std::fprintf(stderr, "velmo-symbol-map: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
