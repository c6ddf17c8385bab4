// A request body assembled in 512-byte chunks: appends copy into the last chunk's free space and start a new chunk
// when it is full. The chunks are kept between bodies, so building the next body allocates nothing new.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace VelmoEngine::CloudWebService
{
class BodyChunks
{
public:
    static constexpr size_t kChunkSize = 512;

    BodyChunks() : m_Chunks(kMemCloudService) {}
    ~BodyChunks();
    BodyChunks(const BodyChunks&) = delete;
    BodyChunks& operator=(const BodyChunks&) = delete;

    void Clear() { m_Used = 0; m_LastFill = 0; }
    void Append(const char* text, size_t length);
    void Append(const core::string& text) { Append(text.c_str(), text.size()); }
    void Append(char c) { Append(&c, 1); }
    size_t Size() const;
    // Replaces out with the joined text (its storage is reused when large enough).
    void JoinToString(core::string& out) const;

private:
    dynamic_array<char*> m_Chunks;
    size_t m_Used = 0;      // chunks holding text
    size_t m_LastFill = 0;  // bytes in the last of them
};
} // namespace VelmoEngine::CloudWebService
