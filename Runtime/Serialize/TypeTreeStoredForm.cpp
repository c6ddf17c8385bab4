// The two stored forms of a type tree (flat records plus string buffer; nested records with inline
// names) and the checks a tree read from a file must pass before anything walks it.
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CommonStringBuffer.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Limits for the nested form, which is read by recursion. Depths 0 to 49 and up to 5000 children
// per node are accepted.
enum
{
    kMaxNestedDepth = 50,
    kMaxNestedChildCount = 5000,
};

const char kHeaderInvalidMessage[] = "Fatal error while reading file. Header is invalid!";

// Copies with memcpy because the cursor can stand at any address after a text of odd length. On
// failure neither the cursor nor the value changes.
bool ReadUInt32(const uint8_t** cursor, const uint8_t* end, bool swap, uint32_t& value)
{
    if (end - *cursor < 4)
        return false;
    memcpy(&value, *cursor, 4);
    if (swap)
        value = SwapBytes32(value);
    *cursor += 4;
    return true;
}

// The text is not copied: it points into the input and lives only as long as that does. The zero
// byte must lie inside the range, so a text cut off by the end is refused.
bool ReadText(const uint8_t** cursor, const uint8_t* end, const char*& text)
{
    // An empty range may be (null, null); memchr must not see a null pointer even for zero bytes.
    if (*cursor == nullptr || *cursor >= end)
        return false;
    const void* nul = memchr(*cursor, 0, static_cast<size_t>(end - *cursor));
    if (nul == nullptr)
        return false;
    text = reinterpret_cast<const char*>(*cursor);
    *cursor = static_cast<const uint8_t*>(nul) + 1;
    return true;
}

void ReportInvalidTree(const char* reason)
{
    VELMO_LOG_ERROR_FORMAT("Invalid type tree in serialized file: %s", reason);
}

// The old size is taken before the resize, as it marks where the new bytes go. The data must not
// lie inside out, whose storage the resize can move.
void AppendBytes(dynamic_array<uint8_t>& out, const void* data, size_t count)
{
    size_t size = out.size();
    out.resize_uninitialized(size + count);
    memcpy(out.data() + size, data, count);
}

// Swapping for big-endian output takes the running machine to be little-endian.
void AppendUInt32(dynamic_array<uint8_t>& out, uint32_t value, bool bigEndian)
{
    if (bigEndian)
        value = SwapBytes32(value);
    AppendBytes(out, &value, 4);
}

// Includes the zero byte, which ReadText needs to find the end.
void AppendText(dynamic_array<uint8_t>& out, const char* text)
{
    AppendBytes(out, text, strlen(text) + 1);
}

// One nested record (and its children), in the order the nested reader expects.
uint32_t WriteNestedRecord(const TypeTree& tree, uint32_t index, dynamic_array<uint8_t>& out, int32_t version, bool bigEndian)
{
    TypeTreeNodeRef ref(&tree, index);
    const TypeTreeNode& node = ref.Node();
    AppendText(out, ref.TypeName());
    AppendText(out, ref.FieldName());
    AppendUInt32(out, static_cast<uint32_t>(node.m_ByteSize), bigEndian);
    // Version 2 has one extra word here, which the reader skips. Version 3 has neither the index
    // nor the meta flags. Each condition must agree with its counterpart in NestedReader::Read, or
    // every later value shifts by 4 bytes.
    if (version == 2)
        AppendUInt32(out, 0, bigEndian);
    if (version != 3)
        AppendUInt32(out, static_cast<uint32_t>(node.m_Index), bigEndian);
    AppendUInt32(out, node.m_IsArray, bigEndian);
    // Widening through int32_t keeps the sign; the reader cuts the word back to 16 bits and gets
    // the same version.
    AppendUInt32(out, static_cast<uint32_t>(static_cast<int32_t>(node.m_Version)), bigEndian);
    if (version != 3)
        AppendUInt32(out, node.m_MetaFlag, bigEndian);
    uint32_t children = 0;
    for (TypeTreeNodeRef child = ref.FirstChild(); !child.IsNull(); child = child.NextSibling())
        ++children;
    AppendUInt32(out, children, bigEndian);
    // Each child's subtree ends where the next child starts.
    uint32_t next = index + 1;
    // Nodes lie in depth-first order, so the first child is at index + 1 and each call returns the
    // index behind its subtree. If node 1 has the single child 2, writing node 1 returns 3, where
    // its sibling starts.
    for (uint32_t i = 0; i < children; ++i)
        next = WriteNestedRecord(tree, next, out, version, bigEndian);
    return next;
}
}

// Validation runs only on a complete read. After false the tree may be partly filled and must not
// be walked.
bool TypeTree::ReadStored(const uint8_t** cursor, const uint8_t* end, int32_t fileVersion, bool otherByteOrder)
{
    bool ok = UsesFlatStoredForm(fileVersion) ? ReadFlat(cursor, end, otherByteOrder) : ReadNested(cursor, end, fileVersion, otherByteOrder);
    return ok && Validate();
}

// Works on a copy of the cursor, so a failed read leaves the caller's position unchanged.
bool TypeTree::ReadFlat(const uint8_t** cursor, const uint8_t* end, bool otherByteOrder)
{
    const uint8_t* p = *cursor;
    uint32_t nodeCount;
    uint32_t stringSize;
    if (!ReadUInt32(&p, end, otherByteOrder, nodeCount) || !ReadUInt32(&p, end, otherByteOrder, stringSize))
        return false;
    // 64-bit sum: a huge count must not wrap into a small size.
    uint64_t needed = uint64_t(nodeCount) * sizeof(TypeTreeNode) + stringSize;
    if (needed > static_cast<uint64_t>(end - p))
        return false;
    // Nodes are copied as whole structs, so the layout of TypeTreeNode is itself the file format
    // and cannot change without changing that format.
    m_Nodes.resize_uninitialized(nodeCount, true);
    if (nodeCount != 0)
        memcpy(m_Nodes.data(), p, size_t(nodeCount) * sizeof(TypeTreeNode));
    p += size_t(nodeCount) * sizeof(TypeTreeNode);
    // The index describes the old buffer. Kept, it would answer later searches with offsets that
    // mean nothing in the new one.
    m_NameIndex.Clear();
    m_StringBuffer.resize_uninitialized(stringSize, true);
    if (stringSize != 0)
        memcpy(m_StringBuffer.data(), p, stringSize);
    p += stringSize;
    m_ByteOffsets.clear_elements();
    if (otherByteOrder)
    {
        // Every field wider than a byte has to be listed here, and again in WriteStored.
        for (TypeTreeNode& node : m_Nodes)
        {
            node.m_Version = static_cast<int16_t>(SwapBytes16(static_cast<uint16_t>(node.m_Version)));
            node.m_TypeStrOffset = SwapBytes32(node.m_TypeStrOffset);
            node.m_NameStrOffset = SwapBytes32(node.m_NameStrOffset);
            node.m_ByteSize = static_cast<int32_t>(SwapBytes32(static_cast<uint32_t>(node.m_ByteSize)));
            node.m_Index = static_cast<int32_t>(SwapBytes32(static_cast<uint32_t>(node.m_Index)));
            node.m_MetaFlag = SwapBytes32(node.m_MetaFlag);
        }
    }
    *cursor = p;
    return true;
}

namespace
{
// Holds what stays the same through the recursion; only the cursor, the node and the depth vary
// between calls.
struct NestedReader
{
    TypeTree& tree;
    const uint8_t* end;
    int32_t version;
    bool swap;

    bool Read(const uint8_t** cursor, TypeTreeNodeRef ref, int depth)
    {
        if (depth >= kMaxNestedDepth)
        {
            VELMO_LOG_ERROR(kHeaderInvalidMessage);
            return false;
        }
        const char* typeName;
        const char* fieldName;
        if (!ReadText(cursor, end, typeName) || !ReadText(cursor, end, fieldName))
            return false;
        tree.SetTypeName(ref, typeName);
        tree.SetFieldName(ref, fieldName);
        TypeTreeNode& node = tree.GetNode(ref);
        // Brings two spellings of the same integer types to one, so a later comparison by type
        // name finds them equal and needs no converter.
        if (node.m_TypeStrOffset == (kCommon_SInt32 | kCommonStringFlag))
            node.m_TypeStrOffset = kCommon_int | kCommonStringFlag;
        else if (node.m_TypeStrOffset == (kCommon_UInt32 | kCommonStringFlag))
            node.m_TypeStrOffset = kCommon_unsigned_int | kCommonStringFlag;
        // The defaults stand for what version 3 does not store: an index of -1 and no meta flags.
        uint32_t byteSize, skipped, index = 0xFFFFFFFFu, isArray, nodeVersion, metaFlags = 0, childCount;
        if (!ReadUInt32(cursor, end, swap, byteSize))
            return false;
        if (version == 2 && !ReadUInt32(cursor, end, swap, skipped))
            return false;
        if (version != 3 && !ReadUInt32(cursor, end, swap, index))
            return false;
        if (!ReadUInt32(cursor, end, swap, isArray) || !ReadUInt32(cursor, end, swap, nodeVersion))
            return false;
        if (version != 3 && !ReadUInt32(cursor, end, swap, metaFlags))
            return false;
        if (!ReadUInt32(cursor, end, swap, childCount))
            return false;
        // All fields are set before the first AddChild, because adding nodes can move the node
        // array and leave this reference dangling.
        node.m_ByteSize = static_cast<int32_t>(byteSize);
        node.m_Index = static_cast<int32_t>(index);
        node.m_IsArray = static_cast<uint8_t>(isArray);
        node.m_Version = static_cast<int16_t>(nodeVersion);
        node.m_MetaFlag = metaFlags;
        if (childCount > kMaxNestedChildCount)
        {
            VELMO_LOG_ERROR(kHeaderInvalidMessage);
            return false;
        }
        // Each child is read with its whole subtree before the next one is added, which gives the
        // depth-first order that the levels describe.
        for (uint32_t i = 0; i < childCount; ++i)
        {
            TypeTreeNodeRef child = tree.AddChild(ref);
            if (!Read(cursor, child, depth + 1))
                return false;
        }
        return true;
    }
};
}

// Advances the caller's cursor directly, so after a failure it stands somewhere inside the tree.
bool TypeTree::ReadNested(const uint8_t** cursor, const uint8_t* end, int32_t fileVersion, bool otherByteOrder)
{
    Reset();
    NestedReader reader{*this, end, fileVersion, otherByteOrder};
    return reader.Read(cursor, Root(), 0);
}

// Checks in two passes. The second walks children and siblings, which is meaningful only once the
// first has accepted the levels of all nodes.
bool TypeTree::Validate() const
{
    size_t count = m_Nodes.size();
    if (count == 0)
    {
        ReportInvalidTree("no root node");
        return false;
    }
    size_t stringSize = m_StringBuffer.size();
    for (size_t i = 0; i < count; ++i)
    {
        const TypeTreeNode& node = m_Nodes[i];
        const uint32_t offsets[2] = {node.m_TypeStrOffset, node.m_NameStrOffset};
        for (uint32_t offset : offsets)
        {
            // The flag bit tells which buffer an offset belongs to, and is masked off before the
            // range check.
            if (offset & kCommonStringFlag)
            {
                if ((offset & ~kCommonStringFlag) >= kCommonStringBufferSize)
                {
                    ReportInvalidTree("name offset outside the common strings");
                    return false;
                }
            }
            else if (offset >= stringSize || memchr(m_StringBuffer.data() + offset, 0, stringSize - offset) == nullptr)
            {
                ReportInvalidTree("name offset outside its string buffer or not terminated");
                return false;
            }
        }
        // The root alone has level 0, and a node may be at most one level deeper than the one
        // before it. Levels 0, 1, 2, 1 pass; 0, 2 and 0, 1, 0 are refused.
        if (i == 0 ? node.m_Level != 0 : (node.m_Level == 0 || node.m_Level > m_Nodes[i - 1].m_Level + 1))
        {
            ReportInvalidTree("inconsistent node levels");
            return false;
        }
        // -1 marks a size that varies with the data. Any other negative value would break position
        // sums, which add sizes as unsigned numbers.
        if (node.m_ByteSize < -1)
        {
            ReportInvalidTree("negative byte size");
            return false;
        }
    }
    // Per node: children well formed, and a fixed size agrees with its children's (64-bit) sum.
    for (uint32_t i = 0; i < count; ++i)
    {
        TypeTreeNodeRef ref(this, i);
        const TypeTreeNode& node = m_Nodes[i];
        uint32_t children = 0;
        int64_t sum = 0;
        bool allFixed = true;
        TypeTreeNodeRef first = ref.FirstChild();
        for (TypeTreeNodeRef child = first; !child.IsNull(); child = child.NextSibling())
        {
            ++children;
            int32_t size = child.Node().m_ByteSize;
            if (size == -1)
                allFixed = false;
            else
                sum += size;
        }
        // Readers take the element as child 1 and step 4 bytes over the count, so both must hold.
        // The count of children is tested first, which keeps a null first child from being read.
        if (node.m_IsArray && (children != 2 || first.Node().m_ByteSize != 4))
        {
            ReportInvalidTree("array node without its count and element");
            return false;
        }
        // A reader may jump over a node by its size or walk its fields, and both must end at the
        // same place. Three 4-byte fields need a size of 12; 16 is refused. An array's length
        // depends on its count, so its own size must be -1.
        if (node.m_ByteSize != -1 && children != 0 && (node.m_IsArray || !allFixed || sum != node.m_ByteSize))
        {
            ReportInvalidTree("byte size disagrees with its fields");
            return false;
        }
    }
    return true;
}

// Writes the flat parts in the order ReadFlat expects: both sizes, the nodes, then the string
// buffer. Output is appended, so what out already holds stays.
void TypeTree::WriteStored(dynamic_array<uint8_t>& out, int32_t fileVersion, bool bigEndian) const
{
    if (!UsesFlatStoredForm(fileVersion))
    {
        WriteNestedRecord(*this, 0, out, fileVersion, bigEndian);
        return;
    }
    AppendUInt32(out, static_cast<uint32_t>(m_Nodes.size()), bigEndian);
    AppendUInt32(out, static_cast<uint32_t>(m_StringBuffer.size()), bigEndian);
    // Iterates over copies, so swapping for the output leaves the tree itself unchanged.
    for (TypeTreeNode node : m_Nodes)
    {
        if (bigEndian)
        {
            node.m_Version = static_cast<int16_t>(SwapBytes16(static_cast<uint16_t>(node.m_Version)));
            node.m_TypeStrOffset = SwapBytes32(node.m_TypeStrOffset);
            node.m_NameStrOffset = SwapBytes32(node.m_NameStrOffset);
            node.m_ByteSize = static_cast<int32_t>(SwapBytes32(static_cast<uint32_t>(node.m_ByteSize)));
            node.m_Index = static_cast<int32_t>(SwapBytes32(static_cast<uint32_t>(node.m_Index)));
            node.m_MetaFlag = SwapBytes32(node.m_MetaFlag);
        }
        AppendBytes(out, &node, sizeof(node));
    }
    if (!m_StringBuffer.empty())
        AppendBytes(out, m_StringBuffer.data(), m_StringBuffer.size());
}
