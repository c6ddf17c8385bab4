/*
 * Finds, unpacks and parses the compiled programs of a shader. The platform list is searched for
 * the entry that fits the renderer, that entry is decompressed into a buffer, and the buffer opens
 * with a table of offsets and lengths that delimits the single program records. ReadSubProgramBlob
 * walks one record with a BlobCursor and yields a SerializedSubProgram, or null as soon as a read
 * would pass the end. The fields carry no tags, so they must be read in exactly their stored
 * order.
 */
#include "Runtime/Shaders/ShaderBlob.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/SerializedShader.h"

namespace
{
// Indexed by renderer number, so the order of the values matters: renderer 11 gives platform 9.
// Several renderers may share a platform, as 2 and 18 do with 4.
const uint32_t kPlatformForRenderer[23] = {20, 1, 4, 20, 20, 20, 20, 20, 5, 20, 20, 9, 10, 11, 12, 20, 14, 15, 4, 16, 17, 18, 19};

uint32_t ReadWord(const uint8_t* at)
{
    // Copied rather than read through a cast pointer, since the address need not be aligned; the
    // bytes are taken in the machine's own order.
    uint32_t value;
    memcpy(&value, at, 4);
    return value;
}

// Bounds-checked reading of one entry; every check is made in 64 bits so no length can wrap.
struct BlobCursor
{
    const uint8_t* at;
    const uint8_t* end;

    // Requires at <= end; a negative distance would turn into a huge unsigned count and defeat the
    // checks below.
    uint64_t Remaining() const { return uint64_t(end - at); }
    bool Word(uint32_t& value)
    {
        if (Remaining() < 4)
            return false;
        value = ReadWord(at);
        at += 4;
        return true;
    }
    bool Skip(uint64_t bytes)
    {
        if (Remaining() < bytes)
            return false;
        at += bytes;
        return true;
    }
    bool String(core::string& value)
    {
        uint32_t length;
        if (!Word(length))
            return false;
        // Text is padded to a multiple of four: length 5 occupies 8 bytes after its length word.
        // In 64 bits a length of 0xFFFFFFFF rounds up to 0x100000000 and fails the next test,
        // where 32 bits would wrap to 0.
        const uint64_t padded = (uint64_t(length) + 3) & ~uint64_t(3);
        if (Remaining() < padded)
            return false;
        value.assign(reinterpret_cast<const char*>(at), length);
        at += padded;
        return true;
    }
};
}  // namespace

uint32_t ShaderCompilerPlatformForRenderer(int renderer)
{
    if (renderer < 0 || renderer >= 23)
        return 20;
    return kPlatformForRenderer[renderer];
}

uint32_t SelectShaderBlobPlatform(const dynamic_array<uint32_t>& platforms, int renderer)
{
    // No renderer is no error, so the first entry is taken without a message.
    if (renderer == kRendererNone)
        return 0;
    const uint32_t platform = ShaderCompilerPlatformForRenderer(renderer);
    // The result is a position in the list, not a platform number: with platforms {4, 9}, renderer
    // 11 wants platform 9 and gets index 1.
    for (size_t i = 0; i < platforms.size(); ++i)
    {
        if (platforms[i] == platform)
            return uint32_t(i);
    }
    const core::string message = FormatString("Desired shader compiler platform %u is not available in shader blob", platform);
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    return 0;
}

void DecompressShaderBlobEntry(IDecompressor& decompressor, const dynamic_array<uint8_t>& compressedBlob, dynamic_array<uint8_t>& buffer,
                               uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset, const char* shaderName)
{
    // Such an entry is skipped silently and leaves the buffer as it was, while the failures below
    // are logged and empty it.
    if (compressedLength == 0 || decompressedLength == 0 || offset >= compressedBlob.size())
        return;
    // Added in 64 bits, because a 32-bit sum could wrap around and pass the test.
    if (uint64_t(offset) + compressedLength > compressedBlob.size())
    {
        const core::string message = FormatString("Shader '%s': compiled program entry lies outside the shader blob", shaderName);
        ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        buffer.clear();
        return;
    }
    buffer.resize_uninitialized(decompressedLength);
    size_t sourceSize = compressedLength;
    size_t destinationSize = decompressedLength;
    const bool decoded = decompressor.Decompress(compressedBlob.data() + offset, sourceSize, buffer.data(), destinationSize);
    // A decode that succeeds with another size is rejected too, so the buffer never keeps a partly
    // decoded entry.
    if (!decoded || destinationSize != decompressedLength)
    {
        const core::string message = FormatString("Shader '%s': compiled program entry does not decompress to its stored length", shaderName);
        ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        buffer.clear();
    }
}

uint32_t ShaderBlobEntryCount(const dynamic_array<uint8_t>& buffer)
{
    if (buffer.size() < 4)
        return 0;
    const uint32_t count = ReadWord(buffer.data());
    // The table is a count word followed by one offset and length pair per entry, so 3 entries
    // need 4 + 24 = 28 bytes.
    if (4 + 8 * uint64_t(count) > buffer.size())
        return 0;
    // Offsets count from the start of the buffer. One entry reaching past the end makes the whole
    // count 0, so ShaderBlobEntry then refuses every index.
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t offset = ReadWord(buffer.data() + 4 + 8 * size_t(i));
        const uint64_t length = ReadWord(buffer.data() + 8 + 8 * size_t(i));
        if (offset + length > buffer.size())
            return 0;
    }
    return count;
}

bool ShaderBlobEntry(const dynamic_array<uint8_t>& buffer, uint32_t index, const uint8_t*& begin, const uint8_t*& end)
{
    if (index >= ShaderBlobEntryCount(buffer))
        return false;
    // The count check above has already proved both the table slot and the range it names. For
    // index 2 the offset is at byte 20 and the length at byte 24.
    const uint32_t offset = ReadWord(buffer.data() + 4 + 8 * size_t(index));
    const uint32_t length = ReadWord(buffer.data() + 8 + 8 * size_t(index));
    begin = buffer.data() + offset;
    end = begin + length;
    return true;
}

int32_t PeekSubProgramBlobType(const uint8_t* begin, const uint8_t* end)
{
    // Two words are needed, the magic and the type; 0 is the answer for anything that does not
    // start like a program record.
    if (begin == nullptr || end - begin < 8 || ReadWord(begin) != kShaderBlobEntryMagic)
        return 0;
    return int32_t(ReadWord(begin + 4));
}

namespace
{
// Gives up at the first read that does not fit and may leave the record half filled;
// ReadSubProgramBlob then deletes it.
bool FillSubProgramFromBlob(BlobCursor& cursor, SerializedSubProgram& record)
{
    uint32_t word;
    if (!cursor.Word(word) || word != kShaderBlobEntryMagic)
        return false;
    uint32_t programType;
    if (!cursor.Word(programType))
        return false;
    record.m_GpuProgramType = int32_t(programType);
    // Four words are read only to move past them; leaving them out would shift every later field.
    for (int i = 0; i < 4; ++i)
    {
        if (!cursor.Word(word))
            return false;
    }
    uint32_t keywordCount;
    if (!cursor.Word(keywordCount))
        return false;
    record.m_Keywords.Clear();
    core::string name;
    // The count needs no limit of its own: each keyword takes at least a length word, so an
    // oversized count fails when the input runs out.
    for (uint32_t i = 0; i < keywordCount; ++i)
    {
        if (!cursor.String(name))
            return false;
        record.m_Keywords.Enable(ShaderKeywordNames::IndexForName(name.c_str()));
    }
    uint32_t codeSize;
    // Checked before the resize, so a false size cannot cause a large allocation or a copy past
    // the end.
    if (!cursor.Word(codeSize) || cursor.Remaining() < codeSize)
        return false;
    record.m_ProgramCode.resize_uninitialized(codeSize);
    if (codeSize != 0)
        memcpy(record.m_ProgramCode.data(), cursor.at, codeSize);
    // The second skip covers the padding: 10 bytes of code are followed by 2 more.
    if (!cursor.Skip(codeSize) || !cursor.Skip(((uint64_t(codeSize) + 3) & ~uint64_t(3)) - codeSize))
        return false;
    uint32_t sourceMap, channelCount;
    if (!cursor.Word(sourceMap) || !cursor.Word(channelCount))
        return false;
    record.m_Channels.m_SourceMap |= int32_t(sourceMap);
    for (uint32_t i = 0; i < channelCount; ++i)
    {
        uint32_t source, target;
        if (!cursor.Word(source) || !cursor.Word(target))
            return false;
        record.m_Channels.AddBinding(int32_t(source), int32_t(target));
    }
    uint32_t bufferCount;
    if (!cursor.Word(bufferCount))
        return false;
    for (uint32_t i = 0; i < bufferCount; ++i)
    {
        uint32_t size, paramCount;
        if (!cursor.String(name) || !cursor.Word(size))
            return false;
        // The name and size of buffer 0 are read but not registered, yet its parameters are still
        // added below.
        if (i > 0)
            record.AddConstantBuffer(name.c_str(), int32_t(size));
        if (!cursor.Word(paramCount))
            return false;
        for (uint32_t p = 0; p < paramCount; ++p)
        {
            uint32_t w[6];
            if (!cursor.String(name))
                return false;
            for (uint32_t& value : w)
            {
                if (!cursor.Word(value))
                    return false;
            }
            // A non-zero fourth word marks a matrix, which takes w[1]; a vector takes w[2] in its
            // place.
            if (w[3] != 0)
                record.AddMatrixParam(name.c_str(), int32_t(w[5]), int32_t(w[4]), int32_t(w[0]), int32_t(w[1]));
            else
                record.AddVectorParam(name.c_str(), int32_t(w[5]), int32_t(w[4]), int32_t(w[0]), int32_t(w[2]));
        }
    }
    uint32_t bindingCount;
    if (!cursor.Word(bindingCount))
        return false;
    for (uint32_t i = 0; i < bindingCount; ++i)
    {
        uint32_t kind, index, extra;
        if (!cursor.String(name) || !cursor.Word(kind) || !cursor.Word(index) || !cursor.Word(extra))
            return false;
        switch (kind)
        {
            case 0:
                // The low byte and the upper 24 bits are separate values: 0x302 gives 3 and 2,
                // while 0xFFFFFF02 gives -1 and 2.
                record.AddTextureParam(name.c_str(), int32_t(index), (extra >> 8) == 0xFFFFFFu ? -1 : int32_t(extra >> 8), int32_t(extra & 0xFF));
                break;
            case 1:
                record.AddConstantBufferBinding(name.c_str(), int32_t(index));
                break;
            case 2:
                record.AddBufferBinding(name.c_str(), int32_t(index));
                break;
            case 3:
                record.AddUAVParam(name.c_str(), int32_t(index), int32_t(extra));
                break;
            case 4:
                record.AddSampler(extra, int32_t(index));
                break;
            default:
                // Other kinds are ignored without failing; their words are already consumed, so
                // the next binding starts at the right place.
                break;
        }
    }
    return true;
}
}  // namespace

SerializedSubProgram* ReadSubProgramBlob(const uint8_t* begin, const uint8_t* end)
{
    // An empty range is let through and fails at the first word, which also gives null.
    if (begin == nullptr || end < begin)
        return nullptr;
    SerializedSubProgram* record = VELMO_NEW(SerializedSubProgram, kMemShader)();
    BlobCursor cursor{begin, end};
    if (!FillSubProgramFromBlob(cursor, *record))
    {
        VELMO_DELETE(record, kMemShader);
        return nullptr;
    }
    // The caller takes over the record, which was allocated under kMemShader.
    return record;
}
