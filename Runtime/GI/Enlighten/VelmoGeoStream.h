// The kit's stream over an open engine file, with a 4096-byte page buffer for the readers' small reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Platform/GIKit/GeoStream.h"

class FileAccessor;

class VelmoGeoStream : public Geo::IGeoStream
{
public:
    // constexpr: std::min takes them by reference, and an unoptimised build then needs their definitions.
    static constexpr uint64_t kPageSize = 4096;
    static constexpr uint64_t kMaxChunk = 536870912;

    explicit VelmoGeoStream(FileAccessor& file);
    ~VelmoGeoStream() override {}

    size_t Read(void* destination, size_t elementSize, size_t count) override;
    uint64_t Size() override;
    uint64_t Tell() override { return m_Position; }
    bool Seek(uint64_t position) override;
    bool IsEof() override { return m_Eof; }
    bool IsOk() override { return m_Ok; }
    size_t Write(const void* source, size_t elementSize, size_t count) override;

    uint64_t BufferStart() const { return m_BufferStart; }
    uint64_t BufferLength() const { return m_BufferLength; }

private:
    bool InBuffer(uint64_t n) const;
    bool Flush();

    FileAccessor& m_File;
    bool m_Ok = true;
    bool m_Eof = false;
    uint64_t m_Position = 0;
    uint64_t m_BufferStart = 0;
    uint64_t m_BufferLength = 0;
    uint8_t m_Buffer[kPageSize];
};
