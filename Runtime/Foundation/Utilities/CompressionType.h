// Compression types as stored in archive headers and cache files.
#pragma once
#include <cstdint>

enum CompressionType : int32_t
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    kCompressionLz4HC = 3,  // high-compression encoding; the plain LZ4 decoder reads it
};
