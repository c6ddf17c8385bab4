/*
 * Turns the two made stages of a variant into one flat string of bytes and back, and keeps that
 * string on disk under a name taken from the variant text's XXH64. Storing goes from the stages
 * through PutStage to the file; finding runs the same path backwards through a Cursor. The bytes
 * carry no field names or tags, so PutStage and ReadStage must name the same fields in the same
 * order, and a change to either needs the other changed and a new magic.
 */
#include "Tools/ContentBuilder/MetalProgramCache.h"
#include "Tools/ContentBuilder/BuildCacheFiles.h"
#include <xxhash.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Bumped whenever what the builder makes of a text changes, so older entries are no hits.
const char kCacheMagic[8] = {'V', 'M', 'P', 'C', '0', '0', '0', '3'};

void PutWord(std::string& out, uint32_t value)
{
    // The four bytes go out in the machine's own order, and Cursor::Word reads them back the same
    // way.
    out.append(reinterpret_cast<const char*>(&value), 4);
}

// The length goes first, so a text may hold newlines or NULs: "abc" takes 4 + 3 = 7 bytes.
void PutText(std::string& out, const std::string& text)
{
    PutWord(out, uint32_t(text.size()));
    out += text;
}

// Reads the words and texts back in order. It only refers to the bytes, which must outlive it, and
// keeps at <= bytes.size(), so the subtractions below cannot wrap.
struct Cursor
{
    const std::string& bytes;
    size_t at = 0;
    bool Word(uint32_t& value)
    {
        if (bytes.size() - at < 4)
            return false;
        memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return true;
    }
    bool Int(int& value)
    {
        uint32_t word;
        if (!Word(word))
            return false;
        // Passing through int32_t brings a negative value back: -1 is stored as 0xFFFFFFFF and
        // read as -1.
        value = int(int32_t(word));
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t length;
        // Word has already moved past the length when the right side runs, so only the bytes after
        // it are counted.
        if (!Word(length) || bytes.size() - at < length)
            return false;
        text.assign(bytes.data() + at, length);
        at += length;
        return true;
    }
};

void PutStage(std::string& out, const MetalProgramStage& stage)
{
    PutWord(out, uint32_t(stage.stage));
    PutText(out, stage.text);
    PutText(out, stage.blockName);
    PutWord(out, stage.blockSize);
    PutWord(out, uint32_t(stage.uniforms.size()));
    for (const MetalProgramUniform& uniform : stage.uniforms)
    {
        PutText(out, uniform.name);
        // Six words per uniform; ReadStage takes them in this order.
        for (int value : {int(uniform.offset), uniform.dataType, uniform.columns, uniform.rows, uniform.matrix ? 1 : 0, uniform.arraySize})
            PutWord(out, uint32_t(value));
    }
    PutWord(out, uint32_t(stage.textures.size()));
    for (const MetalProgramTexture& texture : stage.textures)
    {
        PutText(out, texture.name);
        PutWord(out, uint32_t(texture.index));
        PutWord(out, uint32_t(texture.dimension));
    }
    // The count is in 32-bit words, not bytes: 300 words are followed by 1200 bytes.
    PutWord(out, uint32_t(stage.spirv.size()));
    out.append(reinterpret_cast<const char*>(stage.spirv.data()), stage.spirv.size() * 4);
}

// On false the stage may be partly filled, so callers must not use it.
bool ReadStage(Cursor& cursor, MetalProgramStage& stage)
{
    uint32_t count = 0, offset = 0;
    int matrix = 0;
    if (!cursor.Int(stage.stage) || !cursor.Text(stage.text) || !cursor.Text(stage.blockName) || !cursor.Word(stage.blockSize) || !cursor.Word(count))
        return false;
    stage.uniforms.clear();
    // The count is not trusted with memory: each uniform needs at least 28 bytes (a length and six
    // words), so a damaged count runs out of bytes and gives false.
    for (uint32_t i = 0; i < count; ++i)
    {
        MetalProgramUniform uniform;
        if (!cursor.Text(uniform.name) || !cursor.Word(offset) || !cursor.Int(uniform.dataType) || !cursor.Int(uniform.columns) ||
            !cursor.Int(uniform.rows) || !cursor.Int(matrix) || !cursor.Int(uniform.arraySize))
            return false;
        uniform.offset = offset;
        uniform.matrix = matrix != 0;
        stage.uniforms.push_back(uniform);
    }
    if (!cursor.Word(count))
        return false;
    stage.textures.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        MetalProgramTexture texture;
        if (!cursor.Text(texture.name) || !cursor.Int(texture.index) || !cursor.Int(texture.dimension))
            return false;
        stage.textures.push_back(texture);
    }
    // Dividing what is left avoids an overflow in count * 4, and the check comes before resize so
    // a damaged count asks for no huge block. With 10 bytes left, 2 words fit and a count of 3 is
    // refused.
    if (!cursor.Word(count) || (cursor.bytes.size() - cursor.at) / 4 < count)
        return false;
    stage.spirv.resize(count);
    if (count != 0)
        memcpy(stage.spirv.data(), cursor.bytes.data() + cursor.at, size_t(count) * 4);
    cursor.at += size_t(count) * 4;
    // A stage without text or SPIR-V is no hit, even when all its fields were read.
    return !stage.text.empty() && !stage.spirv.empty();
}

// The environment variable wins even when set to nothing; the folder is then empty and the cache
// is off, since EntryPath gives no path.
std::string CacheFolder()
{
    if (const char* given = getenv("VELMO_METAL_PROGRAM_CACHE"))
        return given;
    // One folder of the build tree for every tool and test executable: the bundle's build fills it before any test
    // runs, so no test process starts from a cold cache wherever its executable lies.
    return VELMO_METAL_PROGRAM_CACHE_FOLDER;
}

std::string EntryPath(const std::string& variantText)
{
    const std::string folder = CacheFolder();
    if (folder.empty())
        return std::string();
    char name[32];
    // Sixteen hex digits, zero-padded, and ".program" make 24 characters, which fit the buffer
    // with their NUL.
    snprintf(name, sizeof(name), "%016llx.program", static_cast<unsigned long long>(XXH64(variantText.data(), variantText.size(), 0)));
    return folder + "/" + name;
}
}  // namespace

std::string WriteMetalProgramCacheEntry(const std::string& variantText, const MetalProgramStage& vertex, const MetalProgramStage& fragment)
{
    std::string out(kCacheMagic, sizeof(kCacheMagic));
    PutText(out, variantText);
    PutStage(out, vertex);
    PutStage(out, fragment);
    return out;
}

// Bytes left over after the fragment stage also make the entry invalid. The stages may have been
// changed when this returns false.
bool ReadMetalProgramCacheEntry(const std::string& bytes, const std::string& variantText, MetalProgramStage& vertex, MetalProgramStage& fragment)
{
    if (bytes.size() < sizeof(kCacheMagic) || memcmp(bytes.data(), kCacheMagic, sizeof(kCacheMagic)) != 0)
        return false;
    Cursor cursor{bytes, sizeof(kCacheMagic)};
    std::string text;
    // The whole text is compared: a hash alone could name another variant.
    return cursor.Text(text) && text == variantText && ReadStage(cursor, vertex) && ReadStage(cursor, fragment) && cursor.at == bytes.size();
}

bool FindCachedMetalProgram(const std::string& variantText, MetalProgramStage& vertex, MetalProgramStage& fragment)
{
    const std::string path = EntryPath(variantText);
    std::string bytes;
    return !path.empty() && ReadBuildCacheFile(path, bytes) && ReadMetalProgramCacheEntry(bytes, variantText, vertex, fragment);
}

void StoreCachedMetalProgram(const std::string& variantText, const MetalProgramStage& vertex, const MetalProgramStage& fragment)
{
    const std::string path = EntryPath(variantText);
    if (!path.empty())
        WriteBuildCacheFile(path, WriteMetalProgramCacheEntry(variantText, vertex, fragment));
}
