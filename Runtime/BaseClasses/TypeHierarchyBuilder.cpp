/*
 * Builds a forest of class records and turns it into contiguous index ranges. Add creates the
 * nodes, base before derived, and AssignIndices then walks each tree. Both phases use the record's
 * runtimeTypeIndex, first as a node number and then as the final index, so all adding must be
 * finished before indices are assigned.
 */
#include "Runtime/BaseClasses/TypeHierarchyBuilder.h"
#include <cstring>
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

TypeHierarchyBuilder::TypeHierarchyBuilder(size_t expectedCount) : m_Nodes(kMemTempAlloc)
{
    m_Nodes.reserve(expectedCount);
}

void TypeHierarchyBuilder::Add(TypeRecord* record)
{
    if (record->runtimeTypeIndex != kUndefinedRuntimeTypeIndex)
        return;
    // Records are the classes' own static objects; the registry holds them mutable, and a base
    // pointer is only const because classes must not change their base's record.
    TypeRecord* base = const_cast<TypeRecord*>(record->base);
    if (base != nullptr && base->runtimeTypeIndex == kUndefinedRuntimeTypeIndex)
        Add(base);

    const int32_t node = static_cast<int32_t>(m_Nodes.size());
    m_Nodes.push_back(Node{record, -1, -1});
    record->runtimeTypeIndex = static_cast<uint32_t>(node);
    if (base != nullptr)
        LinkChild(static_cast<int32_t>(base->runtimeTypeIndex), node);
}

void TypeHierarchyBuilder::LinkChild(int32_t parent, int32_t child)
{
    const char* name = m_Nodes[child].record->className;
    int32_t* link = &m_Nodes[parent].firstChild;
    // Walks the links rather than the nodes, so inserting at the head needs no special case. The
    // pointers into m_Nodes hold because nothing is appended during the walk.
    while (*link != -1 && std::strcmp(m_Nodes[*link].record->className, name) < 0)
        link = &m_Nodes[*link].nextSibling;
    m_Nodes[child].nextSibling = *link;
    *link = child;
}

uint32_t TypeHierarchyBuilder::AssignIndices(RuntimeTypeTable& table)
{
    // Clears the node numbers, so that an unset index now means "not yet numbered" in the loop
    // below.
    for (Node& node : m_Nodes)
        node.record->runtimeTypeIndex = kUndefinedRuntimeTypeIndex;

    uint32_t counter = 0;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const TypeRecord* record = m_Nodes[i].record;
        // A derived class is normally numbered already through its base; one whose base was
        // skipped as excluded starts a tree of its own here.
        if (record->isExcluded || record->runtimeTypeIndex != kUndefinedRuntimeTypeIndex)
            continue;
        counter += NumberSubtree(static_cast<int32_t>(i), counter, table);
    }
    table.count = static_cast<int32_t>(counter < kMaxRuntimeTypeCount ? counter : kMaxRuntimeTypeCount);
    VELMO_ASSERT_MSG(counter <= kMaxRuntimeTypeCount, "More native types are registered than the runtime type table holds.");
    return counter;
}

uint32_t TypeHierarchyBuilder::NumberSubtree(int32_t node, uint32_t firstIndex, RuntimeTypeTable& table)
{
    TypeRecord* record = m_Nodes[node].record;
    record->runtimeTypeIndex = firstIndex;
    if (firstIndex < kMaxRuntimeTypeCount)
        table.types[firstIndex] = record;
    // The count includes the type itself: a root at 0 with two leaves gives them 1 and 2 and ends
    // with 3.
    uint32_t count = 1;
    for (int32_t child = m_Nodes[node].firstChild; child != -1; child = m_Nodes[child].nextSibling)
        count += NumberSubtree(child, firstIndex + count, table);
    record->descendantCount = count;
    return count;
}
