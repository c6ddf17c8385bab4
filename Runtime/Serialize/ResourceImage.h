// ResourceImage: a whole companion resource file held in memory, for the class routines that read
// bulk data from it.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class ResourceImage
{
public:
    // Reads the whole file; a failed read is reported and keeps the (partly filled) buffer.
    explicit ResourceImage(const core::string& path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    bool IsComplete() const { return m_Complete; }

private:
    uint8_t* m_Data;
    uint32_t m_Size;
    bool m_Complete;
};
