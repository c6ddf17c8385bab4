// StreamWriteTransfer: appends every visited field's bytes to a stream in the platform's byte
// order (little-endian), with alignment exactly where the routine calls Align.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "Runtime/Serialize/CachedBlockWriter.h"
#include "Runtime/Serialize/TransferFlags.h"

class StreamWriteTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kGeneratesTypeTree = false;
    static constexpr bool kReadsByName = false;
    static constexpr bool kRemapsReferences = false;
    static constexpr bool kNeedsTypeNames = false;

    explicit StreamWriteTransfer(uint32_t flags = 0) : m_Flags(flags), m_UserData(nullptr) {}

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool SkipsOwnerBoundFields() const { return (m_Flags & kTransferSkipOwnerBoundFields) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    CachedBlockWriter& GetWriter() { return m_Writer; }

    // The field protocol: fields are always written, so every BeginField answers 1.
    int BeginField(const char*, const char*, void*, uint32_t) { return 1; }
    void EndField() {}
    void BeginArrayField(const char*, const char*, void*, uint32_t) {}
    void EndArrayField() {}
    void SetVersion(int) {}
    void Align() { m_Writer.Align(); }

    void TransferArraySize(int32_t& count, size_t = 1) { m_Writer.Write(&count, sizeof(count)); }
    template<class T>
    void TransferValue(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        m_Writer.Write(&value, sizeof(T));
    }
    template<class T>
    void TransferValueArray(T* values, size_t count) { WriteRaw(values, count * sizeof(T)); }
    void TransferUInt64(uint64_t& value) { TransferValue(value); }
    void TransferCharacters(char* data, size_t count) { WriteRaw(data, count); }
    void TransferBytes(void* data, size_t count) { WriteRaw(data, count); }
    // Inside an open reference field: (file identifier, path identifier), 12 bytes without a gap.
    void TransferInstanceID(int32_t& instanceID);
    void TransferTypelessSize(const char* name, int32_t& byteCount, uint32_t metaFlags);
    // The bytes, then alignment to 4.
    void TransferTypelessBytes(void* data, int32_t byteCount);

    void WriteRaw(const void* data, size_t count)
    {
        if (count != 0)
            m_Writer.Write(data, count);
    }

private:
    uint32_t m_Flags;
    void* m_UserData;
    CachedBlockWriter m_Writer;
};
