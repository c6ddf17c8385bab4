// What the document bodies share: the four node classes a body tells nodes apart by, making nodes as the managed
// constructors do, texts as UTF-16 buffers, and raising the library's errors.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>
#include <string_view>

namespace game::documents
{
// The nesting the readers accept and the writers and enumerations walk; deeper trees raise DocumentDepthException.
constexpr int32_t kMaxDepth = 256;

// The node classes, from the calling body's own usage list.
struct NodeClasses
{
    // All four fields have the same type, so the compiler would not notice a swap. Their order
    // must match the braces in ClassesOf.
    VmClassRecord* array;
    VmClassRecord* object;
    VmClassRecord* value;
    VmClassRecord* pending;
};

template <typename Uses>
NodeClasses ClassesOf(const Uses& uses)
{
    // Works for any usage list that has these four names; a body whose list lacks one of them does
    // not compile.
    return NodeClasses{uses.ArrayNode, uses.ObjectNode, uses.ValueNode, uses.PendingNode};
}

inline Game_ArrayNode* AsArray(Game_DocumentNode* node, const NodeClasses& classes)
{
    // Gives null when the node is of another kind. Unlike IsPending, this does not test the node
    // itself; SetCurrent in the reader does so before calling.
    return reinterpret_cast<Game_ArrayNode*>(corvan::vm::IsInstByDepth(&node->object, classes.array));
}
inline Game_ObjectNode* AsObject(Game_DocumentNode* node, const NodeClasses& classes)
{
    return reinterpret_cast<Game_ObjectNode*>(corvan::vm::IsInstByDepth(&node->object, classes.object));
}
inline Game_ValueNode* AsValue(Game_DocumentNode* node, const NodeClasses& classes)
{
    return reinterpret_cast<Game_ValueNode*>(corvan::vm::IsInstByDepth(&node->object, classes.value));
}
inline bool IsPending(const Game_DocumentNode* node, VmClassRecord* pendingClass)
{
    // A null node is not a placeholder, which lets SameNode pass its left side unchecked. The
    // const_cast is there because the type test takes a non-const object.
    return node != nullptr && corvan::vm::IsInstByDepth(const_cast<CorvanObject*>(&node->object), pendingClass) != nullptr;
}

inline Game_ArrayNode* NewArray(VmClassRecord* arrayClass)
{
    // Allocation and construction are separate steps, and the constructor has to run before the
    // node is handed out. The other makers below follow the same order.
    auto* node = corvan::vm::NewObject<Game_ArrayNode>(arrayClass);
    Game_ArrayNode_ctor(node, nullptr);
    return node;
}
inline Game_ObjectNode* NewObjectNode(VmClassRecord* objectClass)
{
    auto* node = corvan::vm::NewObject<Game_ObjectNode>(objectClass);
    Game_ObjectNode_ctor(node, nullptr);
    return node;
}
inline Game_ValueNode* NewValue(VmClassRecord* valueClass, ManagedStringHeader* text)
{
    auto* node = corvan::vm::NewObject<Game_ValueNode>(valueClass);
    Game_ValueNode_ctor_String(node, text, nullptr);
    return node;
}
inline Game_PendingNode* NewPending(VmClassRecord* pendingClass, Game_DocumentNode* parent, ManagedStringHeader* key)
{
    auto* node = corvan::vm::NewObject<Game_PendingNode>(pendingClass);
    Game_PendingNode_ctor_ParentKey(node, parent, key, nullptr);
    return node;
}

template <typename Node>
Game_DocumentNode* Base(Node* node)
{
    // Gives the different node types one common pointer type, which the reader needs where a
    // single expression makes either an object or an array.
    return corvan::vm::AsBase<Game_DocumentNode>(node);
}

// White space as the class library's Trim sees it.
inline bool IsSpace(char16_t c)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    // U+200B lies just past the U+2000 to U+200A range and counts as text.
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u00a0' || c == u'\u0085' || (c >= u'\u2000' && c <= u'\u200a') ||
           c == u'\u2028' || c == u'\u2029' || c == u'\u202f' || c == u'\u205f' || c == u'\u3000' || c == u'\u1680';
}

inline std::u16string_view Trimmed(std::u16string_view text)
{
    // Only the view's bounds move; no units are copied. The empty test guards front() and back(),
    // and text that is all white space ends as an empty view.
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

inline std::u16string_view View(const ManagedStringHeader* text)
{
    // Borrows the string's own buffer, so the view must not outlive it. Null and empty look alike
    // afterwards; IntValue and Parse, which treat them differently, test the pointer first.
    return text == nullptr ? std::u16string_view() : std::u16string_view(text->chars, static_cast<size_t>(text->length));
}
inline ManagedStringHeader* NewText(std::u16string_view text)
{
    // The length is passed along, so a view cut from the middle of a buffer needs no terminator.
    return corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size()));
}

template <typename Exception>
[[noreturn]] void RaiseDocumentError(VmClassRecord* exceptionClass, const std::string& message)
{
    // The class record must match the Exception type argument, since one gives the runtime class
    // and the other the layout. The DocumentException constructor serves both errors, because the
    // depth error's own constructor only forwards to it.
    auto* exception = corvan::vm::NewObject<Exception>(exceptionClass);
    Game_DocumentException_ctor_Message(reinterpret_cast<Game_DocumentException*>(exception),
                                        corvan::vm::NewStringFromUtf8(message.c_str()), nullptr);
    corvan::vm::RaiseManagedException(&exception->object);
}

[[noreturn]] inline void RaiseTooDeep(VmClassRecord* depthClass)
{
    RaiseDocumentError<Game_DocumentDepthException>(
        depthClass, "The document nests deeper than " + std::to_string(kMaxDepth) + " levels.");
}

// The text writers (DocumentTextWriter.cpp): the compact form, or the indented one when `indent` is given.
std::u16string WriteText(Game_DocumentNode* node, const NodeClasses& classes, const std::u16string* indent,
                         VmClassRecord* depthClass);
} // namespace game::documents
