// The compiled-program blob of a shader: choosing the running platform's entry among the stored
// platforms, decompressing it into the shader's program buffer, and reading one program entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class IDecompressor;
struct SerializedSubProgram;

enum { kShaderBlobEntryMagic = 0x0C044F32u };

// The compiler platform of a renderer value (23 entries; 20 for anything unknown).
uint32_t ShaderCompilerPlatformForRenderer(int renderer);
// The index of the running device's platform in platforms (0, with an error, when absent; 0 without
// one on the null device or without a device).
uint32_t SelectShaderBlobPlatform(const dynamic_array<uint32_t>& platforms, int renderer);

// Decodes one platform's entry into buffer. Empty lengths or an offset past the blob leave the buffer
// as it was; a range outside the blob or a decoded size other than decompressedLength is reported and
// leaves the buffer empty. shaderName names the shader in messages.
void DecompressShaderBlobEntry(IDecompressor& decompressor, const dynamic_array<uint8_t>& compressedBlob, dynamic_array<uint8_t>& buffer,
                               uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset, const char* shaderName);

// The decompressed buffer's entry table: {N, N x (offset, length)}; a table that does not fit the
// buffer, or an entry outside it, is no table (count 0).
uint32_t ShaderBlobEntryCount(const dynamic_array<uint8_t>& buffer);
// Entry i's bytes; false when i is not below the count.
bool ShaderBlobEntry(const dynamic_array<uint8_t>& buffer, uint32_t index, const uint8_t*& begin, const uint8_t*& end);

// The entry's program type when it starts with the magic and holds at least 8 bytes, else 0.
int32_t PeekSubProgramBlobType(const uint8_t* begin, const uint8_t* end);
// A new record filled from the entry (owned by the caller), or null when the entry is malformed.
SerializedSubProgram* ReadSubProgramBlob(const uint8_t* begin, const uint8_t* end);
