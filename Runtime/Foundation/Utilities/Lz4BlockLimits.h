// The size limit of one LZ4 block call, shared by the LZ4 compressor and decompressor.
#pragma once
#include <cstddef>

inline constexpr size_t kLz4MaxBlockSize = 0x7FFFFFFE;

// False (with an error logged) when either size is beyond what one LZ4 block call takes.
bool Lz4BlockSizesSupported(size_t sourceSize, size_t destinationSize);
