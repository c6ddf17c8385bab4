/*
 * Turns the begin and end calls of a transfer routine into tree nodes. A stack of open node
 * indices tracks the current path: BeginField pushes a node, and CloseCurrent pops it and adds its
 * size to its parent. Sizes and alignment marks therefore travel upward as fields close, while
 * meta flags pass downward as they open. Begin and end calls must be balanced, and Align must
 * directly follow the field it applies to.
 */
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/CommonStringBuffer.h"

TypeTreeGenerateTransfer::TypeTreeGenerateTransfer(TypeTree& tree, uint32_t flags, const void* object, size_t objectSize)
    : m_Flags(flags), m_UserData(nullptr), m_Tree(tree), m_Current(), m_Object(static_cast<const uint8_t*>(object)), m_ObjectSize(objectSize),
      m_ScriptInstance(nullptr), m_ScriptInstanceSize(0), m_FieldIndex(0), m_TypelessDataPending(false), m_OpenNodes(kMemTypeTree),
      m_LastClosed(-1)
{
    // Reset leaves one root node, which the first BeginField fills in instead of adding a child.
    m_Tree.Reset();
    m_OpenNodes.reserve(16);
}

int TypeTreeGenerateTransfer::BeginField(const char* name, const char* typeName, void* address, uint32_t metaFlags)
{
    TypeTreeNodeRef node = TypeTreeNodeRef();
    if (m_OpenNodes.empty())
    {
        node = m_Tree.Root();
        m_Tree.GetNode(node).m_MetaFlag = metaFlags;
    }
    else
    {
        uint32_t parentFlags = m_Tree.GetNode(m_Current).m_MetaFlag;
        node = m_Tree.AddChild(m_Current);
        // A child inherits its parent's flags except the any-child-aligns bit, which describes
        // what lies below the parent and not the child.
        m_Tree.GetNode(node).m_MetaFlag = (metaFlags | parentFlags) & ~uint32_t(kTransferMetaAnyChildAligns);
    }
    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetFieldName(node, name);
    TypeTreeNode& record = m_Tree.GetNode(node);
    // Starts at zero so that closing children can add to it; a plain value overwrites it with its
    // own size.
    record.m_ByteSize = 0;
    // A skipped field takes no number, so the numbered fields stay consecutive.
    if ((record.m_MetaFlag & kTransferMetaNotNumbered) && (m_Flags & kTransferSkipNotNumberedIndices))
        record.m_Index = -1;
    else
        record.m_Index = m_FieldIndex++;

    if (address != nullptr && m_Object != nullptr)
    {
        int32_t d = static_cast<int32_t>(static_cast<const uint8_t*>(address) - m_Object);
        // Only addresses inside the object count as offsets; data held elsewhere, such as heap
        // elements, keeps -1.
        if (d >= 0 && static_cast<size_t>(d) < m_ObjectSize)
            m_Tree.SetByteOffset(node, d);
        else if (m_ScriptInstance != nullptr)
        {
            d = static_cast<int32_t>(static_cast<const uint8_t*>(address) - m_ScriptInstance);
            if (d >= 0 && static_cast<size_t>(d) < m_ScriptInstanceSize)
                m_Tree.SetByteOffset(node, static_cast<int32_t>(static_cast<uint32_t>(d) | 0x80000000u));
        }
    }
    m_OpenNodes.push_back(node.Index());
    m_Current = node;
    // The new field has no closed child yet, so an Align before its first child does nothing.
    m_LastClosed = -1;
    return 1;
}

void TypeTreeGenerateTransfer::CloseCurrent()
{
    uint32_t closed = m_OpenNodes.back();
    m_OpenNodes.pop_back();
    m_LastClosed = closed;
    if (m_OpenNodes.empty())
    {
        m_Current = TypeTreeNodeRef();
        return;
    }
    m_Current = TypeTreeNodeRef(&m_Tree, m_OpenNodes.back());
    const TypeTreeNode& child = m_Tree.GetNode(closed);
    TypeTreeNode& parent = m_Tree.GetNode(m_Current);
    // An unknown size is sticky: children of 4 and 8 bytes give 12, but one child of -1 makes the
    // parent, and in turn its ancestors, -1.
    if (child.m_ByteSize != -1 && parent.m_ByteSize != -1)
        parent.m_ByteSize += child.m_ByteSize;
    else
        parent.m_ByteSize = -1;
    // Align marks only the direct parent; this carries the mark to the higher ancestors as each
    // level closes.
    if (child.m_MetaFlag & kTransferMetaAnyChildAligns)
        parent.m_MetaFlag |= kTransferMetaAnyChildAligns;
}

void TypeTreeGenerateTransfer::EndField()
{
    CloseCurrent();
}

void TypeTreeGenerateTransfer::BeginArrayField(const char* name, const char* typeName, void* countAddress, uint32_t metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_Tree.GetNode(m_Current).m_IsArray = 1;
    BeginField(CommonString(kCommon_size), CommonString(kCommon_int), countAddress, 0);
    SetCurrentByteSize(4);
    EndField();
}

void TypeTreeGenerateTransfer::EndArrayField()
{
    // Replaces the sum of the count and one element before closing, so the parent's size becomes
    // variable too.
    SetCurrentByteSize(-1);
    CloseCurrent();
}

void TypeTreeGenerateTransfer::SetVersion(int version)
{
    if (m_Current.IsNull())
        return;
    m_Tree.GetNode(m_Current).m_Version = static_cast<int16_t>(version);
}

void TypeTreeGenerateTransfer::Align()
{
    if (m_LastClosed < 0 || m_Current.IsNull())
        return;
    m_Tree.GetNode(static_cast<uint32_t>(m_LastClosed)).m_MetaFlag |= kTransferMetaAlignBytes;
    m_Tree.GetNode(m_Current).m_MetaFlag |= kTransferMetaAnyChildAligns;
}

void TypeTreeGenerateTransfer::TransferInstanceID(int32_t&)
{
    // The two children give the enclosing reference field 4 + 8 = 12 bytes. Their null addresses
    // leave them without a byte offset.
    BeginField("m_FileID", CommonString(kCommon_int), nullptr, kTransferMetaHideInEditor);
    SetCurrentByteSize(4);
    EndField();
    BeginField("m_PathID", CommonString(kCommon_SInt64), nullptr, kTransferMetaHideInEditor);
    SetCurrentByteSize(8);
    EndField();
}

void TypeTreeGenerateTransfer::TransferTypelessSize(const char* name, int32_t& byteCount, uint32_t metaFlags)
{
    BeginArrayField(name, CommonString(kCommon_TypelessData), &byteCount, metaFlags);
    BeginField(CommonString(kCommon_data), CommonString(kCommon_UInt8), nullptr, 0);
    SetCurrentByteSize(1);
    EndField();
    m_TypelessDataPending = true;
    EndArrayField();
    // Comes after EndArrayField so that the node closed last is the array itself and not its
    // "data" child.
    Align();
}
