// IFileAdapter: lets any IFile be read and written through a path entry. The adapter serves one
// open/close cycle and destroys itself on Close (and the file too when it owns it).
#pragma once
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/FileSystemHandler.h"
#include "Runtime/Foundation/Utilities/FileSystemIFile.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"

class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemoryLabel label, bool ownsFile) : m_File(file), m_Label(label), m_OwnsFile(ownsFile) {}

    bool Open(FilePathEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FilePathEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* read) override;
    bool Read(FilePathEntry& entry, uint64_t size, void* destination, uint64_t* read) override;
    bool WriteAt(FilePathEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* written) override;
    bool Write(FilePathEntry& entry, uint64_t size, const void* source, uint64_t* written) override;
    bool Close(FilePathEntry& entry) override;
    bool Seek(FilePathEntry& entry, int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition(FilePathEntry& entry) override;
    bool SetSize(FilePathEntry& entry, uint64_t size) override;
    uint64_t GetSize(FilePathEntry& entry) override;

private:
    IFile* m_File;
    MemoryLabel m_Label;
    bool m_OwnsFile;
};

// An entry with an empty path, no owning handler and a new adapter (allocated with the label) for
// the file as its accessor handler. The file, when owned, must have been allocated with the label.
FilePathEntry MakeFileAdapterEntry(MemoryLabel label, IFile* file, bool ownsFile);
