/*
 * Builds a type tree one node at a time and walks it using only the level bytes. Nodes lie in
 * pre-order, so a subtree is the run of deeper nodes after its top, and siblings and parents are
 * found by scanning forward or back. Names pass through Intern, which turns a text into an offset
 * into either the common block or the tree's own buffer. Reset restores the one-root state that
 * the constructor makes.
 */
#include "Runtime/Serialize/TypeTree.h"
#include <cstring>
#include "Runtime/Serialize/CommonStringBuffer.h"

namespace
{
TypeTreeNode MakeDefaultNode(uint8_t level)
{
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Level = level;
    node.m_IsArray = 0;
    node.m_TypeStrOffset = 0;
    node.m_NameStrOffset = 0;
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlag = 0;
    return node;
}
}

TypeTreeNodeRef TypeTreeNodeRef::NextSibling() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    uint8_t level = nodes[m_Index].m_Level;
    // With levels 0 1 2 2 1, the scan from index 1 skips both deeper nodes and returns index 4.
    for (size_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Level == level)
            return TypeTreeNodeRef(m_Tree, static_cast<uint32_t>(i));
        // A shallower node ends the parent's subtree; an equal level beyond it belongs to another
        // parent.
        if (nodes[i].m_Level < level)
            break;
    }
    return TypeTreeNodeRef();
}

TypeTreeNodeRef TypeTreeNodeRef::Parent() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    uint8_t level = nodes[m_Index].m_Level;
    if (level == 0)
        return TypeTreeNodeRef();
    // Pre-order puts a parent ahead of its children, so the nearest earlier node one level up is
    // the parent.
    for (uint32_t i = m_Index; i-- > 0;)
        if (nodes[i].m_Level == level - 1)
            return TypeTreeNodeRef(m_Tree, i);
    return TypeTreeNodeRef();
}

TypeTreeNodeRef TypeTreeNodeRef::LastSibling() const
{
    TypeTreeNodeRef last = *this;
    for (TypeTreeNodeRef next = NextSibling(); !next.IsNull(); next = next.NextSibling())
        last = next;
    return last;
}

TypeTreeNodeRef TypeTreeNodeRef::Child(uint32_t n) const
{
    TypeTreeNodeRef child = FirstChild();
    while (n-- > 0 && !child.IsNull())
        child = child.NextSibling();
    return child;
}

TypeTree::TypeTree(MemoryLabel label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label), m_NameIndex(label)
{
    m_Nodes.push_back(MakeDefaultNode(0));
}

void TypeTree::Reset()
{
    m_Nodes.clear_elements();
    m_StringBuffer.clear_elements();
    m_ByteOffsets.clear_elements();
    m_NameIndex.Clear();
    m_Nodes.push_back(MakeDefaultNode(0));
}

const char* TypeTree::GetCommonString(uint32_t offset)
{
    return CommonString(offset);
}

TypeTreeNodeRef TypeTree::AddChild(TypeTreeNodeRef parent)
{
    uint8_t level = static_cast<uint8_t>(m_Nodes[parent.Index()].m_Level + 1);
    // Appending can move the node array: a TypeTreeNode reference taken earlier must be fetched
    // again, while a TypeTreeNodeRef holds an index and stays usable.
    m_Nodes.push_back(MakeDefaultNode(level));
    return TypeTreeNodeRef(this, static_cast<uint32_t>(m_Nodes.size() - 1));
}

uint32_t TypeTree::Intern(const char* text)
{
    if (const char* common = CommonStringPool::Find(text))
        return static_cast<uint32_t>(common - kCommonStringBuffer) | kCommonStringFlag;
    size_t length = strlen(text);
    const int64_t found = m_NameIndex.Find(m_StringBuffer, text, length, TypeTreeNameIndex::Hash(text, length));
    if (found >= 0)
        return static_cast<uint32_t>(found);
    size_t size = m_StringBuffer.size();
    m_StringBuffer.resize_uninitialized(size + length + 1);
    // The terminator is copied too, because the name index finds the end of a text by it. Adding
    // "abc" to a 5-byte buffer grows it to 9 and returns 5.
    memcpy(m_StringBuffer.data() + size, text, length + 1);
    return static_cast<uint32_t>(size);
}

void TypeTree::SetTypeName(TypeTreeNodeRef ref, const char* text)
{
    m_Nodes[ref.Index()].m_TypeStrOffset = Intern(text);
}

void TypeTree::SetFieldName(TypeTreeNodeRef ref, const char* text)
{
    m_Nodes[ref.Index()].m_NameStrOffset = Intern(text);
}

void TypeTree::SetByteOffset(TypeTreeNodeRef ref, int32_t value)
{
    // The offset array grows only when an offset is set; skipped nodes get -1, which GetByteOffset
    // also returns past the end.
    if (m_ByteOffsets.size() <= ref.Index())
        m_ByteOffsets.resize_initialized(ref.Index() + 1, -1);
    m_ByteOffsets[ref.Index()] = value;
}

int32_t TypeTree::GetByteOffset(TypeTreeNodeRef ref) const
{
    return ref.Index() < m_ByteOffsets.size() ? m_ByteOffsets[ref.Index()] : -1;
}
