/*
 * Serves file calls from reference-counted memory data, keeping an open mode and one position per
 * file object. Read and Write hand that position to ReadAt and WriteAt, which move it past the
 * bytes transferred, so a positioned transfer also decides where the next sequential one starts.
 * One reference to the data is held from construction until Close; afterwards transfers, Seek and
 * SetSize fail and the size is 0. The data locks itself for each call, but the position has no
 * lock.
 */
#include "Runtime/Foundation/Utilities/FileSystemMemoryFile.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileSystemFileAdapter.h"
#include "Runtime/Foundation/Utilities/FileSystemMemoryFileData.h"

MemoryFile::MemoryFile(MemoryFileData* data, FileOpenMode mode, MemoryLabel label)
    : m_Data(data), m_Mode(mode), m_Label(label), m_Position(0)
{
    // New data already starts with a count of 1, so only data passed in needs a Retain.
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = VELMO_NEW(MultiBlocksMemoryFileData, label)(label);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    // The null test lets the destructor run Close again after an explicit Close without a second
    // Release.
    if (m_Data != nullptr)
    {
        m_Data->Release();
        m_Data = nullptr;
    }
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    if (m_Data == nullptr || (m_Mode != kFileOpenRead && m_Mode != kFileOpenReadWrite))
        return false;
    if (read != nullptr)
        *read = 0;
    // Reading at or past the end succeeds with 0 bytes and leaves the position where it was.
    if (position >= m_Data->GetSize())
        return true;
    const uint64_t count = m_Data->ReadAt(position, size, destination);
    m_Position = position + count;
    if (read != nullptr)
        *read = count;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* destination, uint64_t* read)
{
    return ReadAt(m_Position, size, destination, read);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* written)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    // A short count, even 0, still returns true; callers must compare written with size.
    const uint64_t count = m_Data->WriteAt(position, size, source);
    m_Position = position + count;
    if (written != nullptr)
        *written = count;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* source, uint64_t* written)
{
    return WriteAt(m_Position, size, source, written);
}

bool MemoryFile::Seek(int64_t offset, SeekOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    const uint64_t size = m_Data->GetSize();
    uint64_t target;
    // In a file of 100 bytes, End with offset 10 gives 90, while End with -1 gives 101 and is
    // refused.
    if (origin == kSeekEnd)
        target = size - static_cast<uint64_t>(offset);
    else if (origin == kSeekCurrent)
        target = m_Position + static_cast<uint64_t>(offset);
    else
        target = static_cast<uint64_t>(offset);
    // Unsigned: a target before the start wraps around and is refused like one beyond the end.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetSize(uint64_t size)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    // The position is not pulled back, so after shrinking it may lie beyond the end.
    m_Data->SetSize(size);
    return true;
}

uint64_t MemoryFile::GetSize()
{
    return m_Data != nullptr ? m_Data->GetSize() : 0;
}

FilePathEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* bytes, uint64_t length, bool takeOwnership)
{
    MemoryFileData* data = VELMO_NEW(SingleBlockMemoryFileData, label)(label, bytes, length, takeOwnership);
    MemoryFile* file = VELMO_NEW(MemoryFile, label)(data, mode, label);
    data->Release();  // the file holds the only reference now
    return MakeFileAdapterEntry(label, file, true);
}
