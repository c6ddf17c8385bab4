// TypeTreeGenerateTransfer: runs a transfer routine over a live object and records every field it
// visits as a TypeTree node (names, byte sizes, versions, meta flags, and where the field lies in
// the object or its managed script instance).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

class TypeTreeGenerateTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kGeneratesTypeTree = true;
    static constexpr bool kReadsByName = false;
    static constexpr bool kRemapsReferences = false;
    static constexpr bool kNeedsTypeNames = true;

    // The tree is reset to one root; the routine's first field becomes that root.
    TypeTreeGenerateTransfer(TypeTree& tree, uint32_t flags, const void* object, size_t objectSize);

    // The managed instance of a script behaviour, whose field offsets get bit 31.
    void SetScriptInstance(const void* instance, size_t size) { m_ScriptInstance = static_cast<const uint8_t*>(instance); m_ScriptInstanceSize = size; }

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool SkipsOwnerBoundFields() const { return (m_Flags & kTransferSkipOwnerBoundFields) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    TypeTree& GetTree() { return m_Tree; }

    int BeginField(const char* name, const char* typeName, void* address, uint32_t metaFlags);
    void EndField();
    // An array node and its "size" child; the routine then describes one element ("data").
    void BeginArrayField(const char* name, const char* typeName, void* countAddress, uint32_t metaFlags);
    void EndArrayField();
    void SetVersion(int version);
    // Marks the current node's last child aligned (and the current node as holding alignment).
    void Align();

    void TransferArraySize(int32_t&, size_t = 1) {}
    template<class T>
    void TransferValue(T&)
    {
        static_assert(std::is_arithmetic_v<T>);
        SetCurrentByteSize(sizeof(T));
    }
    // Inside the open element field: the element's size.
    template<class T>
    void TransferValueArray(T*, size_t) { SetCurrentByteSize(sizeof(T)); }
    void TransferUInt64(uint64_t& value) { TransferValue(value); }
    void TransferCharacters(char*, size_t) { SetCurrentByteSize(1); }
    void TransferBytes(void*, size_t) {}
    // Inside an open reference field: its "m_FileID" and "m_PathID" children.
    void TransferInstanceID(int32_t& instanceID);
    // The typeless field itself is the array: "TypelessData" with "size" and "data" (UInt8), aligned.
    void TransferTypelessSize(const char* name, int32_t& byteCount, uint32_t metaFlags);
    void TransferTypelessBytes(void*, int32_t) { m_TypelessDataPending = false; }

    TypeTreeNodeRef GetCurrentNode() const { return m_Current; }

private:
    void SetCurrentByteSize(int32_t size) { m_Tree.GetNode(m_Current).m_ByteSize = size; }
    void CloseCurrent();

    uint32_t m_Flags;
    void* m_UserData;
    TypeTree& m_Tree;
    TypeTreeNodeRef m_Current;
    const uint8_t* m_Object;
    size_t m_ObjectSize;
    const uint8_t* m_ScriptInstance;
    size_t m_ScriptInstanceSize;
    int32_t m_FieldIndex;
    bool m_TypelessDataPending;
    // Open nodes from the root down (the current node last), and the child closed last (or -1).
    dynamic_array<uint32_t> m_OpenNodes;
    int64_t m_LastClosed;
};
