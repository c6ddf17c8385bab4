// The bytes of a "SymbolMap-64" file (the managed runtime's map from code addresses to code lengths, read beside the
// executable): a little-endian signed 32-bit count, then packed {64-bit start, 32-bit length} entries by start.
#pragma once

#include "Tools/SymbolMap/ElfFunctionSymbols.h"

#include <string>
#include <vector>

// Sorted by start; of the symbols sharing a start (aliases) the longest is kept, and a function lying wholly inside
// the one before it is dropped, so the runtime's search for the first entry ending at or after an address finds the
// function that holds it.
std::vector<FunctionSymbol> SymbolMapEntries(std::vector<FunctionSymbol> symbols);
std::string SymbolMapBytes(const std::vector<FunctionSymbol>& entries);
// Written under a temporary name and renamed, so a reader never maps half a file.
bool WriteSymbolMapFile(const std::string& path, const std::string& bytes, std::string& error);
