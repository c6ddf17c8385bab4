// Test helpers for serialized files: a registered sample class, a scratch directory, byte builders
// for hand-made files and an opener that keeps the file's result.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/SerializedFile.h"

enum
{
    kTileRecordClassID = 4001
};

// A sample engine class. With s_WithExtraField the running layout has one more field than the
// files written without it.
class TileRecord : public Object
{
public:
    // Objects come from Make below, which goes through the type record, so
    // EnsureSerializedFileTestTypes has to run first.
    TileRecord(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_Record; }
    // Differs from the member's initial 0, so a test can tell a restored default from a field
    // nobody touched.
    void RestoreDefaults() override { m_Extra = 77; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t m_Sides = 0;
    float m_Scale = 0;
    core::string m_Name;
    dynamic_array<int16_t> m_Offsets;
    int32_t m_Extra = 0;

    static inline TypeRecord s_Record;
    // Shared by all tiles in the process, as is s_OnStreamRead; a test that sets either must put
    // it back, which the SerializedFileTest fixture does in TearDown.
    static inline bool s_WithExtraField = false;

    // What a stream read (either byte order) hands the class routine before its first field.
    struct StreamReadSight
    {
        const ResourceImage* images[CachedBlockReader::kResourceImageCount];
        uint32_t flags;
        MemoryLabel label;
        void* userData;
    };
    // Called with each stream read's sight; the user data it answers is left on the transfer.
    static inline void* (*s_OnStreamRead)(TileRecord& tile, const StreamReadSight& sight) = nullptr;

    static TileRecord* Make()
    {
        return static_cast<TileRecord*>(Object::Produce(&s_Record, 0, kMemBaseObject, ObjectCreationMode::DeferRegistration));
    }
    // The fields follow from the seed alone, so a test can rebuild the expected tile instead of
    // keeping it. Seed 1 gives 7 sides, scale 3.0, the long name and the offsets -7, 293 and 593.
    // The caller deletes the tile with DeleteObjectNow.
    static TileRecord* MakeSample(int32_t seed)
    {
        TileRecord* tile = Make();
        tile->m_Sides = 6 + seed;
        tile->m_Scale = 1.5f * static_cast<float>(seed + 1);
        tile->m_Name = seed % 2 ? "hexagon-with-a-long-name" : "hex";
        // There are seed + 2 offsets, so the seed may be at most 32765 for the int16_t counter to
        // reach the bound. From i = 110 on the value no longer fits: 32993 is stored as -32543,
        // the same for each tile of that seed.
        for (int16_t i = 0; i < seed + 2; ++i)
            tile->m_Offsets.push_back(static_cast<int16_t>(i * 300 - 7));
        return tile;
    }
};

template<class TransferFunction>
void TileRecord::Transfer(TransferFunction& transfer)
{
    // Decided at compile time, so transfers that write, build trees or read by name need not offer
    // the reader and user data calls used here.
    if constexpr (TransferFunction::kIsReading && !TransferFunction::kReadsByName)
    {
        if (s_OnStreamRead != nullptr)
        {
            const CachedBlockReader& reader = transfer.GetReader();
            StreamReadSight sight = {{reader.GetResourceImage(0), reader.GetResourceImage(1), reader.GetResourceImage(2)},
                                     transfer.GetFlags(), transfer.GetMemoryLabel(), transfer.GetUserData()};
            // The sight was filled before this call, so it shows the user data as the read found
            // them, not the hook's answer.
            transfer.SetUserData(s_OnStreamRead(*this, sight));
        }
    }
    VELMO_TRANSFER(m_Sides);
    VELMO_TRANSFER(m_Scale);
    VELMO_TRANSFER(m_Name);
    VELMO_TRANSFER(m_Offsets);
    // Seed 1 has three two-byte offsets, six bytes in all, so the stream needs aligning before a
    // four-byte m_Extra can follow.
    transfer.Align();
    if (s_WithExtraField)
        VELMO_TRANSFER(m_Extra);
}
// Each overload passes its own transfer type on, so the one Transfer template above serves
// writing, reading, remapping and tree building with the same field order.
inline void TileRecord::VirtualTransfer(StreamWriteTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void TileRecord::VirtualTransfer(StreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void TileRecord::VirtualTransfer(ReferenceRemapTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void TileRecord::VirtualTransfer(TypeTreeGenerateTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void TileRecord::VirtualTransfer(SwappedStreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void TileRecord::VirtualTransfer(TypeTreeReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }

inline void EnsureSerializedFileTestTypes()
{
    // A static local is initialized once, and an inline function has one such local for the whole
    // program, so test files can all call this without registering the class twice.
    static const bool ready = [] {
        InitializeObjectModule();
        RegisterNativeClassList();
        RegisterConcreteClass<TileRecord>(TileRecord::s_Record, "TileRecord", kTileRecordClassID);
        // Comes after the registration, so that TileRecord is among the types that get an index.
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
        return true;
    }();
    (void)ready;
}

// Leaves m_Extra out, since a file written without that field cannot supply it.
inline void ExpectSameTile(const TileRecord& a, const TileRecord& b)
{
    EXPECT_EQ(a.m_Sides, b.m_Sides);
    EXPECT_EQ(a.m_Scale, b.m_Scale);
    EXPECT_STREQ(a.m_Name.c_str(), b.m_Name.c_str());
    // A fatal failure leaves this helper before the loop could index past the shorter array; the
    // calling test goes on.
    ASSERT_EQ(a.m_Offsets.size(), b.m_Offsets.size());
    for (size_t i = 0; i < a.m_Offsets.size(); ++i)
        EXPECT_EQ(a.m_Offsets[i], b.m_Offsets[i]);
}

// A fresh mkdtemp directory, removed with its files.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/velmo-serialized-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_Path = made != nullptr ? made : "";
    }
    // rmdir removes empty directories only, so each file has to be listed in m_Files. A file the
    // test has already unlinked just makes unlink fail, which is ignored.
    ~ScratchDirectory()
    {
        for (const std::string& file : m_Files)
            unlink(file.c_str());
        rmdir(m_Path.c_str());
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = Reserve(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The stream closes as the function returns, so the bytes are written out before the
        // caller can open the path.
        return path;
    }
    // Lists the path for removal without creating the file, for tests that create it themselves.
    std::string Reserve(const std::string& name)
    {
        std::string path = m_Path + "/" + name;
        m_Files.push_back(path);
        return path;
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
    std::vector<std::string> m_Files;
};

// Byte builder for hand-computed files.
struct Bytes
{
    std::vector<uint8_t> data;
    // Read by Int at each call, and so by I16, I32 and I64; BE32 ignores it. Changing it midway
    // affects later values only.
    bool bigEndian = false;

    Bytes& U8(uint32_t v)
    {
        data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Appends the low size bytes of v: Int(0x0102, 2) gives 02 01, or 01 02 when bigEndian is set.
    Bytes& Int(uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            int shift = bigEndian ? (size - 1 - i) * 8 : i * 8;
            data.push_back(static_cast<uint8_t>(v >> shift));
        }
        return *this;
    }
    // The cast drops the sign extension: -2 becomes FE FF in little-endian order.
    Bytes& I16(int32_t v) { return Int(static_cast<uint16_t>(v), 2); }
    Bytes& I32(int64_t v) { return Int(static_cast<uint32_t>(v), 4); }
    Bytes& I64(int64_t v) { return Int(static_cast<uint64_t>(v), 8); }
    Bytes& BE32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<uint8_t>(v >> shift));
        return *this;
    }
    // The loop tests after appending, so the closing zero is written too and an empty text gives
    // one byte.
    Bytes& Str(const char* text)
    {
        do
            data.push_back(static_cast<uint8_t>(*text));
        while (*text++ != 0);
        return *this;
    }
    Bytes& Zeros(size_t count)
    {
        data.insert(data.end(), count, 0);
        return *this;
    }
    Bytes& Append(const dynamic_array<uint8_t>& more)
    {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& Append(const std::vector<uint8_t>& more)
    {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    size_t size() const { return data.size(); }
};

inline std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// An opened (or refused) file; released when the holder goes.
class OpenedFile
{
public:
    explicit OpenedFile(const std::string& path, uint32_t options = 0)
    {
        file = VELMO_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
        ResourceImage* images[3] = {nullptr, nullptr, nullptr};
        // The result is kept and not checked, so a test can expect a refusal; file stays usable
        // for queries either way.
        result = file->OpenForRead(core::string(path.c_str()), images, 7168, false, options, 0, 0xFFFFFFFFu);
    }
    ~OpenedFile() { file->Release(); }
    // A copy would release the same file a second time.
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    SerializedFile* file;
    int32_t result;
};
