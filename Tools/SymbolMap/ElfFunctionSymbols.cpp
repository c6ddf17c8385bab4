#include "Tools/SymbolMap/ElfFunctionSymbols.h"

#include <elf.h>

#include <cstring>

namespace
{
// A table of `count` records of `entrySize` bytes at `offset`, wholly inside the image.
bool Within(size_t size, uint64_t offset, uint64_t entrySize, uint64_t count)
{
    if (offset > size || (entrySize != 0 && count > (size - offset) / entrySize))
        return false;
    return true;
}

template <typename T>
T Read(const uint8_t* bytes, uint64_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

bool ReadTable(const uint8_t* bytes, size_t size, const Elf64_Shdr& table, std::vector<FunctionSymbol>& symbols, std::string& error)
{
    if (table.sh_entsize != sizeof(Elf64_Sym) || !Within(size, table.sh_offset, sizeof(Elf64_Sym), table.sh_size / sizeof(Elf64_Sym)))
    {
        error = "its symbol table lies outside the file";
        return false;
    }
    const uint64_t count = table.sh_size / sizeof(Elf64_Sym);
    for (uint64_t i = 0; i < count; ++i)
    {
        const Elf64_Sym symbol = Read<Elf64_Sym>(bytes, table.sh_offset + i * sizeof(Elf64_Sym));
        if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF || symbol.st_size == 0 ||
            symbol.st_size > UINT32_MAX)
            continue;
        symbols.push_back(FunctionSymbol{symbol.st_value, static_cast<uint32_t>(symbol.st_size)});
    }
    return true;
}
} // namespace

bool ReadElfFunctionSymbols(const uint8_t* bytes, size_t size, std::vector<FunctionSymbol>& symbols, std::string& error)
{
    symbols.clear();
    if (size < sizeof(Elf64_Ehdr) || std::memcmp(bytes, ELFMAG, SELFMAG) != 0)
    {
        error = "not an ELF image";
        return false;
    }
    const Elf64_Ehdr header = Read<Elf64_Ehdr>(bytes, 0);
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
    {
        error = "not a 64-bit little-endian ELF image";
        return false;
    }
    if (header.e_shentsize != sizeof(Elf64_Shdr) || !Within(size, header.e_shoff, sizeof(Elf64_Shdr), header.e_shnum))
    {
        error = "its section headers lie outside the file";
        return false;
    }
    const Elf64_Shdr* chosen = nullptr;
    Elf64_Shdr full{}, dynamic{};
    bool hasFull = false, hasDynamic = false;
    for (uint16_t i = 0; i < header.e_shnum; ++i)
    {
        const Elf64_Shdr section = Read<Elf64_Shdr>(bytes, header.e_shoff + uint64_t(i) * sizeof(Elf64_Shdr));
        if (section.sh_type == SHT_SYMTAB && !hasFull)
            full = section, hasFull = true;
        else if (section.sh_type == SHT_DYNSYM && !hasDynamic)
            dynamic = section, hasDynamic = true;
    }
    chosen = hasFull ? &full : (hasDynamic ? &dynamic : nullptr);
    if (chosen == nullptr)
    {
        error = "it has no symbol table";
        return false;
    }
    return ReadTable(bytes, size, *chosen, symbols, error);
}
