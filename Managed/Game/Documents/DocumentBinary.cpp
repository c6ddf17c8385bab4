// The document tree's byte form: one tag byte per node, little-endian counts and numbers, texts as UTF-8 behind a
// 7-bit length (a surrogate without its partner in its own three-byte form, so that it reads back as itself). Each
// value is written in the narrowest typed form whose formatted text gives back its text exactly.
// Placeholders (and none) in a container are left out of its count as well as its content, so the count always
// matches what follows. Reading bounds the nesting and checks every count against the bytes left before reading on.
#include "Managed/Game/Documents/DocumentSupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Managed/mscorlib/System.IO/StreamSupport.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstring>

using namespace game::documents;

namespace
{
bool Skipped(Game_DocumentNode* node, const NodeClasses& classes) { return node == nullptr || IsPending(node, classes.pending); }

bool SameText(ManagedStringHeader* a, ManagedStringHeader* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return View(a) == View(b);
}

// A text as UTF-8 behind its byte count, as the class library's writer writes it, except for a surrogate without its
// partner: that one keeps its own three bytes instead of becoming the replacement character, and since no UTF-8 holds
// such bytes, no text written before reads any differently.
void WriteText(System_IO_BinaryWriter* writer, ManagedStringHeader* text, VmClassRecord* byteArrayClass)
{
    if (text == nullptr)
        corvan::classlib::RaiseArgumentNull("value");
    const std::string bytes = corvan::vm::StringToUtf8(text);
    System_IO_BinaryWriter_Write7BitEncodedInt(writer, static_cast<int32_t>(bytes.size()), nullptr);
    if (bytes.empty())
        return;
    ManagedArrayHeader* array = corvan::vm::CodegenNewVector(byteArrayClass, static_cast<int64_t>(bytes.size()));
    std::memcpy(corvan::classlib::io::BytesOf(array), bytes.data(), bytes.size());
    System_IO_BinaryWriter_Write_Bytes(writer, array, nullptr);
}

void WriteValue(Game_ValueNode* value, System_IO_BinaryWriter* writer, VmClassRecord* valueClass, VmClassRecord* byteArrayClass)
{
    Game_DocumentNode* node = Base(value);
    ManagedStringHeader* text = value->m_Text;
    Game_ValueNode* scratch = NewValue(valueClass, corvan::vm::NewStringFromUtf16(u"", 0));
    Game_DocumentNode* probe = Base(scratch);
    // The first typed form whose formatted text is exactly the value's text wins.
    auto tryForm = [&](auto read, auto format, auto write, Game_NodeTag tag) {
        const auto number = read(node, nullptr);
        format(probe, number, nullptr);
        if (!SameText(scratch->m_Text, text))
            return false;
        System_IO_BinaryWriter_Write_Byte(writer, tag, nullptr);
        write(writer, number, nullptr);
        return true;
    };
    if (tryForm(Game_DocumentNode_IntValue, Game_DocumentNode_SetIntValue, System_IO_BinaryWriter_Write_Int32, Game_NodeTag_Integer) ||
        tryForm(Game_DocumentNode_FloatValue, Game_DocumentNode_SetFloatValue, System_IO_BinaryWriter_Write_Single, Game_NodeTag_Float) ||
        tryForm(Game_DocumentNode_DoubleValue, Game_DocumentNode_SetDoubleValue, System_IO_BinaryWriter_Write_Double, Game_NodeTag_Double) ||
        tryForm(Game_DocumentNode_BoolValue, Game_DocumentNode_SetBoolValue, System_IO_BinaryWriter_Write_Boolean, Game_NodeTag_Boolean))
        return;
    System_IO_BinaryWriter_Write_Byte(writer, Game_NodeTag_Text, nullptr);
    WriteText(writer, text, byteArrayClass);
}

void WriteNode(Game_DocumentNode* node, System_IO_BinaryWriter* writer, const NodeClasses& classes, VmClassRecord* depthClass,
               VmClassRecord* byteArrayClass, int32_t depth)
{
    if (Skipped(node, classes))
        return;
    if (Game_ValueNode* value = AsValue(node, classes))
    {
        WriteValue(value, writer, classes.value, byteArrayClass);
        return;
    }
    Game_ArrayNode* array = AsArray(node, classes);
    Game_ObjectNode* object = array == nullptr ? AsObject(node, classes) : nullptr;
    if (array == nullptr && object == nullptr)
    {
        Game_DocumentNode_WriteBinary_Virtual(node, writer);
        return;
    }
    if (depth >= kMaxDepth)
        RaiseTooDeep(depthClass);
    const int32_t count = array != nullptr ? Game_ArrayNode_Count(array, nullptr) : Game_ObjectNode_Count(object, nullptr);
    auto childAt = [&](int32_t i) {
        return array != nullptr ? Game_ArrayNode_ItemAt(array, i, nullptr) : Game_ObjectNode_ItemAt(object, i, nullptr);
    };
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i)
        written += Skipped(childAt(i), classes) ? 0 : 1;
    System_IO_BinaryWriter_Write_Byte(writer, array != nullptr ? Game_NodeTag_Array : Game_NodeTag_Object, nullptr);
    System_IO_BinaryWriter_Write_Int32(writer, written, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        Game_DocumentNode* child = childAt(i);
        if (Skipped(child, classes))
            continue;
        if (object != nullptr)
            WriteText(writer, Game_ObjectNode_KeyAt(object, i, nullptr), byteArrayClass);
        WriteNode(child, writer, classes, depthClass, byteArrayClass, depth + 1);
    }
}
} // namespace

void Game_ArrayNode_WriteBinary(Game_ArrayNode* receiver, System_IO_BinaryWriter* writer, const VmMethodRecord*)
{
    const auto uses = Game_ArrayNode_WriteBinary_Uses();
    WriteNode(Base(receiver), writer, ClassesOf(uses), uses.DocumentDepthException, uses.System_Byte_Array, 0);
}

void Game_ObjectNode_WriteBinary(Game_ObjectNode* receiver, System_IO_BinaryWriter* writer, const VmMethodRecord*)
{
    const auto uses = Game_ObjectNode_WriteBinary_Uses();
    WriteNode(Base(receiver), writer, ClassesOf(uses), uses.DocumentDepthException, uses.System_Byte_Array, 0);
}

void Game_ValueNode_WriteBinary(Game_ValueNode* receiver, System_IO_BinaryWriter* writer, const VmMethodRecord*)
{
    const auto uses = Game_ValueNode_WriteBinary_Uses();
    WriteValue(corvan::vm::CodegenNullCheck(receiver), writer, uses.ValueNode, uses.System_Byte_Array);
}

// --- Reading --------------------------------------------------------------------------------------------------------

namespace
{
// A text as WriteText writes it: the count and its checks are the class library reader's, and a surrogate's own three
// bytes read back as that surrogate (other bytes that are no UTF-8 give the replacement character, as there).
ManagedStringHeader* ReadText(System_IO_BinaryReader* reader, VmClassRecord* ioClass, VmClassRecord* endOfStreamClass)
{
    const int32_t length = System_IO_BinaryReader_Read7BitEncodedInt(reader, nullptr);
    if (length < 0)
        corvan::classlib::io::RaiseIO(ioClass, "A document text claims a negative length of " + std::to_string(length) + " bytes.");
    // The reader makes room for no more than the stream has left.
    ManagedArrayHeader* bytes = System_IO_BinaryReader_ReadBytes(reader, length, nullptr);
    if (bytes->max_length != static_cast<uint32_t>(length))
        corvan::classlib::io::RaiseEndOfStream(endOfStreamClass);
    const std::u16string text = corvan::classlib::io::FromUtf8(corvan::classlib::io::BytesOf(bytes), static_cast<size_t>(length),
                                                               corvan::classlib::io::Utf8Surrogates::Keep);
    return corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size()));
}

// A value whose text is the read number or boolean formatted by its setter.
template <typename Setter, typename Number>
Game_DocumentNode* Typed(VmClassRecord* valueClass, Setter set, Number number)
{
    Game_ValueNode* value = NewValue(valueClass, nullptr);
    set(Base(value), number, nullptr);
    return Base(value);
}
} // namespace

Game_DocumentNode* Game_DocumentNode_ReadBinary(System_IO_BinaryReader* reader, const VmMethodRecord*)
{
    return Game_DocumentNode_ReadBinaryAt(reader, 0, nullptr);
}

Game_DocumentNode* Game_DocumentNode_ReadBinaryAt(System_IO_BinaryReader* reader, int32_t depth, const VmMethodRecord*)
{
    const auto uses = Game_DocumentNode_ReadBinaryAt_Uses();
    if (reader == nullptr)
        corvan::classlib::RaiseArgumentNull("reader");
    const uint8_t tag = System_IO_BinaryReader_ReadByte(reader, nullptr);
    // Every element takes at least its tag byte, every member a key length byte besides: a count beyond what is
    // left cannot be met and is refused before anything is read for it.
    auto readCount = [&](int64_t bytesPerEntry) {
        const int32_t count = System_IO_BinaryReader_ReadInt32(reader, nullptr);
        const int64_t left = System_IO_BinaryReader_get_Remaining(reader, nullptr);
        if (count > 0 && static_cast<int64_t>(count) * bytesPerEntry > left)
            RaiseDocumentError<Game_DocumentException>(uses.DocumentException, "A document container claims " + std::to_string(count) +
                                                       " entries but only " + std::to_string(left) + " bytes are left.");
        return count;
    };
    switch (tag)
    {
    case Game_NodeTag_Array:
    case Game_NodeTag_Object:
    {
        if (depth >= kMaxDepth)
            RaiseTooDeep(uses.DocumentDepthException);
        const bool isArray = tag == Game_NodeTag_Array;
        const int32_t count = readCount(isArray ? 1 : 2);
        if (isArray)
        {
            Game_ArrayNode* array = NewArray(uses.ArrayNode);
            for (int32_t i = 0; i < count; ++i)
                Game_ArrayNode_AddMember(array, nullptr, Game_DocumentNode_ReadBinaryAt(reader, depth + 1, nullptr), nullptr);
            return Base(array);
        }
        Game_ObjectNode* object = NewObjectNode(uses.ObjectNode);
        for (int32_t i = 0; i < count; ++i)
        {
            ManagedStringHeader* key = ReadText(reader, uses.IOException, uses.EndOfStreamException);
            Game_DocumentNode* node = Game_DocumentNode_ReadBinaryAt(reader, depth + 1, nullptr);
            Game_ObjectNode_AddMember(object, key, node, nullptr);
        }
        return Base(object);
    }
    case Game_NodeTag_Text: return Base(NewValue(uses.ValueNode, ReadText(reader, uses.IOException, uses.EndOfStreamException)));
    case Game_NodeTag_Integer: return Typed(uses.ValueNode, Game_DocumentNode_SetIntValue, System_IO_BinaryReader_ReadInt32(reader, nullptr));
    case Game_NodeTag_Double: return Typed(uses.ValueNode, Game_DocumentNode_SetDoubleValue, System_IO_BinaryReader_ReadDouble(reader, nullptr));
    case Game_NodeTag_Boolean:
        return Typed(uses.ValueNode, Game_DocumentNode_SetBoolValue, System_IO_BinaryReader_ReadByte(reader, nullptr) != 0);
    case Game_NodeTag_Float: return Typed(uses.ValueNode, Game_DocumentNode_SetFloatValue, System_IO_BinaryReader_ReadSingle(reader, nullptr));
    default:
        RaiseDocumentError<Game_DocumentException>(uses.DocumentException, "Unknown document node tag " + std::to_string(tag));
    }
}

// --- Streams, files and Base64 --------------------------------------------------------------------------------------

// The stream stays open and unflushed: it is the caller's.
void Game_DocumentNode_SaveBinary(Game_DocumentNode* receiver, System_IO_Stream* stream, const VmMethodRecord*)
{
    auto* writer = corvan::vm::NewObject<System_IO_BinaryWriter>(Game_DocumentNode_SaveBinary_Uses().BinaryWriter);
    System_IO_BinaryWriter_ctor(writer, stream, nullptr);
    Game_DocumentNode_WriteBinary_Virtual(corvan::vm::CodegenNullCheck(receiver), writer);
}

// Written to a temporary file beside the target and renamed over it once complete, so the target holds the old tree
// or the new one, never a mixture (a shorter tree leaves no stale tail) and never half a tree.
void Game_DocumentNode_SaveBinaryFile(Game_DocumentNode* receiver, ManagedStringHeader* path, const VmMethodRecord*)
{
    if (path == nullptr)
        corvan::classlib::RaiseArgumentNull("path");
    const auto uses = Game_DocumentNode_SaveBinaryFile_Uses();
    const std::u16string_view target = View(path);
    const size_t slash = target.rfind(u'/');
    if (slash != std::u16string_view::npos && slash > 0)
        System_IO_Directory_CreateDirectory(NewText(target.substr(0, slash)), nullptr);
    ManagedStringHeader* temporary = NewText(std::u16string(target) + u".saving");
    auto* file = corvan::vm::NewObject<System_IO_FileStream>(uses.FileStream);
    System_IO_FileStream_ctor(file, temporary, System_IO_FileMode_Create, System_IO_FileAccess_Write, System_IO_FileShare_None, nullptr);
    corvan::vm::TryCatch(
        [&] {
            corvan::vm::TryFinally([&] { Game_DocumentNode_SaveBinary(receiver, corvan::vm::AsBase<System_IO_Stream>(file), nullptr); },
                                   [&] { System_IO_Stream_Dispose(corvan::vm::AsBase<System_IO_Stream>(file), nullptr); });
        },
        uses.Exception,
        [&](CorvanObject* caught) {
            System_IO_File_Delete(temporary, nullptr);
            corvan::vm::Rethrow(caught);
        });
    System_IO_File_Move(temporary, path, true, nullptr);
}

ManagedStringHeader* Game_DocumentNode_SaveBinaryBase64(Game_DocumentNode* receiver, const VmMethodRecord*)
{
    const auto uses = Game_DocumentNode_SaveBinaryBase64_Uses();
    auto* memory = corvan::vm::NewObject<System_IO_MemoryStream>(uses.MemoryStream);
    System_IO_MemoryStream_ctor(memory, nullptr);
    ManagedStringHeader* text = nullptr;
    corvan::vm::TryFinally(
        [&] {
            Game_DocumentNode_SaveBinary(receiver, corvan::vm::AsBase<System_IO_Stream>(memory), nullptr);
            text = System_Convert_ToBase64String(System_IO_MemoryStream_ToArray(memory, nullptr), nullptr);
        },
        [&] { System_IO_Stream_Dispose(corvan::vm::AsBase<System_IO_Stream>(memory), nullptr); });
    return text;
}

// The reader closes the stream, also when reading fails.
Game_DocumentNode* Game_DocumentNode_LoadBinary(System_IO_Stream* stream, const VmMethodRecord*)
{
    const auto uses = Game_DocumentNode_LoadBinary_Uses();
    auto* reader = corvan::vm::NewObject<System_IO_BinaryReader>(uses.BinaryReader);
    System_IO_BinaryReader_ctor(reader, stream, nullptr);
    Game_DocumentNode* node = nullptr;
    corvan::vm::TryFinally([&] { node = Game_DocumentNode_ReadBinary(reader, nullptr); },
                           [&] { System_IO_BinaryReader_Dispose(reader, nullptr); });
    return node;
}

Game_DocumentNode* Game_DocumentNode_LoadBinaryFile(ManagedStringHeader* path, const VmMethodRecord*)
{
    const auto uses = Game_DocumentNode_LoadBinaryFile_Uses();
    auto* file = corvan::vm::NewObject<System_IO_FileStream>(uses.FileStream);
    System_IO_FileStream_ctor(file, path, System_IO_FileMode_Open, System_IO_FileAccess_Read, System_IO_FileShare_Read, nullptr);
    return Game_DocumentNode_LoadBinary(corvan::vm::AsBase<System_IO_Stream>(file), nullptr);
}

Game_DocumentNode* Game_DocumentNode_LoadBinaryBase64(ManagedStringHeader* text, const VmMethodRecord*)
{
    const auto uses = Game_DocumentNode_LoadBinaryBase64_Uses();
    ManagedArrayHeader* bytes = System_Convert_FromBase64String(text, nullptr);
    auto* memory = corvan::vm::NewObject<System_IO_MemoryStream>(uses.MemoryStream);
    System_IO_MemoryStream_ctor_Bytes(memory, bytes, nullptr);
    return Game_DocumentNode_LoadBinary(corvan::vm::AsBase<System_IO_Stream>(memory), nullptr);
}

// --- The compressed form: declared, not supported -------------------------------------------------------------------

namespace
{
[[noreturn]] void RaiseNoCompression(VmClassRecord*)
{
    corvan::classlib::RaiseNotSupported("The compressed document form is not supported.");
}
} // namespace

void Game_DocumentNode_SaveCompressed(Game_DocumentNode*, System_IO_Stream*, const VmMethodRecord*)
{
    RaiseNoCompression(Game_DocumentNode_SaveCompressed_Uses().NotSupportedException);
}
void Game_DocumentNode_SaveCompressedFile(Game_DocumentNode*, ManagedStringHeader*, const VmMethodRecord*)
{
    RaiseNoCompression(Game_DocumentNode_SaveCompressedFile_Uses().NotSupportedException);
}
ManagedStringHeader* Game_DocumentNode_SaveCompressedBase64(Game_DocumentNode*, const VmMethodRecord*)
{
    RaiseNoCompression(Game_DocumentNode_SaveCompressedBase64_Uses().NotSupportedException);
}
Game_DocumentNode* Game_DocumentNode_LoadCompressed(System_IO_Stream*, const VmMethodRecord*)
{
    RaiseNoCompression(Game_DocumentNode_LoadCompressed_Uses().NotSupportedException);
}
Game_DocumentNode* Game_DocumentNode_LoadCompressedFile(ManagedStringHeader*, const VmMethodRecord*)
{
    RaiseNoCompression(Game_DocumentNode_LoadCompressedFile_Uses().NotSupportedException);
}
Game_DocumentNode* Game_DocumentNode_LoadCompressedBase64(ManagedStringHeader*, const VmMethodRecord*)
{
    RaiseNoCompression(Game_DocumentNode_LoadCompressedBase64_Uses().NotSupportedException);
}
