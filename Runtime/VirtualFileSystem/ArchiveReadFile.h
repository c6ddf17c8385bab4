// ArchiveReadFile: the open file of one archive node; it holds a reference to the archive's reader and one open
// of the archive file for as long as it lives.
#pragma once
#include "Runtime/Foundation/Utilities/FileSystemIFile.h"

class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveReadFile final : public IFile
{
public:
    // Retains the reader and acquires its file; IsOpen is false when the file could not be opened.
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node);
    ~ArchiveReadFile() override;

    bool IsOpen() override { return m_Reader != nullptr; }
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* read) override;
    bool Read(uint64_t size, void* destination, uint64_t* read) override { return ReadAt(m_Position, size, destination, read); }
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    bool Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition() override { return m_Position; }
    bool SetSize(uint64_t) override { return false; }
    uint64_t GetSize() override;
    bool QueryCapability() override { return true; }

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNode* m_Node;
    uint64_t m_Position;
};
