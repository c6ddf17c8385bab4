// TypeTree: the serialized layout of one class as a flat array of nodes in depth-first pre-order,
// the tree's own name texts, and per node the field's byte offset in the live object. Code walks a
// tree through TypeTreeNodeRef, which uses only the level bytes (no child pointers).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/TypeTreeNameIndex.h"

class CacheReaderBase;

// Meta flag bits that the serialization machinery interprets; others are carried through.
enum : uint32_t
{
    kTransferMetaNone = 0,
    kTransferMetaHideInEditor = 0x1,
    kTransferMetaCollectReferences = 0x40,
    kTransferMetaNotNumbered = 0x1000,
    kTransferMetaAlignBytes = 0x4000,
    kTransferMetaAnyChildAligns = 0x8000,
    kTransferMetaVector = 0x200000,
};

struct TypeTreeNode
{
    int16_t m_Version;
    uint8_t m_Level;
    uint8_t m_IsArray;
    uint32_t m_TypeStrOffset;  // bit 31: offset into the CommonStringBuffer, else into the tree's buffer
    uint32_t m_NameStrOffset;
    int32_t m_ByteSize;        // -1 when the size varies
    int32_t m_Index;           // generation order, -1 when not numbered
    uint32_t m_MetaFlag;

    // Aligned after its data, or something below it is: not one flat block of bytes.
    bool HasAlignment() const { return (m_MetaFlag & (kTransferMetaAlignBytes | kTransferMetaAnyChildAligns)) != 0; }
    bool IsFlatBlock() const { return m_ByteSize != -1 && !HasAlignment(); }
};
static_assert(sizeof(TypeTreeNode) == 24, "TypeTreeNode is also the stored record");

class TypeTree;

class TypeTreeNodeRef
{
public:
    // Trivial, so records holding refs stay plain data; TypeTreeNodeRef() (value-initialised) is no node.
    TypeTreeNodeRef() = default;
    TypeTreeNodeRef(const TypeTree* tree, uint32_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* Tree() const { return m_Tree; }
    uint32_t Index() const { return m_Index; }

    const TypeTreeNode& Node() const;
    const char* FieldName() const;
    const char* TypeName() const;
    TypeTreeNodeRef FirstChild() const;
    TypeTreeNodeRef NextSibling() const;
    TypeTreeNodeRef Parent() const;
    TypeTreeNodeRef LastSibling() const;
    // The nth child, or no node.
    TypeTreeNodeRef Child(uint32_t n) const;

    bool operator==(const TypeTreeNodeRef& other) const { return m_Tree == other.m_Tree && m_Index == other.m_Index; }

private:
    const TypeTree* m_Tree;
    uint32_t m_Index;
};

class TypeTree
{
public:
    explicit TypeTree(MemoryLabel label = kMemTypeTree);

    TypeTreeNodeRef Root() const { return TypeTreeNodeRef(this, 0); }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    const TypeTreeNode& GetNode(uint32_t index) const { return m_Nodes[index]; }
    TypeTreeNode& GetNode(uint32_t index) { return m_Nodes[index]; }
    TypeTreeNode& GetNode(TypeTreeNodeRef ref) { return m_Nodes[ref.Index()]; }
    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    // The text of a name offset (common block or own buffer).
    const char* GetString(uint32_t offset) const
    {
        return (offset & 0x80000000u) ? GetCommonString(offset & 0x7FFFFFFFu) : m_StringBuffer.data() + offset;
    }
    MemoryLabel GetMemoryLabel() const { return m_Nodes.get_memory_label(); }

    // Appends a child of `parent` with default values; parent must be the most recently opened
    // node on the current path (children are added in pre-order).
    TypeTreeNodeRef AddChild(TypeTreeNodeRef parent);
    void SetTypeName(TypeTreeNodeRef ref, const char* text);
    void SetFieldName(TypeTreeNodeRef ref, const char* text);
    void SetByteOffset(TypeTreeNodeRef ref, int32_t value);
    int32_t GetByteOffset(TypeTreeNodeRef ref) const;
    // Back to the one-root tree of a new TypeTree.
    void Reset();

    // Reads a stored tree that starts at *cursor and may not run past end; advances the cursor. The
    // flat form serves file version 10 and 12 on, the nested form the others. The result is checked
    // (names inside their buffer, levels, array nodes, byte sizes); false for a tree that is cut,
    // malformed or over the nesting limits.
    bool ReadStored(const uint8_t** cursor, const uint8_t* end, int32_t fileVersion, bool otherByteOrder);
    // Appends the stored form for the file version (the writers' side of ReadStored).
    void WriteStored(dynamic_array<uint8_t>& out, int32_t fileVersion, bool bigEndian) const;
    static bool UsesFlatStoredForm(int32_t fileVersion) { return fileVersion == 10 || fileVersion >= 12; }

    // Checks the invariants a stored tree must keep before anything walks it; reports the defect.
    bool Validate() const;

private:
    static const char* GetCommonString(uint32_t offset);
    uint32_t Intern(const char* text);
    bool ReadFlat(const uint8_t** cursor, const uint8_t* end, bool otherByteOrder);
    bool ReadNested(const uint8_t** cursor, const uint8_t* end, int32_t fileVersion, bool otherByteOrder);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
    TypeTreeNameIndex m_NameIndex;
};

inline const TypeTreeNode& TypeTreeNodeRef::Node() const
{
    return m_Tree->GetNode(m_Index);
}
inline const char* TypeTreeNodeRef::FieldName() const
{
    return m_Tree->GetString(Node().m_NameStrOffset);
}
inline const char* TypeTreeNodeRef::TypeName() const
{
    return m_Tree->GetString(Node().m_TypeStrOffset);
}
inline TypeTreeNodeRef TypeTreeNodeRef::FirstChild() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    uint32_t next = m_Index + 1;
    if (next < nodes.size() && nodes[next].m_Level == nodes[m_Index].m_Level + 1)
        return TypeTreeNodeRef(m_Tree, next);
    return TypeTreeNodeRef();
}

// Equal byte sizes, versions, names and 0x4000 bits, recursively; is-array, index and other meta
// bits take no part.
bool IsEqualTypeTree(TypeTreeNodeRef a, TypeTreeNodeRef b);

// Files of version 10 and older store no script index per object: finds the "m_Script" reference
// at the start of a script behaviour's data from the stored layout. False when a field before it
// has no fixed size or there is none.
bool FindOldScriptReference(TypeTreeNodeRef root, uint64_t objectStart, CacheReaderBase& cache, bool otherByteOrder,
                            int32_t& fileID, int32_t& pathID);
