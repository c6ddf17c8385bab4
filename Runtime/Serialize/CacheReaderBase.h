// CacheReaderBase / CacheWriterBase: a byte source or sink that hands out one fixed-size block at a
// time as a locked memory range. Block i covers stream positions [i * size, (i + 1) * size); a
// locked range never extends past the end of the source.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}
    // Copies count bytes at the stream position straight into the destination, bypassing any
    // locked block. False when the source could not deliver them.
    virtual bool DirectRead(void* destination, uint64_t position, uint64_t count) = 0;
    // Makes block `block` available as [*start, *end). False when its bytes could not be read
    // (the range is still given and holds what was read; the caller must not use it as data).
    virtual bool LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t block) = 0;
    virtual uint64_t GetCacheSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual uint64_t GetFileLength() const = 0;
    // The whole source when it lies in one piece of memory; others report and give null.
    virtual void* GetAddressOfMemory();
};

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}
    // Fixes the final size in bytes; answers success.
    virtual bool CompleteWriting(uint64_t size) = 0;
    // Answers 0 in every writer of this system (reserved for writers that report progress).
    virtual int32_t GetPendingWriteCount() const { return 0; }
    virtual void LockCacheBlock(int32_t block, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t block) = 0;
    virtual uint64_t GetCacheSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual void* GetAddressOfMemory();
};
