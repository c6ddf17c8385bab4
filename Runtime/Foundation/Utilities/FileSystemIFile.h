// IFile: an open file object that the memory and archive handlers keep as an entry's handle and
// that an adapter entry reads through. Reads and writes move the position past what they moved.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/FileSystemTypes.h"

class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;

    virtual bool IsOpen() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* read) = 0;
    virtual bool Read(uint64_t size, void* destination, uint64_t* read) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* written) = 0;
    virtual bool Write(uint64_t size, const void* source, uint64_t* written) = 0;
    virtual bool Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual uint64_t GetPosition() = 0;
    virtual bool SetSize(uint64_t size) = 0;
    virtual uint64_t GetSize() = 0;
    virtual bool QueryCapability() = 0;
};
