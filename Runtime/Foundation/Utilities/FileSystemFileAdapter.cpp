#include "Runtime/Foundation/Utilities/FileSystemFileAdapter.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
IFile* FileOf(FilePathEntry& entry)
{
    return static_cast<IFile*>(entry.GetHandle());
}
} // namespace

bool IFileAdapter::Open(FilePathEntry& entry, FileOpenMode, uint32_t)
{
    entry.SetHandle(m_File);
    return true;
}

bool IFileAdapter::ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(position, size, destination, read);
}

bool IFileAdapter::Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Read(size, destination, read);
}

bool IFileAdapter::WriteAt(FilePathEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* written)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->WriteAt(position, size, source, written);
}

bool IFileAdapter::Write(FilePathEntry& entry, uint64_t size, const void* source, uint64_t* written)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Write(size, source, written);
}

bool IFileAdapter::Close(FilePathEntry& entry)
{
    bool result = true;
    if (m_OwnsFile && m_File != nullptr)
    {
        result = m_File->Close();
        VELMO_DELETE(m_File, m_Label);
    }
    m_File = nullptr;
    entry.SetHandle(nullptr);
    entry.SetHandlers(nullptr, nullptr);
    const MemoryLabel label = m_Label;
    IFileAdapter* self = this;
    VELMO_DELETE(self, label);
    return result;
}

bool IFileAdapter::Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t IFileAdapter::GetPosition(FilePathEntry& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool IFileAdapter::SetSize(FilePathEntry& entry, uint64_t size)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->SetSize(size);
}

uint64_t IFileAdapter::GetSize(FilePathEntry& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->GetSize() : 0;
}

FilePathEntry MakeFileAdapterEntry(MemoryLabel label, IFile* file, bool ownsFile)
{
    FilePathEntry entry;
    entry.SetHandlers(nullptr, VELMO_NEW(IFileAdapter, label)(file, label, ownsFile));
    return entry;
}
