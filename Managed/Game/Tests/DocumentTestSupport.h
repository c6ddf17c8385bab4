// What the document tests share: texts in and out of the runtime, nodes made and read as the game's code does,
// the byte form through a memory stream, enumerations walked through their interfaces, and a fixture that runs
// every case under the invariant culture (a case may switch to a comma-decimal one; the fixture switches back).
#pragma once

#include "Managed/Game/Tests/GameTestRuntime.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <cstring>
#include <string>
#include <vector>

namespace game_tests::documents
{
// The length goes over separately, so a zero byte inside the string survives; a plain literal
// still ends at its first zero when it becomes a std::string.
inline ManagedStringHeader* S(const std::string& utf8)
{
    return corvan::vm::NewStringFromUtf8Counted(utf8.data(), utf8.size());
}
// Counted as well, in UTF-16 units, so a case can hold a zero character in mid-text.
inline ManagedStringHeader* S16(const std::u16string& text)
{
    return corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size()));
}
inline std::string Utf8(const ManagedStringHeader* text) { return text == nullptr ? "<none>" : corvan::vm::StringToUtf8(text); }

// The cast is unchecked and the template takes any pointer type: pass only node types, whose
// layout begins with Game_DocumentNode.
template <typename Node>
Game_DocumentNode* N(Node* node)
{
    return reinterpret_cast<Game_DocumentNode*>(node);
}

// The result is null when the text holds no container, so check it before calling a helper that
// goes straight to a virtual method.
inline Game_DocumentNode* Parse(const std::string& text) { return Game_DocumentText_Parse(S(text), nullptr); }
// Null is caught here, but Indented and TextOf have no such check and need a real node.
inline std::string Compact(Game_DocumentNode* node) { return node == nullptr ? "<none>" : Utf8(System_Object_ToString_Virtual(node)); }
inline std::string Indented(Game_DocumentNode* node, const std::string& indent = "")
{
    return Utf8(Game_DocumentNode_ToIndentedText_Virtual(node, S(indent)));
}
inline std::string TextOf(Game_DocumentNode* node) { return Utf8(Game_DocumentNode_Text_Virtual(node)); }
// Reads the name of the runtime class, which tells a PendingNode from a ValueNode whatever the
// static type. Null gives "none", without the angle brackets used by the text helpers.
inline std::string KindOf(Game_DocumentNode* node) { return node == nullptr ? "none" : node->object.klass->name; }

inline Game_ObjectNode* NewObjectNode()
{
    // Allocation and construction are two steps here; the constructor has to run before the node
    // is used.
    auto* node = corvan::vm::NewObject<Game_ObjectNode>(ClassOf("Game", "Game", "ObjectNode"));
    Game_ObjectNode_ctor(node, nullptr);
    return node;
}
inline Game_ArrayNode* NewArrayNode()
{
    auto* node = corvan::vm::NewObject<Game_ArrayNode>(ClassOf("Game", "Game", "ArrayNode"));
    Game_ArrayNode_ctor(node, nullptr);
    return node;
}
inline Game_DocumentNode* Value(const std::string& text) { return N(Game_DocumentNode_FromText(S(text), nullptr)); }

inline Game_DocumentNode* Member(Game_DocumentNode* node, const std::string& key) { return Game_DocumentNode_Member_Virtual(node, S(key)); }
inline Game_DocumentNode* Item(Game_DocumentNode* node, int32_t index) { return Game_DocumentNode_ItemAt_Virtual(node, index); }
inline void Add(Game_DocumentNode* node, const std::string& key, Game_DocumentNode* child)
{
    Game_DocumentNode_AddMember_Virtual(node, S(key), child);
}
inline int32_t Count(Game_DocumentNode* node) { return Game_DocumentNode_Count_Virtual(node); }
// The cast is unchecked, so the node must really be an ObjectNode.
inline std::string KeyAt(Game_DocumentNode* object, int32_t i)
{
    return Utf8(Game_ObjectNode_KeyAt(reinterpret_cast<Game_ObjectNode*>(object), i, nullptr));
}

// The nodes an enumeration yields, walked through the non-generic interfaces.
inline std::vector<Game_DocumentNode*> Walk(CorvanObject* enumerable)
{
    // Each call asks for its own enumerator, so one enumerable can be walked repeatedly. An error
    // raised by a step leaves the function, and the nodes gathered so far are dropped.
    std::vector<Game_DocumentNode*> nodes;
    CorvanObject* enumerator = System_Collections_IEnumerable_GetEnumerator_Interface(enumerable);
    while (System_Collections_IEnumerator_MoveNext_Interface(enumerator))
        nodes.push_back(reinterpret_cast<Game_DocumentNode*>(System_Collections_IEnumerator_get_Current_Interface(enumerator)));
    return nodes;
}

using Bytes = std::vector<uint8_t>;

inline uint8_t* BytesOf(ManagedArrayHeader* array) { return reinterpret_cast<uint8_t*>(array) + kManagedArrayElementsOffset; }

inline ManagedArrayHeader* ManagedBytes(const Bytes& bytes)
{
    // The byte-array class, from an empty array the class library makes.
    VmClassRecord* byteArray = System_Convert_FromBase64String(S(""), nullptr)->object.klass;
    ManagedArrayHeader* array = corvan::vm::CodegenNewVector(byteArray, static_cast<int64_t>(bytes.size()));
    // An empty vector may hand out a null pointer, which memcpy must not be given even for a
    // length of zero.
    if (!bytes.empty())
        std::memcpy(BytesOf(array), bytes.data(), bytes.size());
    return array;
}

inline System_IO_MemoryStream* NewMemoryStream()
{
    auto* stream = corvan::vm::NewObject<System_IO_MemoryStream>(ClassOf("mscorlib", "System.IO", "MemoryStream"));
    System_IO_MemoryStream_ctor(stream, nullptr);
    return stream;
}

inline Bytes Save(Game_DocumentNode* node)
{
    System_IO_MemoryStream* stream = NewMemoryStream();
    Game_DocumentNode_SaveBinary(node, corvan::vm::AsBase<System_IO_Stream>(stream), nullptr);
    // ToArray copies everything written whatever the stream position, so no rewind is needed after
    // saving.
    ManagedArrayHeader* array = System_IO_MemoryStream_ToArray(stream, nullptr);
    return Bytes(BytesOf(array), BytesOf(array) + array->max_length);
}

inline Game_DocumentNode* Load(const Bytes& bytes)
{
    auto* stream = corvan::vm::NewObject<System_IO_MemoryStream>(ClassOf("mscorlib", "System.IO", "MemoryStream"));
    // A stream made over an array starts at position zero, so loading begins with the first byte.
    System_IO_MemoryStream_ctor_Bytes(stream, ManagedBytes(bytes), nullptr);
    return Game_DocumentNode_LoadBinary(corvan::vm::AsBase<System_IO_Stream>(stream), nullptr);
}

// Two upper-case digits per byte, high half first, with a space between bytes: the bytes 10 and
// 255 give "0A FF", and no bytes give an empty text.
inline std::string HexOf(const Bytes& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t b : bytes)
    {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

inline void UseCulture(const char* name)
{
    System_Globalization_CultureInfo_set_CurrentCulture(System_Globalization_CultureInfo_GetCultureInfo(S(name), nullptr), nullptr);
}

class DocumentTest : public GameTest
{
protected:
    void SetUp() override
    {
        // UseCulture makes a managed string, so it comes after the base set-up here and before the
        // base tear-down below. TearDown also runs when an ASSERT ends a case early, so a changed
        // culture does not leak into the next case.
        GameTest::SetUp();
        UseCulture("");
    }
    void TearDown() override
    {
        UseCulture("");
        GameTest::TearDown();
    }
};
} // namespace game_tests::documents
