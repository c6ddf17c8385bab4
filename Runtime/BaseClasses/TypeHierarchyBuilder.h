// TypeHierarchyBuilder: the temporary class forest from which runtime type indices are numbered.
// Children of a class are kept sorted by class name, so the numbering does not depend on the
// order in which classes were added.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct RuntimeTypeTable;

class TypeHierarchyBuilder
{
public:
    explicit TypeHierarchyBuilder(size_t expectedCount);

    // Adds the record (its base first when the base has no node yet). While building, a record's
    // runtimeTypeIndex holds its node number; a record that has one already is not added again.
    void Add(TypeRecord* record);

    // Numbers every tree depth first, trees in node order, writes each record's index and
    // descendant count and fills the table. Returns the number of types numbered.
    uint32_t AssignIndices(RuntimeTypeTable& table);

private:
    struct Node
    {
        TypeRecord* record;
        int32_t firstChild;
        int32_t nextSibling;
    };

    void LinkChild(int32_t parent, int32_t child);
    uint32_t NumberSubtree(int32_t node, uint32_t firstIndex, RuntimeTypeTable& table);

    dynamic_array<Node> m_Nodes;
};
