/*
 * Converts shader table entries to and from a byte stream and feeds a decoded stream into the
 * in-memory shader table. The writer appends fields in a fixed order, and the reader takes them
 * back in the same order through a bounds-checked cursor. Registration decodes the whole stream
 * into a temporary list first, then hands the entries over one at a time. A change to the field
 * order or sizes has to be made on both sides, together with the version and the minimum sizes the
 * reader checks.
 */
#include "Platform/MetalKit/MTKShaderTableFile.h"
#include <cstring>

namespace
{
const char kMagic[4] = {'M', 'T', 'L', 'T'};
const uint32_t kVersion = 1;
const uint32_t kSpirvMagic = 0x07230203u;

// Lowest byte first whatever the host's order: 0x07230203 is stored as 03 02 23 07.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The length goes first and no terminator is written, so text may hold zero bytes.
void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    PutU32(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// A cursor over bytes it does not own. Each read returns false when too few bytes are left; a
// failed String or Words may already have consumed its length, so reading cannot resume after a
// failure.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_At(data), m_End(data + size) {}
    size_t Left() const { return size_t(m_End - m_At); }
    bool U32(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        value = uint32_t(m_At[0]) | (uint32_t(m_At[1]) << 8) | (uint32_t(m_At[2]) << 16) | (uint32_t(m_At[3]) << 24);
        m_At += 4;
        return true;
    }
    bool U8(uint8_t& value)
    {
        if (Left() < 1)
            return false;
        value = *m_At++;
        return true;
    }
    bool String(std::string& text)
    {
        uint32_t length = 0;
        // Left() is evaluated after U32 has moved past the length, so it counts just the bytes
        // that can hold the text.
        if (!U32(length) || length > Left())
            return false;
        text.assign(reinterpret_cast<const char*>(m_At), length);
        m_At += length;
        return true;
    }
    bool Words(std::vector<uint32_t>& words)
    {
        uint32_t count = 0;
        // Dividing the bytes left avoids an overflow: a count of 0x40000001 times 4 would wrap to
        // 4 in 32 bits and pass.
        if (!U32(count) || count > Left() / 4)
            return false;
        words.resize(count);
        // The results can be ignored because the check above has already proved that these bytes
        // exist.
        for (uint32_t i = 0; i < count; ++i)
            U32(words[i]);
        return true;
    }
    bool Magic()
    {
        if (Left() < 4 || memcmp(m_At, kMagic, 4) != 0)
            return false;
        m_At += 4;
        return true;
    }

private:
    const uint8_t* m_At;
    const uint8_t* m_End;
};

// Returns false so that a caller can report and leave in one statement; clearing out drops the
// entries decoded before the damage.
bool Fail(std::string& error, std::vector<MTKShaderTableEntry>& out, const std::string& reason)
{
    error = "Metal program table: " + reason;
    out.clear();
    return false;
}
}

// Appends to out without clearing it. The reader expects the magic at its first byte, so start
// with an empty vector for a table of its own.
void MTKWriteShaderTable(const std::vector<MTKShaderTableEntry>& entries, std::vector<uint8_t>& out)
{
    out.insert(out.end(), kMagic, kMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, uint32_t(entries.size()));
    for (const MTKShaderTableEntry& entry : entries)
    {
        PutString(out, entry.text);
        PutU32(out, uint32_t(entry.functions.size()));
        for (const MTKShaderFunctionCode& function : entry.functions)
        {
            PutString(out, function.name);
            out.push_back(uint8_t(function.type));
            PutString(out, function.entryPoint);
            PutU32(out, uint32_t(function.spirv.size()));
            for (uint32_t word : function.spirv)
                PutU32(out, word);
        }
    }
}

bool MTKReadShaderTable(const uint8_t* data, size_t size, std::vector<MTKShaderTableEntry>& out, std::string& error)
{
    out.clear();
    // Null data is treated as zero bytes whatever size says, and so fails at the magic check.
    Reader reader(data != nullptr ? data : reinterpret_cast<const uint8_t*>(""), data != nullptr ? size : 0);
    uint32_t version = 0, count = 0;
    if (!reader.Magic())
        return Fail(error, out, "not a program table (no \"MTLT\")");
    // A version that cannot be read stays 0 and is reported as such.
    if (!reader.U32(version) || version != kVersion)
        return Fail(error, out, "version " + std::to_string(version) + " is not 1");
    // An entry takes at least 8 bytes (text length, function count).
    if (!reader.U32(count) || count > reader.Left() / 8)
        return Fail(error, out, "entry count " + std::to_string(count) + " does not fit the bytes");
    // The count was bounded first: with 80 bytes left, at most 10 entries can be asked for.
    out.resize(count);
    for (uint32_t e = 0; e < count; ++e)
    {
        MTKShaderTableEntry& entry = out[e];
        uint32_t functions = 0;
        if (!reader.String(entry.text) || entry.text.empty())
            return Fail(error, out, "entry " + std::to_string(e) + " has no readable text");
        // A function takes at least 13 bytes (three lengths and its type).
        if (!reader.U32(functions) || functions > reader.Left() / 13)
            return Fail(error, out, "entry " + std::to_string(e) + " has a function count that does not fit the bytes");
        entry.functions.resize(functions);
        for (uint32_t f = 0; f < functions; ++f)
        {
            MTKShaderFunctionCode& function = entry.functions[f];
            uint8_t type = 0;
            // The tests run left to right in stored order, so the order of the reads here is part
            // of the format.
            if (!reader.String(function.name) || function.name.empty() || !reader.U8(type) || type < kMTKFunctionTypeVertex ||
                type > kMTKFunctionTypeKernel || !reader.String(function.entryPoint) || function.entryPoint.empty() || !reader.Words(function.spirv))
                return Fail(error, out, "function " + std::to_string(f) + " of entry " + std::to_string(e) + " is damaged");
            function.type = static_cast<MTKFunctionType>(type);
            // A SPIR-V header is five words, the first being the magic number; the instructions
            // after it are not examined here.
            if (function.spirv.size() < 5 || function.spirv[0] != kSpirvMagic)
                return Fail(error, out, "function " + function.name + " of entry " + std::to_string(e) + " is not SPIR-V");
        }
    }
    // Leftover bytes mean the counts and the data disagree, so the table is refused as a whole.
    if (reader.Left() != 0)
        return Fail(error, out, std::to_string(reader.Left()) + " bytes after the last entry");
    return true;
}

bool MTKRegisterShaderTableFile(const uint8_t* data, size_t size, std::string& error)
{
    std::vector<MTKShaderTableEntry> entries;
    if (!MTKReadShaderTable(data, size, entries, error))
        return false;
    // Register replaces the functions of a text it already holds, so the last of several equal
    // texts wins.
    for (MTKShaderTableEntry& entry : entries)
        MTKShaderTable::Register(entry.text.data(), entry.text.size(), std::move(entry.functions));
    return true;
}
