// MemoryFile: an IFile that reads and writes MemoryFileData at a position.
#pragma once
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/FileSystemIFile.h"
#include "Runtime/Foundation/Utilities/FileSystemPathEntry.h"

class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // On the given data (one more reference), or without data on new 8192-byte-block data.
    MemoryFile(MemoryFileData* data, FileOpenMode mode, MemoryLabel label = kMemFile);
    ~MemoryFile() override;

    bool IsOpen() override { return m_Data != nullptr; }
    bool Close() override;
    // Refused unless the mode is Read or ReadWrite.
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* read) override;
    bool Read(uint64_t size, void* destination, uint64_t* read) override;
    // Refused in mode Read.
    bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* written) override;
    bool Write(uint64_t size, const void* source, uint64_t* written) override;
    // End counts back from the size; a target beyond the size is refused.
    bool Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition() override { return m_Position; }
    bool SetSize(uint64_t size) override;
    uint64_t GetSize() override;
    bool QueryCapability() override { return true; }

    MemoryFileData* GetData() const { return m_Data; }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryFileData* m_Data;
    FileOpenMode m_Mode;
    MemoryLabel m_Label;
    uint64_t m_Position;
};

// An adapter entry over caller bytes (not copied; freed with the label at the end only when
// ownership is taken): closing the entry frees everything else.
FilePathEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* bytes, uint64_t length, bool takeOwnership);
