// Bodies of Game.PendingNode: the placeholder for a missing element or member. Reads make further placeholders;
// the first write attaches the new node (or a new container holding it) to the parent, which may itself be a
// placeholder, so a chain of missing lookups is built from the inside out. A second write raises.
#include "Managed/Game/Documents/DocumentSupport.h"

using namespace game::documents;

void Game_PendingNode_ctor_Parent(Game_PendingNode* receiver, Game_DocumentNode* parent, const VmMethodRecord*)
{
    // A null key marks a placeholder for an array element; Attach then appends to the parent
    // instead of adding a member.
    Game_PendingNode_ctor_ParentKey(receiver, parent, nullptr, nullptr);
}

void Game_PendingNode_ctor_ParentKey(Game_PendingNode* receiver, Game_DocumentNode* parent, ManagedStringHeader* key,
                                     const VmMethodRecord*)
{
    Game_DocumentNode_ctor(Base(receiver), nullptr);
    receiver->m_Parent = parent;
    receiver->m_Key = key;
}

// Equal to none, otherwise only to itself.
bool Game_PendingNode_Equals(Game_PendingNode* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    return obj == nullptr || obj == &receiver->object;
}

// Hands the node to the parent. If that is a placeholder too, its AddMember or Append builds a
// container and attaches that in turn. Writing 5 through the missing b of the missing a on object
// r makes the value, wraps it as {b: 5}, and adds that to r under a.
void Game_PendingNode_Attach(Game_PendingNode* receiver, Game_DocumentNode* node, const VmMethodRecord*)
{
    Game_DocumentNode* parent = corvan::vm::CodegenNullCheck(receiver)->m_Parent;
    // A null parent is the mark of a placeholder already used. Writing through a child of a used
    // placeholder ends here as well, because the child's write reaches this one through its
    // parent.
    if (parent == nullptr)
        RaiseDocumentError<Game_DocumentException>(Game_PendingNode_Attach_Uses().DocumentException,
                                                   "A pending document node was written twice; it has no parent any more.");
    if (receiver->m_Key != nullptr)
        Game_DocumentNode_AddMember_Virtual(parent, receiver->m_Key, node);
    else
        Game_DocumentNode_Append_Virtual(parent, node);
    // Cleared only after the parent has taken the node, so if that call raises, this placeholder
    // still has its parent.
    receiver->m_Parent = nullptr;
}

// A missing element reads as empty text, and unlike the number and boolean reads this attaches
// nothing.
ManagedStringHeader* Game_PendingNode_ToString(Game_PendingNode*, const VmMethodRecord*)
{
    return corvan::vm::NewStringFromUtf16(u"", 0);
}

ManagedStringHeader* Game_PendingNode_ToIndentedText(Game_PendingNode*, ManagedStringHeader*, const VmMethodRecord*)
{
    return corvan::vm::NewStringFromUtf16(u"", 0);
}

// The index is not kept. The new placeholder has this one as parent and no key, so a write through
// it becomes the first element of a new array, whichever index was asked for.
Game_DocumentNode* Game_PendingNode_ItemAt(Game_PendingNode* receiver, int32_t, const VmMethodRecord*)
{
    return Base(NewPending(Game_PendingNode_ItemAt_Uses().PendingNode, Base(receiver), nullptr));
}

// Keeps the key for the later write and leaves this placeholder unattached, so a chain of lookups
// alone never alters the document.
Game_DocumentNode* Game_PendingNode_Member(Game_PendingNode* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    return Base(NewPending(Game_PendingNode_Member_Uses().PendingNode, Base(receiver), key));
}

// Writing by position decides that the missing node is an array. The index is ignored: writing at
// 7 gives an array of one element, not seven gaps and an element.
void Game_PendingNode_SetItemAt(Game_PendingNode* receiver, int32_t, Game_DocumentNode* node, const VmMethodRecord*)
{
    Game_ArrayNode* array = NewArray(Game_PendingNode_SetItemAt_Uses().ArrayNode);
    Game_DocumentNode_Append_Virtual(array, node);
    // The array is filled before it is attached, so the parent receives it complete with its
    // element.
    Game_PendingNode_Attach(receiver, Base(array), nullptr);
}

void Game_PendingNode_Append(Game_PendingNode* receiver, Game_DocumentNode* node, const VmMethodRecord*)
{
    Game_PendingNode_SetItemAt(receiver, 0, node, nullptr);
}

// Writing by key decides that the missing node is an object. The member goes in through the new
// object's AddMember, so an empty or null key gets a random identifier here, whereas SetMember on
// an existing object stores the empty key and raises on null.
void Game_PendingNode_SetMember(Game_PendingNode* receiver, ManagedStringHeader* key, Game_DocumentNode* node, const VmMethodRecord*)
{
    Game_ObjectNode* object = NewObjectNode(Game_PendingNode_SetMember_Uses().ObjectNode);
    Game_DocumentNode_AddMember_Virtual(object, key, node);
    Game_PendingNode_Attach(receiver, Base(object), nullptr);
}

void Game_PendingNode_AddMember(Game_PendingNode* receiver, ManagedStringHeader* key, Game_DocumentNode* node, const VmMethodRecord*)
{
    Game_PendingNode_SetMember(receiver, key, node, nullptr);
}

namespace
{
// Attaches a new value made by the constructor from `number`, and gives the number back.
template <typename Constructor, typename Number>
Number AttachValue(Game_PendingNode* receiver, VmClassRecord* valueClass, Constructor construct, Number number)
{
    auto* value = corvan::vm::NewObject<Game_ValueNode>(valueClass);
    // The value gets its text before Attach makes it reachable from the document.
    construct(value, number, nullptr);
    Game_PendingNode_Attach(receiver, Base(value), nullptr);
    return number;
}
} // namespace

// Reading a number or a boolean through a placeholder stores the default it answers.
int32_t Game_PendingNode_IntValue(Game_PendingNode* receiver, const VmMethodRecord*)
{
    return AttachValue(receiver, Game_PendingNode_IntValue_Uses().ValueNode, Game_ValueNode_ctor_Int32, int32_t(0));
}

void Game_PendingNode_SetIntValue(Game_PendingNode* receiver, int32_t v, const VmMethodRecord*)
{
    AttachValue(receiver, Game_PendingNode_SetIntValue_Uses().ValueNode, Game_ValueNode_ctor_Int32, v);
}

float Game_PendingNode_FloatValue(Game_PendingNode* receiver, const VmMethodRecord*)
{
    return AttachValue(receiver, Game_PendingNode_FloatValue_Uses().ValueNode, Game_ValueNode_ctor_Single, float(0.0f));
}

void Game_PendingNode_SetFloatValue(Game_PendingNode* receiver, float v, const VmMethodRecord*)
{
    AttachValue(receiver, Game_PendingNode_SetFloatValue_Uses().ValueNode, Game_ValueNode_ctor_Single, v);
}

double Game_PendingNode_DoubleValue(Game_PendingNode* receiver, const VmMethodRecord*)
{
    return AttachValue(receiver, Game_PendingNode_DoubleValue_Uses().ValueNode, Game_ValueNode_ctor_Double, double(0.0));
}

void Game_PendingNode_SetDoubleValue(Game_PendingNode* receiver, double v, const VmMethodRecord*)
{
    AttachValue(receiver, Game_PendingNode_SetDoubleValue_Uses().ValueNode, Game_ValueNode_ctor_Double, v);
}

bool Game_PendingNode_BoolValue(Game_PendingNode* receiver, const VmMethodRecord*)
{
    return AttachValue(receiver, Game_PendingNode_BoolValue_Uses().ValueNode, Game_ValueNode_ctor_Boolean, bool(false));
}

void Game_PendingNode_SetBoolValue(Game_PendingNode* receiver, bool v, const VmMethodRecord*)
{
    AttachValue(receiver, Game_PendingNode_SetBoolValue_Uses().ValueNode, Game_ValueNode_ctor_Boolean, v);
}

// Asking for the container counts as the write: an empty array is attached, and the same array is
// returned so that the caller can fill it in place. A second call on this placeholder raises.
Game_ArrayNode* Game_PendingNode_GetArrayNode(Game_PendingNode* receiver, const VmMethodRecord*)
{
    Game_ArrayNode* array = NewArray(Game_PendingNode_GetArrayNode_Uses().ArrayNode);
    Game_PendingNode_Attach(receiver, Base(array), nullptr);
    return array;
}

// As GetArrayNode, but the missing node becomes an empty object. Whichever of the two is asked
// first settles the kind, as the other then finds no parent.
Game_ObjectNode* Game_PendingNode_GetObjectNode(Game_PendingNode* receiver, const VmMethodRecord*)
{
    Game_ObjectNode* object = NewObjectNode(Game_PendingNode_GetObjectNode_Uses().ObjectNode);
    Game_PendingNode_Attach(receiver, Base(object), nullptr);
    return object;
}
