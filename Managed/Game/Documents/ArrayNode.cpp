// Bodies of Game.ArrayNode: elements in order in a list; out-of-range indexes append (writes) or give a placeholder
// that appends (reads). Every change raises the version its enumerations compare.
#include "Managed/Game/Documents/DocumentSupport.h"

using namespace game::documents;

namespace
{
using List = System_Collections_Generic_List_1_Object;

// Keeps document nodes in order in a managed list behind the same calls that keyed containers
// answer, with keys ignored. AddMember, SetMember and a SetItemAt out of range all end in Add,
// while reads that find no element return a pending node tied to this array. Changes to the list
// also raise m_Version, so that an enumeration under way can tell. Both text forms share WriteText
// and differ only in the indent they pass.
List* ElementsOf(Game_ArrayNode* array) { return corvan::vm::CodegenNullCheck(array)->m_Elements; }

int32_t CountOf(Game_ArrayNode* array) { return System_Collections_Generic_List_1_Object_get_Count(ElementsOf(array), nullptr); }

Game_DocumentNode* ElementAt(Game_ArrayNode* array, int32_t index)
{
    // The list holds plain objects and the cast checks nothing, so it relies on Add and SetItemAt
    // putting in nodes only.
    return reinterpret_cast<Game_DocumentNode*>(System_Collections_Generic_List_1_Object_get_Item(ElementsOf(array), index, nullptr));
}

void Add(Game_ArrayNode* array, Game_DocumentNode* node)
{
    array->m_Version += 1;
    // A null node is stored like any other and counts in Count, though the binary writer leaves it
    // out.
    System_Collections_Generic_List_1_Object_Add(ElementsOf(array), reinterpret_cast<CorvanObject*>(node), nullptr);
}

// With three elements, indexes 0 to 2 are in range; 3 is not, so a write there appends. In an
// empty array no index is in range.
bool InRange(Game_ArrayNode* array, int32_t index) { return index >= 0 && index < CountOf(array); }
} // namespace

void Game_ArrayNode_ctor(Game_ArrayNode* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ArrayNode_ctor_Uses();
    Game_DocumentNode_ctor(Base(receiver), nullptr);
    receiver->m_Elements = corvan::vm::NewObject<List>(uses.System_Collections_Generic_List_1_Object);
    System_Collections_Generic_List_1_Object_ctor_0(receiver->m_Elements, nullptr);
}

ManagedStringHeader* Game_ArrayNode_ToString(Game_ArrayNode* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ArrayNode_ToString_Uses();
    return NewText(WriteText(Base(receiver), ClassesOf(uses), nullptr, uses.DocumentDepthException));
}

ManagedStringHeader* Game_ArrayNode_ToIndentedText(Game_ArrayNode* receiver, ManagedStringHeader* indent, const VmMethodRecord*)
{
    const auto uses = Game_ArrayNode_ToIndentedText_Uses();
    const std::u16string start(View(indent));
    // The pointer to the indent asks for the indented form; ToString passes null in its place.
    return NewText(WriteText(Base(receiver), ClassesOf(uses), &start, uses.DocumentDepthException));
}

// The key is ignored: an array only appends.
void Game_ArrayNode_AddMember(Game_ArrayNode* receiver, ManagedStringHeader*, Game_DocumentNode* node, const VmMethodRecord*)
{
    Add(receiver, node);
}

void Game_ArrayNode_SetMember(Game_ArrayNode* receiver, ManagedStringHeader*, Game_DocumentNode* node, const VmMethodRecord*)
{
    // Nothing is replaced: setting the same key twice leaves two elements.
    Add(receiver, node);
}

// A missing index gives a placeholder that appends when written, whatever the index was.
Game_DocumentNode* Game_ArrayNode_ItemAt(Game_ArrayNode* receiver, int32_t index, const VmMethodRecord*)
{
    if (InRange(receiver, index))
        return ElementAt(receiver, index);
    // The placeholder is not in the list, so Count stays the same until it is written. Reading
    // index 5 of two elements and then writing to the result puts the node at index 2.
    return Base(NewPending(Game_ArrayNode_ItemAt_Uses().PendingNode, Base(receiver), nullptr));
}

void Game_ArrayNode_SetItemAt(Game_ArrayNode* receiver, int32_t index, Game_DocumentNode* node, const VmMethodRecord*)
{
    if (!InRange(receiver, index))
    {
        // Add raises the version itself, hence the return before the raise below. Gaps are not
        // filled: index 7 on two elements lands at 2.
        Add(receiver, node);
        return;
    }
    // A replacement leaves the count unchanged, so the version is the only sign of it.
    receiver->m_Version += 1;
    System_Collections_Generic_List_1_Object_set_Item(ElementsOf(receiver), index, reinterpret_cast<CorvanObject*>(node), nullptr);
}

Game_DocumentNode* Game_ArrayNode_Member(Game_ArrayNode* receiver, ManagedStringHeader*, const VmMethodRecord*)
{
    // Even a filled array gives a new placeholder here, because its elements have no keys to look
    // up.
    return Base(NewPending(Game_ArrayNode_Member_Uses().PendingNode, Base(receiver), nullptr));
}

int32_t Game_ArrayNode_Count(Game_ArrayNode* receiver, const VmMethodRecord*)
{
    return CountOf(receiver);
}

Game_DocumentNode* Game_ArrayNode_RemoveAt(Game_ArrayNode* receiver, int32_t index, const VmMethodRecord*)
{
    // A failed removal leaves the version alone, so enumerations under way are not disturbed.
    if (!InRange(receiver, index))
        return nullptr;
    // Fetched before the removal, after which the index belongs to the next element.
    Game_DocumentNode* removed = ElementAt(receiver, index);
    receiver->m_Version += 1;
    System_Collections_Generic_List_1_Object_RemoveAt(ElementsOf(receiver), index, nullptr);
    return removed;
}

// The first element that is the very node given; the node given comes back either way.
Game_DocumentNode* Game_ArrayNode_RemoveNode(Game_ArrayNode* receiver, Game_DocumentNode* node, const VmMethodRecord*)
{
    const int32_t count = CountOf(receiver);
    for (int32_t i = 0; i < count; ++i)
        if (ElementAt(receiver, i) == node)
        {
            // The count was taken before the loop, so the loop has to end here. A node held twice
            // loses only its first place.
            Game_ArrayNode_RemoveAt(receiver, i, nullptr);
            break;
        }
    return node;
}

CorvanObject* Game_ArrayNode_Children(Game_ArrayNode* receiver, const VmMethodRecord*)
{
    auto* enumeration = corvan::vm::NewObject<Game_NodeEnumeration>(Game_ArrayNode_Children_Uses().NodeEnumeration);
    Game_NodeEnumeration_ctor(enumeration, Base(receiver), false, nullptr);
    return &enumeration->object;
}

CorvanObject* Game_ArrayNode_Entries(Game_ArrayNode* receiver, const VmMethodRecord*)
{
    auto* enumeration = corvan::vm::NewObject<Game_NodeEnumeration>(Game_ArrayNode_Entries_Uses().NodeEnumeration);
    // Built with the same arguments as in Children, so for an array both walk alike.
    Game_NodeEnumeration_ctor(enumeration, Base(receiver), false, nullptr);
    return &enumeration->object;
}
