// Bodies of Game.ObjectNode: members in an ordered map from key text to node, in the order they were added;
// replacing a key's node keeps its place, an empty key on AddMember gets a random 36-character identifier.
#include "Managed/Game/Documents/DocumentSupport.h"

#include "Managed/mscorlib/System/LibraryErrors.h"

using namespace game::documents;

namespace
{
using Map = System_Collections_Specialized_OrderedDictionary;

// The helpers below reach the map through here, so the receiver's null check sits in one place.
Map* MembersOf(Game_ObjectNode* object) { return corvan::vm::CodegenNullCheck(object)->m_Members; }

int32_t CountOf(Game_ObjectNode* object) { return System_Collections_Specialized_OrderedDictionary_get_Count(MembersOf(object), nullptr); }

// With three members 0 to 2 pass, while -1 and 3 do not. The methods that take a position answer a
// failed test with null or by doing nothing; they do not raise.
bool InRange(Game_ObjectNode* object, int32_t index) { return index >= 0 && index < CountOf(object); }

// Makes no range check of its own: ItemAt and RemoveAt test InRange first, and RemoveNode stays
// below the count.
Game_DocumentNode* NodeAt(Game_ObjectNode* object, int32_t index)
{
    return reinterpret_cast<Game_DocumentNode*>(System_Collections_Specialized_OrderedDictionary_ValueAt(MembersOf(object), index, nullptr));
}

void RequireKey(ManagedStringHeader* key)
{
    if (key == nullptr)
        corvan::classlib::RaiseArgumentNull("key");
}

// Setting through the key covers both cases: a new key goes to the end, a known one keeps its
// position. Putting 3 under a in {a: 1, b: 2} gives {a: 3, b: 2}.
void Put(Game_ObjectNode* object, ManagedStringHeader* key, Game_DocumentNode* node)
{
    System_Collections_Specialized_OrderedDictionary_set_Item(MembersOf(object), &key->object, reinterpret_cast<CorvanObject*>(node), nullptr);
}
} // namespace

void Game_ObjectNode_ctor(Game_ObjectNode* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ObjectNode_ctor_Uses();
    Game_DocumentNode_ctor(Base(receiver), nullptr);
    receiver->m_Members = corvan::vm::NewObject<Map>(uses.OrderedDictionary);
    System_Collections_Specialized_OrderedDictionary_ctor(receiver->m_Members, nullptr);
}

ManagedStringHeader* Game_ObjectNode_ToString(Game_ObjectNode* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ObjectNode_ToString_Uses();
    return NewText(WriteText(Base(receiver), ClassesOf(uses), nullptr, uses.DocumentDepthException));
}

// The given indentation is that of the closing bracket; members stand one tab deeper, and the
// opening bracket gets none. With one tab as indent, {a: 1} becomes the bracket, a line with two
// tabs and the member, then a line with one tab and the closing bracket.
ManagedStringHeader* Game_ObjectNode_ToIndentedText(Game_ObjectNode* receiver, ManagedStringHeader* indent, const VmMethodRecord*)
{
    const auto uses = Game_ObjectNode_ToIndentedText_Uses();
    // A local copy, because WriteText takes a pointer to a std::u16string, which has to live for
    // the whole call.
    const std::u16string start(View(indent));
    return NewText(WriteText(Base(receiver), ClassesOf(uses), &start, uses.DocumentDepthException));
}

// Adding under a key already present replaces its node and does not raise. Two calls without a key
// make two members, since each draws its own identifier.
void Game_ObjectNode_AddMember(Game_ObjectNode* receiver, ManagedStringHeader* key, Game_DocumentNode* node, const VmMethodRecord*)
{
    // Null has to be tested first, because the length is read from the key itself.
    if (key == nullptr || key->length == 0)
    {
        System_Guid id = System_Guid_NewGuid(nullptr);
        key = System_Guid_ToString(&id, nullptr);
    }
    Put(receiver, key, node);
}

// Unlike AddMember, the empty key is stored as it is.
void Game_ObjectNode_SetMember(Game_ObjectNode* receiver, ManagedStringHeader* key, Game_DocumentNode* node, const VmMethodRecord*)
{
    RequireKey(key);
    Put(receiver, key, node);
}

// Looking up a missing key changes nothing in the map. The placeholder remembers this object and
// the key, and the member appears only when something is written through it.
Game_DocumentNode* Game_ObjectNode_Member(Game_ObjectNode* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    RequireKey(key);
    Map* members = MembersOf(receiver);
    // Asking Contains rather than testing the node for null keeps two cases apart: a key stored
    // with a null node gives null, a missing key gives a placeholder.
    if (System_Collections_Specialized_OrderedDictionary_Contains(members, &key->object, nullptr))
        return reinterpret_cast<Game_DocumentNode*>(System_Collections_Specialized_OrderedDictionary_get_Item(members, &key->object, nullptr));
    return Base(NewPending(Game_ObjectNode_Member_Uses().PendingNode, Base(receiver), key));
}

// A position, not a key: outside the members it gives none (no placeholder).
Game_DocumentNode* Game_ObjectNode_ItemAt(Game_ObjectNode* receiver, int32_t index, const VmMethodRecord*)
{
    return InRange(receiver, index) ? NodeAt(receiver, index) : nullptr;
}

// Replaces the node only; the key at that position stays. A position equal to the count does not
// append, it is ignored.
void Game_ObjectNode_SetItemAt(Game_ObjectNode* receiver, int32_t index, Game_DocumentNode* node, const VmMethodRecord*)
{
    if (InRange(receiver, index))
        System_Collections_Specialized_OrderedDictionary_SetValueAt(MembersOf(receiver), index, reinterpret_cast<CorvanObject*>(node), nullptr);
}

int32_t Game_ObjectNode_Count(Game_ObjectNode* receiver, const VmMethodRecord*)
{
    return CountOf(receiver);
}

// Null comes back both for a missing key and for a key that held a null node. No placeholder is
// made here, unlike in Member.
Game_DocumentNode* Game_ObjectNode_RemoveMember(Game_ObjectNode* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    RequireKey(key);
    Map* members = MembersOf(receiver);
    if (!System_Collections_Specialized_OrderedDictionary_Contains(members, &key->object, nullptr))
        return nullptr;
    // The node has to be read before the removal, as the key finds nothing afterwards.
    auto* node = reinterpret_cast<Game_DocumentNode*>(System_Collections_Specialized_OrderedDictionary_get_Item(members, &key->object, nullptr));
    System_Collections_Specialized_OrderedDictionary_Remove(members, &key->object, nullptr);
    return node;
}

Game_DocumentNode* Game_ObjectNode_RemoveAt(Game_ObjectNode* receiver, int32_t index, const VmMethodRecord*)
{
    if (!InRange(receiver, index))
        return nullptr;
    // Taken before the removal, which moves later members down: removing position 1 of a, b, c
    // returns b's node, and position 1 then holds c.
    Game_DocumentNode* node = NodeAt(receiver, index);
    System_Collections_Specialized_OrderedDictionary_RemoveAt(MembersOf(receiver), index, nullptr);
    return node;
}

// The first member whose node SameNode matches (so none removes the first member holding none or a placeholder).
Game_DocumentNode* Game_ObjectNode_RemoveNode(Game_ObjectNode* receiver, Game_DocumentNode* node, const VmMethodRecord*)
{
    const auto uses = Game_ObjectNode_RemoveNode_Uses();
    // Reading the count once is enough, because the loop returns straight after its only removal
    // and never goes on with shifted positions.
    const int32_t count = CountOf(receiver);
    for (int32_t i = 0; i < count; ++i)
    {
        Game_DocumentNode* held = NodeAt(receiver, i);
        // Nodes are compared by identity, so another value node with the same text does not match.
        // Placeholders count only when the argument is null: for null and {a: 1, b: null}, a is
        // passed over and b is removed.
        const bool same = (node == nullptr && IsPending(held, uses.PendingNode)) || held == node;
        if (same)
        {
            System_Collections_Specialized_OrderedDictionary_RemoveAt(MembersOf(receiver), i, nullptr);
            return node;
        }
    }
    return nullptr;
}

// Covers the direct members only, since descend is false. Nothing is read yet; each GetEnumerator
// on the result starts from the members present at that time.
CorvanObject* Game_ObjectNode_Children(Game_ObjectNode* receiver, const VmMethodRecord*)
{
    auto* enumeration = corvan::vm::NewObject<Game_NodeEnumeration>(Game_ObjectNode_Children_Uses().NodeEnumeration);
    Game_NodeEnumeration_ctor(enumeration, Base(receiver), false, nullptr);
    return &enumeration->object;
}

// Uses the same positions as ItemAt, so the writer can pair key and node by one index. It must
// stay below the count, since a null key makes the escaping raise.
ManagedStringHeader* Game_ObjectNode_KeyAt(Game_ObjectNode* receiver, int32_t index, const VmMethodRecord*)
{
    if (!InRange(receiver, index))
        return nullptr;
    return reinterpret_cast<ManagedStringHeader*>(System_Collections_Specialized_OrderedDictionary_KeyAt(MembersOf(receiver), index, nullptr));
}
