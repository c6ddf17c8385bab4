// The bytes of a clip stored as a region of a file (from an offset, for a size), which the loader serves to the
// media layer through the private URL scheme.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class EngineFile;

class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
    virtual bool Init(const char* path, uint64_t offset, uint64_t size) = 0;
    virtual uint64_t Read(uint64_t count, void* buffer) = 0;
    virtual uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
};

class VideoDataFileProvider : public VideoDataProvider
{
public:
    VideoDataFileProvider();
    ~VideoDataFileProvider() override;

    // size 0 means from the offset to the end of the file. An offset past the end fails, and a size reaching past
    // the end is cut to it, so a region never claims bytes the file does not hold.
    bool Init(const char* path, uint64_t offset, uint64_t size) override;
    uint64_t Read(uint64_t count, void* buffer) override;
    uint64_t ReadAt(uint64_t position, uint64_t count, void* buffer) override;
    bool Seek(uint64_t position) override;
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override;

private:
    void ReleaseFile();

    EngineFile* m_File;
    core::string m_Path;
    uint64_t m_Size;
    uint64_t m_Offset;
};
