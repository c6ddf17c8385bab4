#include "Runtime/Foundation/Utilities/Lz4Compressor.h"
#include "Runtime/Foundation/Utilities/Lz4BlockLimits.h"
#include <lz4.h>

size_t Lz4Compressor::GetMaxCompressedSize(size_t sourceSize) const
{
    if (sourceSize > kLz4MaxBlockSize)
        return 0;
    return static_cast<size_t>(LZ4_compressBound(static_cast<int>(sourceSize)));
}

bool Lz4Compressor::Compress(const void* source, size_t sourceSize, void* destination, size_t& destinationSize) const
{
    if (!Lz4BlockSizesSupported(sourceSize, destinationSize))
        return false;
    // A destination too small for the result is a normal outcome (callers then store the data
    // uncompressed), so it fails quietly.
    const int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(sourceSize), static_cast<int>(destinationSize));
    destinationSize = written > 0 ? static_cast<size_t>(written) : 0;
    return written > 0;
}
