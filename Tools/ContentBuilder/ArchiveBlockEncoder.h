// Encodes one archive block (or a blocks-info record) with a stored compression type: LZ4, LZ4 high
// compression, or raw LZMA1 behind its 5 property bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Foundation/Utilities/CompressionType.h"

// Appends the encoded bytes to out; false (out unchanged) when the codec fails or the type has no encoder.
// kCompressionNone copies the bytes.
bool EncodeArchiveBlock(CompressionType type, const uint8_t* bytes, size_t size, std::vector<uint8_t>& out);
