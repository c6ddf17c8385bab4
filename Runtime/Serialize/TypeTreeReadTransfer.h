// TypeTreeReadTransfer: reads an object whose stored type tree differs from the running one. Each
// field the routine asks for is looked up by name (or a registered former name) among the stored
// children and read from wherever the stored layout put it; plain values of another stored type go
// through the converter table; fields the data lack keep their values.
//
// BeginField/EndField and BeginArrayField/EndArrayField are always called in pairs, also when the
// field is missing (BeginField answers 0 and the value calls inside do nothing).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConverters.h"

class TypeTreeReadTransfer
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kGeneratesTypeTree = false;
    static constexpr bool kReadsByName = true;
    static constexpr bool kRemapsReferences = false;
    static constexpr bool kNeedsTypeNames = true;

    // Results of BeginField.
    enum : int
    {
        kNotStored = 0,
        kMatches = 1,
        kMatchesFlat = 2,  // stored as one flat block of bytes: may be copied raw
        kOtherType = -1,   // stored under another type name (see the converter)
    };

    // The caller starts GetReader() on the file's cache reader at (basePosition, storedSize).
    TypeTreeReadTransfer(TypeTreeNodeRef storedRoot, uint64_t basePosition, uint64_t storedSize, uint32_t flags, MemoryLabel label);

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    bool SkipsOwnerBoundFields() const { return (m_Flags & kTransferSkipOwnerBoundFields) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    CachedBlockReader& GetReader() { return m_Reader; }

    // The uniform protocol form: the converter is kept for the value calls.
    int BeginField(const char* name, const char* typeName, void*, uint32_t) { return BeginFieldWithConverter(name, typeName, nullptr, false); }
    // outConverter may be null; treatAsMatch reads a field of another stored type name as matching.
    int BeginFieldWithConverter(const char* name, const char* typeName, TypeTreeConverter* outConverter, bool treatAsMatch);
    void EndField();
    bool DidReadLastField() const { return m_DidReadLastField; }

    void BeginArrayField(const char* name, const char* typeName, void*, uint32_t) { BeginArrayField(name, typeName, nullptr); }
    // Inside an open array: looks the element field up once (BeginFieldWithConverter's answer, closed by EndField).
    // On kMatchesFlat every element has the stored element's fixed size, so PlaceAtElement may then move the open
    // element field from one element to the next without a search of its own.
    int BeginElements(const char* typeName, bool treatAsMatch);
    // The open element field at element `index` of the array (its position computed from the index), its child search
    // restarted at its first child; only after BeginElements answered kMatchesFlat.
    void PlaceAtElement(int32_t index);
    // Opens the array and reads its stored count (bounded by the bytes left); 0 when not stored.
    int BeginArrayField(const char* name, const char* typeName, int32_t* outCount);
    void EndArrayField();

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool IsStoredVersion(int version) const;
    bool IsStoredVersionAtMost(int version) const;
    void SetOwnerTypeName(const char* typeName);
    // Positions come from the stored tree, so alignment needs no action.
    void Align() {}

    // The open array's stored count; left as it is when the array or its count is not stored.
    void TransferArraySize(int32_t& count, size_t = 1);
    template<class T>
    void TransferValue(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        FieldRecord& field = m_FieldStack.back();
        if (field.result == kMatches || field.result == kMatchesFlat)
        {
            ReadStoredValue(&value);
            field.applied = true;
        }
        else if (field.result == kOtherType && field.converter != nullptr)
        {
            field.converter(&value, *this);
            field.applied = true;
        }
    }
    // Inside the open element field: all elements at once (one block copy when stored flat with
    // the same width, else one by one, converted when stored as another type).
    template<class T>
    void TransferValueArray(T* values, size_t count);
    void TransferUInt64(uint64_t& value) { TransferValue(value); }
    void TransferCharacters(char* data, size_t count);
    void TransferBytes(void* data, size_t count);
    void TransferInstanceID(int32_t& instanceID);
    void TransferTypelessSize(const char* name, int32_t& byteCount, uint32_t metaFlags);
    void TransferTypelessBytes(void* data, int32_t byteCount);

    // For converters: the stored node of the open field, and its bytes at the field's position
    // (swapped when the data are in the other byte order).
    const TypeTreeNode& GetStoredNode() const { return m_FieldStack.back().node.Node(); }
    void ReadStoredBytes(void* destination, size_t size);
    template<class T>
    void ReadStoredValue(T* value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            ReadStoredBytes(&byte, 1);
            *value = byte != 0;
        }
        else
            ReadStoredBytes(value, sizeof(T));
    }

private:
    struct FieldRecord
    {
        TypeTreeNodeRef node;  // null when the field is not stored
        const char* ownerType;
        uint64_t dataPosition;
        uint64_t nextSearchPosition;
        TypeTreeNodeRef nextSearchChild;
        TypeTreeConverter converter;
        int32_t expectedVersion;
        int32_t result;
        bool applied;
    };
    struct ArrayRecord
    {
        uint64_t elementsStart;  // the first element's position, once BeginElements found the elements flat
        int32_t elementSize;     // their stored size (0: not flat)
        int32_t elementIndex;
        int64_t cachedElementPosition;
        int32_t cachedElementIndex;
        int32_t count;
        bool hasCount;
        bool found;
    };

    void PushMissing();
    // Advances position over the node's stored data; false at the first error (reported).
    bool SkipNode(TypeTreeNodeRef node, uint64_t& position);
    bool FindChild(const FieldRecord& parent, const char* name, TypeTreeNodeRef& found, uint64_t& position);
    bool FindElementPosition(TypeTreeNodeRef element, uint64_t firstPosition, uint64_t& position);
    int32_t ReadStoredInt32At(uint64_t position);
    uint64_t BytesLeftAt(uint64_t position) const
    {
        uint64_t end = m_Reader.GetRangeEnd();
        return position < end ? end - position : 0;
    }

    uint32_t m_Flags;
    void* m_UserData;
    MemoryLabel m_MemoryLabel;
    CachedBlockReader m_Reader;
    uint64_t m_BasePosition;
    TypeTreeNodeRef m_OldBaseType;
    dynamic_array<FieldRecord> m_FieldStack;
    dynamic_array<ArrayRecord> m_ArrayStack;
    uint64_t m_TypelessDataPosition;
    bool m_DidReadLastField;
};

template<class T>
void TypeTreeReadTransfer::TransferValueArray(T* values, size_t count)
{
    static_assert(std::is_arithmetic_v<T>);
    FieldRecord& field = m_FieldStack.back();
    if (count == 0 || field.result == kNotStored)
        return;
    const TypeTreeNode& stored = field.node.Node();
    bool swap = (m_Flags & kTransferSwapEndianess) != 0;
    if (field.result != kOtherType && stored.m_ByteSize == static_cast<int32_t>(sizeof(T)) && !stored.HasAlignment())
    {
        m_Reader.ReadLargeAt(field.dataPosition, values, count * sizeof(T));
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t* bytes = reinterpret_cast<uint8_t*>(values);
            for (size_t i = 0; i < count; ++i)
                bytes[i] = bytes[i] != 0;
        }
        else if constexpr (sizeof(T) > 1)
        {
            if (swap)
                for (size_t i = 0; i < count; ++i)
                    SwapValueBytes(values[i]);
        }
        field.applied = true;
        return;
    }
    if (stored.m_ByteSize <= 0 || stored.HasAlignment())
        return;
    uint64_t first = field.dataPosition;
    for (size_t i = 0; i < count && !m_Reader.HasError(); ++i)
    {
        field.dataPosition = first + i * static_cast<uint64_t>(stored.m_ByteSize);
        TransferValue(values[i]);
    }
    field.dataPosition = first;
}
