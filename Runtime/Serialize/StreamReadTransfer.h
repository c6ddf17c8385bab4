// StreamReadTransfer reads a stream of the running layout (the inverse of StreamWriteTransfer);
// SwappedStreamReadTransfer reads the same layout written in the other byte order and swaps every
// multi-byte value. Reads past the object's range are reported by the block reader and yield
// zeros; array counts larger than the bytes left are reported the same way and read as 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Serialize/TransferFlags.h"

template<bool kSwap>
class StreamReadTransferBase
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kGeneratesTypeTree = false;
    static constexpr bool kReadsByName = false;
    static constexpr bool kRemapsReferences = false;
    static constexpr bool kNeedsTypeNames = false;
    static constexpr bool kSwapsBytes = kSwap;

    explicit StreamReadTransferBase(uint32_t flags = 0, MemoryLabel label = kMemDefault)
        : m_Flags(flags), m_UserData(nullptr), m_MemoryLabel(label), m_OwnReader(std::in_place), m_Reader(*m_OwnReader) {}
    // Reads through a reader the caller keeps (and may keep its locked block between objects).
    StreamReadTransferBase(CachedBlockReader& reader, uint32_t flags, MemoryLabel label)
        : m_Flags(flags), m_UserData(nullptr), m_MemoryLabel(label), m_Reader(reader) {}
    StreamReadTransferBase(const StreamReadTransferBase&) = delete;
    StreamReadTransferBase& operator=(const StreamReadTransferBase&) = delete;

    // Readies a transfer kept for many objects for the next one: its flags and label, no user data
    // (its reader is started on the object's range by the caller).
    void Restart(uint32_t flags, MemoryLabel label)
    {
        m_Flags = flags;
        m_UserData = nullptr;
        m_MemoryLabel = label;
    }

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    bool SkipsOwnerBoundFields() const { return (m_Flags & kTransferSkipOwnerBoundFields) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    CachedBlockReader& GetReader() { return m_Reader; }

    // The stream holds every field of the running layout, so every BeginField answers 1.
    int BeginField(const char*, const char*, void*, uint32_t) { return 1; }
    void EndField() {}
    void BeginArrayField(const char*, const char*, void*, uint32_t) {}
    void EndArrayField() {}
    void SetVersion(int) {}
    void Align() { m_Reader.Align(); }

    // Reads the count; a negative count or one whose elements (minElementBytes each) cannot fit in
    // the bytes left is reported and read as 0, so no caller allocates for data that is not there.
    void TransferArraySize(int32_t& count, size_t minElementBytes = 1)
    {
        count = m_Reader.ReadValue<int32_t>();
        if constexpr (kSwap)
            SwapValueBytes(count);
        // Most counts fit in what is left of the locked block, which never reaches past the range:
        // the bytes left of the range are only worked out for the others.
        if (count < 0 || (minElementBytes != 0 && !CountFits(static_cast<uint64_t>(count), minElementBytes, m_Reader.GetBytesLeftInBlock()) &&
                          !CountFits(static_cast<uint64_t>(count), minElementBytes, m_Reader.GetBytesLeft())))
        {
            m_Reader.ReportCorruption();
            count = 0;
        }
    }
    template<class T>
    void TransferValue(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_same_v<T, bool>)
        {
            value = m_Reader.ReadValue<uint8_t>() != 0;
        }
        else
        {
            T read = m_Reader.ReadValue<T>();
            if constexpr (kSwap && sizeof(T) > 1)
                SwapValueBytes(read);
            value = read;
        }
    }
    template<class T>
    void TransferValueArray(T* values, size_t count)
    {
        static_assert(std::is_arithmetic_v<T>);
        ReadRaw(values, count * sizeof(T));
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any stored non-zero byte is true; a bool must never hold another bit pattern.
            uint8_t* bytes = reinterpret_cast<uint8_t*>(values);
            for (size_t i = 0; i < count; ++i)
                bytes[i] = bytes[i] != 0;
        }
        else if constexpr (kSwap && sizeof(T) > 1)
            for (size_t i = 0; i < count; ++i)
                SwapValueBytes(values[i]);
    }
    void TransferUInt64(uint64_t& value) { TransferValue(value); }
    void TransferCharacters(char* data, size_t count) { ReadRaw(data, count); }
    void TransferBytes(void* data, size_t count) { ReadRaw(data, count); }
    void TransferInstanceID(int32_t& instanceID);
    // Reads the typeless byte count (bounded by the bytes left).
    void TransferTypelessSize(const char*, int32_t& byteCount, uint32_t) { TransferArraySize(byteCount, 1); }
    // Nothing for count 0; else reads the bytes (skips them for a null destination), then aligns.
    void TransferTypelessBytes(void* data, int32_t byteCount);

    void ReadRaw(void* data, size_t count)
    {
        if (count != 0)
            m_Reader.ReadLarge(data, count);
    }

private:
    // Whether count elements of elementBytes each fit in `bytes`. A count is below 2^31, so for elements below 2^32
    // bytes the product cannot wrap and replaces a division (one per array read, whatever the element size).
    static bool CountFits(uint64_t count, size_t elementBytes, uint64_t bytes)
    {
        if (elementBytes <= UINT32_MAX)
            return count * elementBytes <= bytes;
        return count <= bytes / elementBytes;
    }

    uint32_t m_Flags;
    void* m_UserData;
    MemoryLabel m_MemoryLabel;
    std::optional<CachedBlockReader> m_OwnReader;
    CachedBlockReader& m_Reader;
};

class StreamReadTransfer : public StreamReadTransferBase<false>
{
public:
    using StreamReadTransferBase<false>::StreamReadTransferBase;
};

class SwappedStreamReadTransfer : public StreamReadTransferBase<true>
{
public:
    using StreamReadTransferBase<true>::StreamReadTransferBase;
};

extern template class StreamReadTransferBase<false>;
extern template class StreamReadTransferBase<true>;
