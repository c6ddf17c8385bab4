/*
 * Turns the type tree of a class into a list of fixed-size copies from stored bytes to object
 * fields. A class opts in through an attribute on its type record, which is recognised by the
 * address of one static record. Build walks the tree in stream order, tracking alignment, and
 * joins neighbouring fields into runs; AddMoves then cuts each run into the word moves that Read
 * carries out.
 */
#include "Runtime/Serialize/PlainRecordRead.h"
#include <cstring>
#include <utility>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
TypeRecord s_PlainFieldsAttributeType;
constexpr bool kDeclared = true;
const TypeAttribute kPlainFieldsAttributes[] = {{&s_PlainFieldsAttributeType, &kDeclared}};

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
uint32_t AlignTo4(uint32_t offset)
{
    return (offset + 3u) & ~3u;
}
}

const TypeRecord* GetPlainFieldsAttributeType()
{
    return &s_PlainFieldsAttributeType;
}

// Declaring a class twice is harmless. The shared one-entry table replaces the record's attribute
// pointer, so a record that has other attributes is refused rather than losing them.
bool DeclarePlainFieldsRead(TypeRecord& record)
{
    if (DeclaresPlainFieldsRead(&record))
        return true;
    if (record.attributeCount != 0)
    {
        VELMO_LOG_ERROR_FORMAT("The class '%s' carries other attributes; it cannot be declared as read by plain fields.", record.className);
        return false;
    }
    record.attributes = kPlainFieldsAttributes;
    record.attributeCount = 1;
    return true;
}

bool DeclaresPlainFieldsRead(const TypeRecord* record)
{
    if (record == nullptr)
        return false;
    for (uint64_t i = 0; i < record->attributeCount; ++i)
        if (record->attributes[i].attributeType == &s_PlainFieldsAttributeType && record->attributes[i].value != nullptr)
            return true;
    return false;
}

// The moves are made last, so after a false result there are none and the stream size is 0.
bool PlainRecordPlan::Build(const TypeTree& running, size_t objectSize)
{
    m_Copies.clear();
    for (dynamic_array<Move>& moves : m_Moves)
        moves.clear();
    m_StreamSize = 0;
    const dynamic_array<TypeTreeNode>& nodes = running.GetNodes();
    // The open nodes' levels and whether the stream aligns after each (at the end of its subtree).
    struct Open
    {
        uint8_t level;
        bool alignsAfter;
    };
    dynamic_array<Open> open(kMemTempAlloc);
    uint32_t streamOffset = 0;
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        const TypeTreeNode& node = nodes[i];
        // A node at the same or a lower level ends the open subtrees, and their alignment applies
        // before the new node's offset is taken.
        while (!open.empty() && open.back().level >= node.m_Level)
        {
            if (open.back().alignsAfter)
                streamOffset = AlignTo4(streamOffset);
            open.pop_back();
        }
        TypeTreeNodeRef ref(&running, i);
        const char* typeName = ref.TypeName();
        if (node.m_IsArray != 0 || (node.m_MetaFlag & kTransferMetaCollectReferences) != 0 || strncmp(typeName, "PPtr<", 5) == 0)
            return false;
        // A node is a leaf when the next one is not deeper. The root is left out, as it is the
        // object itself.
        const bool leaf = i + 1 == nodes.size() || nodes[i + 1].m_Level <= node.m_Level;
        if (leaf && i != 0)
        {
            const int32_t size = node.m_ByteSize;
            const int32_t offset = running.GetByteOffset(ref);
            if ((size != 1 && size != 2 && size != 4 && size != 8) || offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(size) > objectSize)
                return false;
            const bool isBool = strcmp(typeName, "bool") == 0;
            Copy* last = m_Copies.empty() ? nullptr : &m_Copies.back();
            // An int at stream 0 and object 16 and a float at 4 and 20 become one run of 8 bytes.
            // Padding on either side starts a new run.
            if (last != nullptr && !isBool && !last->isBool && last->streamOffset + last->size == streamOffset &&
                last->objectOffset + last->size == static_cast<uint32_t>(offset))
                last->size += static_cast<uint32_t>(size);
            else
                m_Copies.push_back(Copy{streamOffset, static_cast<uint32_t>(offset), static_cast<uint32_t>(size), isBool});
            streamOffset += static_cast<uint32_t>(size);
        }
        open.push_back(Open{node.m_Level, (node.m_MetaFlag & kTransferMetaAlignBytes) != 0});
    }
    // Subtrees still open at the end align too, which counts towards the stream size.
    while (!open.empty())
    {
        if (open.back().alignsAfter)
            streamOffset = AlignTo4(streamOffset);
        open.pop_back();
    }
    m_StreamSize = streamOffset;
    for (const Copy& run : m_Copies)
        AddMoves(run);
    return true;
}

void PlainRecordPlan::AddMoves(const Copy& run)
{
    if (run.isBool)
    {
        m_Moves[kMoveBool].push_back(Move{run.streamOffset, run.objectOffset});
        return;
    }
    uint32_t done = 0;
    for (; done + 8 <= run.size; done += 8)
        m_Moves[kMove8].push_back(Move{run.streamOffset + done, run.objectOffset + done});
    if (done == run.size)
        return;
    // A run of 13 bytes gets 8-byte moves at 0 and at 13 - 8 = 5.
    if (run.size >= 8)
    {
        m_Moves[kMove8].push_back(Move{run.streamOffset + run.size - 8, run.objectOffset + run.size - 8});
        return;
    }
    // A run of 7 bytes becomes moves of 4, 2 and 1 at offsets 0, 4 and 6.
    for (const auto& [bytes, kind] : {std::pair<uint32_t, MoveKind>{4, kMove4}, {2, kMove2}, {1, kMove1}})
        if (run.size - done >= bytes)
        {
            m_Moves[kind].push_back(Move{run.streamOffset + done, run.objectOffset + done});
            done += bytes;
        }
}
