/*
 * Compresses one block and appends the result to the caller's vector, keeping what is already
 * there. The type picks an LZ4 helper, an LZMA helper or a plain copy. Both helpers note the
 * vector's length before appending and cut it back to that when the codec fails, so a caller can
 * fall back to another form without cleaning up.
 */
#include "Tools/ContentBuilder/ArchiveBlockEncoder.h"
#include <climits>
#include <lz4.h>
#include <lz4hc.h>
#include <lzma.h>

namespace
{
bool EncodeLz4(bool highCompression, const uint8_t* bytes, size_t size, std::vector<uint8_t>& out)
{
    // The LZ4 calls take int sizes, so this test has to come before the casts below.
    if (size > static_cast<size_t>(LZ4_MAX_INPUT_SIZE))
        return false;
    const int bound = LZ4_compressBound(static_cast<int>(size));
    const size_t start = out.size();
    // Incompressible input grows, so the worst case is reserved first (131072 bytes get 131602)
    // and the surplus is cut off after encoding.
    out.resize(start + static_cast<size_t>(bound));
    const char* source = reinterpret_cast<const char*>(bytes);
    char* destination = reinterpret_cast<char*>(out.data() + start);
    const int written = highCompression ? LZ4_compress_HC(source, destination, static_cast<int>(size), bound, LZ4HC_CLEVEL_DEFAULT)
                                        : LZ4_compress_default(source, destination, static_cast<int>(size), bound);
    if (written <= 0)
    {
        out.resize(start);
        return false;
    }
    out.resize(start + static_cast<size_t>(written));
    return true;
}

// Raw LZMA1 (no container): the reader's decoder is set up from the 5 property bytes written first.
bool EncodeLzma(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6) != 0)
        return false;
    // The reader allocates the dictionary the properties name: never more than the block needs.
    uint32_t dictionary = LZMA_DICT_SIZE_MIN;
    // Doubles from 4 KiB until the block fits or the preset's size is reached: 100000 bytes give
    // 131072. It must precede the encoding of the properties, which carry this size.
    while (dictionary < size && dictionary < options.dict_size)
        dictionary *= 2;
    options.dict_size = dictionary;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t properties[5];
    if (lzma_properties_encode(&filters[0], properties) != LZMA_OK)
        return false;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return false;
    const size_t start = out.size();
    out.insert(out.end(), properties, properties + 5);
    stream.next_in = bytes;
    stream.avail_in = size;
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK)
    {
        uint8_t piece[65536];
        stream.next_out = piece;
        stream.avail_out = sizeof(piece);
        // All input is supplied up front, so each call already finishes the stream; LZMA_OK means
        // that more output is to come.
        ret = lzma_code(&stream, LZMA_FINISH);
        out.insert(out.end(), piece, piece + (sizeof(piece) - stream.avail_out));
    }
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END)
    {
        out.resize(start);
        return false;
    }
    return true;
}
}  // namespace

bool EncodeArchiveBlock(CompressionType type, const uint8_t* bytes, size_t size, std::vector<uint8_t>& out)
{
    switch (type)
    {
        case kCompressionNone: out.insert(out.end(), bytes, bytes + size); return true;
        case kCompressionLzma: return EncodeLzma(bytes, size, out);
        case kCompressionLz4: return EncodeLz4(false, bytes, size, out);
        case kCompressionLz4HC: return EncodeLz4(true, bytes, size, out);
    }
    return false;
}
