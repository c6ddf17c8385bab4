#include "Runtime/Foundation/Utilities/StreamedResource.h"
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

template<class T>
T ByteSwapped(T value)
{
    T result = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        result = static_cast<T>((result << 8) | ((value >> (8 * i)) & 0xff));
    return result;
}

// Test-only binary transfers over a byte buffer, little-endian or byte-swapped.
class BufferWriteTransfer
{
public:
    explicit BufferWriteTransfer(bool swap) : m_Swap(swap) {}
    bool IsReading() const { return false; }
    int BeginField(const char*, const char*, void*, int) { return 1; }
    void EndField() {}
    void BeginArrayField(const char*, const char*, void*, int) {}
    void EndArrayField() {}
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void TransferArraySize(int32_t& count) { Put(static_cast<uint32_t>(count)); }
    void TransferCharacters(char* data, size_t count) { bytes.insert(bytes.end(), data, data + count); }
    void TransferUInt64(uint64_t& value) { Put(value); }

    Bytes bytes;

private:
    template<class T>
    void Put(T value)
    {
        if (m_Swap)
            value = ByteSwapped(value);
        uint8_t raw[sizeof(T)];
        memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    bool m_Swap;
};

class BufferReadTransfer
{
public:
    BufferReadTransfer(const Bytes& bytes, bool swap, std::set<std::string> absentFields = {})
        : m_Bytes(bytes), m_Swap(swap), m_Absent(std::move(absentFields)) {}
    bool IsReading() const { return true; }
    int BeginField(const char* name, const char*, void*, int) { return m_Absent.count(name) != 0 ? 0 : 1; }
    void EndField() {}
    void BeginArrayField(const char*, const char*, void*, int) {}
    void EndArrayField() {}
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }
    void TransferArraySize(int32_t& count) { count = static_cast<int32_t>(Get<uint32_t>()); }
    void TransferCharacters(char* data, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            data[i] = static_cast<char>(m_Position < m_Bytes.size() ? m_Bytes[m_Position++] : 0);
    }
    void TransferUInt64(uint64_t& value) { value = Get<uint64_t>(); }
    size_t Position() const { return m_Position; }

private:
    template<class T>
    T Get()
    {
        uint8_t raw[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && m_Position < m_Bytes.size(); ++i)
            raw[i] = m_Bytes[m_Position++];
        T value;
        memcpy(&value, raw, sizeof(T));
        return m_Swap ? ByteSwapped(value) : value;
    }
    const Bytes& m_Bytes;
    size_t m_Position = 0;
    bool m_Swap;
    std::set<std::string> m_Absent;
};

StreamedResource Make(const char* path, uint64_t offset, uint64_t size)
{
    StreamedResource resource;
    resource.m_Source = path;
    resource.m_Offset = offset;
    resource.m_Size = size;
    return resource;
}

Bytes Write(StreamedResource resource, bool swap)
{
    BufferWriteTransfer writer(swap);
    resource.Transfer(writer);
    return writer.bytes;
}

TEST(StreamedResource, WritesLengthCharactersPaddingAndTwo64BitNumbers)
{
    const StreamedResource resource = Make("abcde", 0x0000000123456789ull, 0x0000000200000001ull);
    const Bytes little = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0,
                          0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0,
                          0x01, 0, 0, 0, 0x02, 0, 0, 0};
    const Bytes big = {0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0, 0, 0,
                       0, 0, 0, 0x01, 0x23, 0x45, 0x67, 0x89,
                       0, 0, 0, 0x02, 0, 0, 0, 0x01};
    EXPECT_EQ(Write(resource, false), little);
    EXPECT_EQ(Write(resource, true), big);
}

TEST(StreamedResource, RoundTripsPathsOfEveryPaddingAndOffsetsAbove4GB)
{
    const char* paths[] = {"", "a", "ab", "abc", "abcd", "Data/tiles.stream"};
    for (bool swap : {false, true})
    {
        for (const char* path : paths)
        {
            const StreamedResource original = Make(path, 0x1234567890ull, 0xFFFFFFFF00000001ull);
            const Bytes bytes = Write(original, swap);
            EXPECT_EQ(bytes.size(), 4 + (strlen(path) + 3) / 4 * 4 + 16) << path;

            BufferReadTransfer reader(bytes, swap);
            StreamedResource read = Make("stale", 1, 1);
            read.Transfer(reader);
            EXPECT_EQ(read, original) << path << (swap ? " swapped" : "");
            EXPECT_EQ(reader.Position(), bytes.size());
        }
    }
}

TEST(StreamedResource, KeepsFieldsTheStoredLayoutLacks)
{
    const Bytes bytes = {3, 0, 0, 0, 'x', 'y', 'z', 0, 7, 0, 0, 0, 0, 0, 0, 0};
    BufferReadTransfer reader(bytes, false, {"m_Size"});
    StreamedResource read = Make("", 0, 42);
    read.Transfer(reader);
    EXPECT_EQ(read, Make("xyz", 7, 42));
}

TEST(StreamedResource, ReportsANegativePathLengthAndReadsAnEmptyPath)
{
    const Bytes bytes = {0xff, 0xff, 0xff, 0xff, 9, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    RecordedLogEntries log;
    BufferReadTransfer reader(bytes, false);
    StreamedResource read = Make("old", 0, 0);
    read.Transfer(reader);
    EXPECT_TRUE(log.Contains("corrupt source path length -1"));
    EXPECT_EQ(read, Make("", 9, 3));
}

TEST(StreamedResource, ComparesPathOffsetAndSize)
{
    const StreamedResource base = Make("file", 1, 2);
    EXPECT_EQ(base, Make("file", 1, 2));
    EXPECT_NE(base, Make("File", 1, 2));
    EXPECT_NE(base, Make("file", 2, 2));
    EXPECT_NE(base, Make("file", 1, 3));
}
} // namespace
