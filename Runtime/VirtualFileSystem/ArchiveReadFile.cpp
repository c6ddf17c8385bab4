#include "Runtime/VirtualFileSystem/ArchiveReadFile.h"
#include "Runtime/VirtualFileSystem/ArchiveStorageReader.h"
#include <algorithm>

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node) : m_Reader(nullptr), m_Node(node), m_Position(0)
{
    if (reader != nullptr && reader->AcquireFile())
    {
        reader->Retain();
        m_Reader = reader;
    }
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->ReleaseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    if (read != nullptr)
        *read = 0;
    if (m_Reader == nullptr || position > m_Node->size)
        return false;
    const uint64_t count = std::min(size, m_Node->size - position);
    // Nothing left (an empty node, or the position at its end) is a read of 0 bytes, not a failure: the stream
    // itself refuses a position at its very end, where an empty last node sits.
    if (count == 0)
    {
        m_Position = position;
        return true;
    }
    uint64_t got = 0;
    const bool ok = m_Reader->ReadRange(m_Node->offset + position, count, destination, &got);
    m_Position = position + got;
    if (read != nullptr)
        *read = got;
    return ok;
}

bool ArchiveReadFile::Seek(int64_t offset, SeekOrigin origin)
{
    const uint64_t size = m_Node->size;
    uint64_t target;
    if (origin == kSeekEnd)
        target = size - static_cast<uint64_t>(offset);
    else if (origin == kSeekCurrent)
        target = m_Position + static_cast<uint64_t>(offset);
    else
        target = static_cast<uint64_t>(offset);
    // A target at the end is refused like one past it (a negative target wraps to a huge one).
    if (target >= size)
        return false;
    m_Position = target;
    return true;
}

uint64_t ArchiveReadFile::GetSize()
{
    return m_Node->size;
}
