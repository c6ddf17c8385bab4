/*
 * Serves a byte range of a file as if it were a file of its own. Init fixes the range, and the
 * other methods add or subtract its offset and cut reads at its end. Read and Seek share the
 * file's own position, so no second cursor is kept.
 */
#include "Classes/VideoLoader/VideoDataProvider.h"
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineFile.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"

VideoDataFileProvider::VideoDataFileProvider() : m_File(nullptr), m_Path(kMemVideo), m_Size(0), m_Offset(0)
{
}

VideoDataFileProvider::~VideoDataFileProvider()
{
    ReleaseFile();
}

void VideoDataFileProvider::ReleaseFile()
{
    if (!m_File)
        return;
    m_File->Close();
    VELMO_DELETE(m_File, kMemVideo);
    m_File = nullptr;
}

bool VideoDataFileProvider::Init(const char* path, uint64_t offset, uint64_t size)
{
    ReleaseFile();
    // Cleared before anything can fail, so a failed Init on a reused provider reports size 0.
    m_Size = 0;
    m_File = VELMO_NEW(EngineFile, kMemVideo)();
    core::string absolute = ResolveAbsolutePath(core::string(path ? path : ""));
    if (!m_File->Open(absolute, 0))
        return false;
    uint64_t length = m_File->GetSize();
    // Also keeps the subtraction below from wrapping round.
    if (offset > length)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "Video region at offset %llu lies past the end of %s (%llu bytes)",
                               static_cast<unsigned long long>(offset), absolute.c_str(),
                               static_cast<unsigned long long>(length));
        ReleaseFile();
        return false;
    }
    uint64_t available = length - offset;
    // With 1,000 bytes and offset 900, a size of 500 is cut to 100.
    m_Size = size == 0 ? available : std::min(size, available);
    m_Offset = offset;
    m_Path = absolute;
    Seek(0);
    return true;
}

uint64_t VideoDataFileProvider::ReadAt(uint64_t position, uint64_t count, void* buffer)
{
    if (!m_File)
        return 0;
    // In an 800-byte region, 100 bytes from 790 become 10.
    uint64_t n = position >= m_Size ? 0 : std::min(m_Size - position, count);
    return m_File->ReadAt(static_cast<int64_t>(m_Offset + position), buffer, static_cast<size_t>(n));
}

uint64_t VideoDataFileProvider::Read(uint64_t count, void* buffer)
{
    if (!m_File)
        return 0;
    uint64_t position = GetPosition();
    uint64_t n = position >= m_Size ? 0 : std::min(m_Size - position, count);
    return m_File->Read(buffer, static_cast<size_t>(n));
}

bool VideoDataFileProvider::Seek(uint64_t position)
{
    if (!m_File)
        return false;
    // A read of zero bytes moves the file's position without needing a buffer.
    m_File->ReadAt(static_cast<int64_t>(m_Offset + position), nullptr, 0);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition() const
{
    if (!m_File)
        return 0;
    // Signed, so a file position before the region gives a negative number, reported as 0.
    int64_t position = m_File->GetPosition() - static_cast<int64_t>(m_Offset);
    return position > 0 ? static_cast<uint64_t>(position) : 0;
}
