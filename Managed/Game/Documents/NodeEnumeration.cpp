// Bodies of Game.NodeEnumeration and Game.NodeEnumerator: lazy passes over a container's children, or over every
// descendant depth first (each container before what it holds). Each GetEnumerator starts a new pass; a pass cannot
// be rewound, and a container changed while its pass runs makes the next step raise.
#include "Managed/Game/Documents/DocumentSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

using namespace game::documents;

namespace
{
// Count, element and version of a container; anything else has no children.
struct Container
{
    Game_ArrayNode* array = nullptr;
    Game_ObjectNode* object = nullptr;

    // With neither pointer set the count is 0, so a value node, a placeholder or none is walked as
    // an empty container.
    int32_t Count() const
    {
        return array != nullptr ? Game_ArrayNode_Count(array, nullptr) : object != nullptr ? Game_ObjectNode_Count(object, nullptr) : 0;
    }
    // Call this only with a position below Count(). Without an array it goes straight to the
    // object, so a container holding neither must never get here; MoveNext keeps to that by
    // closing a level whose count is 0 first.
    Game_DocumentNode* At(int32_t i) const
    {
        return array != nullptr ? Game_ArrayNode_ItemAt(array, i, nullptr) : Game_ObjectNode_ItemAt(object, i, nullptr);
    }
    int32_t Version() const
    {
        return array != nullptr ? array->m_Version
             : object != nullptr ? System_Collections_Specialized_OrderedDictionary_get_Version(object->m_Members, nullptr) : 0;
    }
};

Container Open(Game_DocumentNode* node, const NodeClasses& classes)
{
    if (node == nullptr)
        return {};
    return Container{AsArray(node, classes), AsObject(node, classes)};
}
} // namespace

void Game_NodeEnumeration_ctor(Game_NodeEnumeration* receiver, Game_DocumentNode* source, bool descend, const VmMethodRecord*)
{
    receiver->m_Source = source;
    receiver->m_Descend = descend;
}

// The source's version is taken by the enumerator's constructor, so changes made between creating
// the enumeration and this call do not disturb the pass.
CorvanObject* Game_NodeEnumeration_GetEnumerator(Game_NodeEnumeration* receiver, const VmMethodRecord*)
{
    auto* enumerator = corvan::vm::NewObject<Game_NodeEnumerator>(Game_NodeEnumeration_GetEnumerator_Uses().NodeEnumerator);
    Game_NodeEnumerator_ctor(enumerator, receiver->m_Source, receiver->m_Descend, nullptr);
    return &enumerator->object;
}

CorvanObject* Game_NodeEnumeration_GetEnumerator_NonGeneric(Game_NodeEnumeration* receiver, const VmMethodRecord*)
{
    return Game_NodeEnumeration_GetEnumerator(receiver, nullptr);
}

void Game_NodeEnumerator_ctor(Game_NodeEnumerator* receiver, Game_DocumentNode* source, bool descend, const VmMethodRecord*)
{
    const auto uses = Game_NodeEnumerator_ctor_Uses();
    // The three arrays form one stack with a slot per open container. A flat pass never opens a
    // second container, so one level is enough; a descending pass gets the full permitted depth at
    // once and never has to grow.
    const int32_t levels = descend ? kMaxDepth : 1;
    receiver->m_Containers = corvan::vm::CodegenNewVector(uses.System_Object_Array, levels);
    receiver->m_Positions = corvan::vm::CodegenNewVector(uses.System_Int32_Array, levels);
    receiver->m_Versions = corvan::vm::CodegenNewVector(uses.System_Int32_Array, levels);
    receiver->m_Descend = descend;
    corvan::vm::StoreArrayReference(receiver->m_Containers, 0, source == nullptr ? nullptr : &source->object);
    // m_Depth counts the open containers, so the top one sits at m_Depth - 1. Even a null source
    // is opened: its version and count are both 0, and the first MoveNext closes it and returns
    // false.
    receiver->m_Depth = 1;
    receiver->m_Current = nullptr;
    // Each container's version is taken when the pass reaches it; a later change shows at the next step.
    corvan::vm::StoreArrayElement<int32_t>(receiver->m_Versions, 0, Open(source, ClassesOf(uses)).Version());
}

// Each turn looks at the top of the stack and either closes it or gives its next child. For a
// descending pass over {a: [1], b: 2} the steps give the array, then 1, then (after closing the
// array) 2, then false.
bool Game_NodeEnumerator_MoveNext(Game_NodeEnumerator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_NodeEnumerator_MoveNext_Uses();
    const NodeClasses classes = ClassesOf(uses);
    while (receiver->m_Depth > 0)
    {
        const int32_t level = receiver->m_Depth - 1;
        const Container top = Open(corvan::vm::LoadArrayElement<Game_DocumentNode*>(receiver->m_Containers, level), classes);
        const int32_t position = corvan::vm::LoadArrayElement<int32_t>(receiver->m_Positions, level);
        // This test comes before the end test, so a container changed after its last child was
        // given still raises instead of ending quietly. Only the top container is compared; a
        // change to an outer one shows when the pass returns to it.
        if (top.Version() != corvan::vm::LoadArrayElement<int32_t>(receiver->m_Versions, level))
            corvan::classlib::RaiseInvalidOperation("Collection was modified; enumeration operation may not execute.");
        if (position >= top.Count())
        {
            receiver->m_Depth -= 1;
            continue;
        }
        // Saved before the child is opened, so that the level goes on with the next sibling once
        // the child's own level is closed.
        corvan::vm::StoreArrayElement<int32_t>(receiver->m_Positions, level, position + 1);
        Game_DocumentNode* child = top.At(position);
        receiver->m_Current = child;
        // A null child is still given as a step, so a null Current together with true does not
        // mean the end.
        if (receiver->m_Descend && child != nullptr && (AsArray(child, classes) != nullptr || AsObject(child, classes) != nullptr))
        {
            // m_Depth is also the index of the next free slot, so this test keeps the stores below
            // inside the arrays. It also stops a pass through a container that holds itself.
            if (receiver->m_Depth >= kMaxDepth)
                RaiseTooDeep(uses.DocumentDepthException);
            corvan::vm::StoreArrayReference(receiver->m_Containers, receiver->m_Depth, &child->object);
            // The slot may still hold a closed sibling's position. In [[1, 2], [3]] the first
            // inner array leaves 2 here, and without the reset the second would look finished at
            // once.
            corvan::vm::StoreArrayElement<int32_t>(receiver->m_Positions, receiver->m_Depth, 0);
            corvan::vm::StoreArrayElement<int32_t>(receiver->m_Versions, receiver->m_Depth, Open(child, classes).Version());
            receiver->m_Depth += 1;
        }
        return true;
    }
    // m_Depth stays 0 from here on, so further calls return false again without looking at any
    // version.
    receiver->m_Current = nullptr;
    return false;
}

Game_DocumentNode* Game_NodeEnumerator_get_Current(Game_NodeEnumerator* receiver, const VmMethodRecord*)
{
    return receiver->m_Current;
}

CorvanObject* Game_NodeEnumerator_get_Current_Object(Game_NodeEnumerator* receiver, const VmMethodRecord*)
{
    return receiver->m_Current == nullptr ? nullptr : &receiver->m_Current->object;
}

void Game_NodeEnumerator_Reset(Game_NodeEnumerator*, const VmMethodRecord*)
{
    corvan::classlib::RaiseNotSupported("A document enumeration cannot be rewound; ask for a new one.");
}

// Nothing is held that needs releasing, and the pass is not ended: MoveNext would still go on from
// where it was.
void Game_NodeEnumerator_Dispose(Game_NodeEnumerator*, const VmMethodRecord*)
{
}
