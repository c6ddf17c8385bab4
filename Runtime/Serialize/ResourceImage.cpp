/*
 * Loads a file into one labelled buffer that lives as long as the image, and records whether the
 * read succeeded.
 */
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"

ResourceImage::ResourceImage(const core::string& path) : m_Data(nullptr), m_Size(0), m_Complete(false)
{
    core::string absolute = ResolveAbsolutePath(path);
    uint64_t length = FileSizeAt(absolute);
    // The image is addressed with 32-bit sizes; a larger file cannot be held.
    if (length > UINT32_MAX)
    {
        VELMO_LOG_ERROR("Resource image couldn't be loaded completely");
        // Leaves a null buffer, size 0 and IsComplete false.
        return;
    }
    m_Size = static_cast<uint32_t>(length);
    // An empty file still gets one byte, so its data pointer is a real allocation, and it counts
    // as complete without a read.
    m_Data = static_cast<uint8_t*>(AllocateWithLabel(m_Size != 0 ? m_Size : 1, 16, kMemResource, kAllocateOptionNone, __FILE__, __LINE__));
    m_Complete = m_Size == 0 || ReadFileRange(absolute, m_Data, 0, m_Size);
    if (!m_Complete)
        VELMO_LOG_ERROR("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    FreeWithLabel(m_Data, kMemResource);
}
