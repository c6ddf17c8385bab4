// Bodies of VelmoEngine.WebForm and VelmoEngine.WebFormCodec: a form's fields kept as managed lists, its body written
// URL-encoded or as a multipart form (RFC 2046 framing, RFC 7578 parts, RFC 2047 words for names outside ASCII).
#include "VelmoEngine.gen.h"

#include "Managed/VelmoEngine/WebFormCodec.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstring>
#include <string>

using namespace corvan::vm;

namespace
{
using List = System_Collections_Generic_List_1_Object;
// Counts the characters the constructor draws for the boundary, without the dashes that GetBody
// puts around it.
constexpr int32_t kBoundaryLength = 40;

// Copies the array with an explicit length, so zero bytes inside binary data survive. The empty
// case returns early because element 0, whose address is taken otherwise, does not exist then. A
// null array goes to the null check.
std::string BytesOf(ManagedArrayHeader* array)
{
    const size_t length = ArrayLength(CodegenNullCheck(array));
    return length == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&ArrayElementAt<uint8_t>(array, 0)), length);
}

// The reverse of BytesOf: the array has exactly the length of the string, with no terminator. The
// guard again avoids addressing element 0 of an empty array.
ManagedArrayHeader* NewBytes(VmClassRecord* byteArray, const std::string& bytes)
{
    ManagedArrayHeader* array = CodegenNewVector(byteArray, static_cast<int64_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(&ArrayElementAt<uint8_t>(array, 0), bytes.data(), bytes.size());
    return array;
}

std::string TextOf(CorvanObject* text)
{
    return text == nullptr ? std::string() : StringToUtf8(reinterpret_cast<ManagedStringHeader*>(text));
}

List* NewList(VmClassRecord* klass)
{
    List* list = NewObject<List>(klass);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    return list;
}

// The four lists run in parallel: index i in each belongs to the same field. GetBody takes its
// count from the names alone, so an entry must be added to all four or the later fields shift. A
// null file name is stored as null and marks a field without one.
void Append(VelmoEngine_WebForm* form, ManagedStringHeader* name, ManagedStringHeader* fileName, ManagedArrayHeader* bytes,
            const std::string& type)
{
    System_Collections_Generic_List_1_Object_Add(form->m_Names, AsObject(name), nullptr);
    System_Collections_Generic_List_1_Object_Add(form->m_FileNames, AsObject(fileName), nullptr);
    System_Collections_Generic_List_1_Object_Add(form->m_Data, AsObject(bytes), nullptr);
    System_Collections_Generic_List_1_Object_Add(form->m_Types, AsObject(NewStringFromUtf8(type.c_str())), nullptr);
}

CorvanObject* Item(List* list, int32_t index)
{
    return System_Collections_Generic_List_1_Object_get_Item(list, index, nullptr);
}

// A header parameter's value: unchanged when it is printable ASCII and no encoded word, else one RFC 2047 word.
std::string ParameterText(const std::string& value)
{
    if (webform::IsSevenBitClean(value) && value.find("=?") == std::string::npos)
        return value;
    return "=?utf-8?Q?" + webform::Encode(value, webform::kQuotedPrintableRule) + "?=";
}

// Looks for the eight signature bytes at the start and requires at least one byte after them, so a
// bare signature does not count as an image.
bool IsPng(const std::string& bytes)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    return bytes.size() > 8 && bytes.compare(0, 8, kSignature, 8) == 0;
}
} // namespace

void VelmoEngine_WebForm_ctor(VelmoEngine_WebForm* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_WebForm_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    receiver->m_Data = NewList(uses.System_Collections_Generic_List_1_Object);
    receiver->m_Names = NewList(uses.System_Collections_Generic_List_1_Object);
    receiver->m_FileNames = NewList(uses.System_Collections_Generic_List_1_Object);
    receiver->m_Types = NewList(uses.System_Collections_Generic_List_1_Object);
    std::string boundary;
    for (int32_t i = 0; i < kBoundaryLength; ++i)
    {
        const int32_t r = VelmoEngine_Random_RangeOfInts(48, 110, nullptr);
        // Maps the drawn numbers onto letters and digits: 48 to 57 stay digits, 58 to 83 move up
        // by 7 to A to Z, and 84 to 109 move up by 13 to a to z. For example 60 gives 67, which is
        // C, and 90 gives 103, which is g.
        boundary += static_cast<char>(r < 58 ? r : r + 7 <= 90 ? r + 7 : r + 13);
    }
    // Drawn once and kept for the life of the form, because the content type header and the body
    // must name the same boundary.
    receiver->m_Boundary = NewBytes(uses.System_Byte_Array, boundary);
    receiver->m_ContainsFiles = false;
}

void VelmoEngine_WebForm_AddTextField(VelmoEngine_WebForm* receiver, ManagedStringHeader* fieldName, ManagedStringHeader* value,
                                      const VmMethodRecord*)
{
    const auto uses = VelmoEngine_WebForm_AddTextField_Uses();
    CodegenNullCheck(receiver);
    // A null value is kept as an empty field rather than left out, so the name still appears in
    // the body.
    const std::string bytes = value == nullptr ? std::string() : StringToUtf8(value);
    Append(receiver, fieldName, nullptr, NewBytes(uses.System_Byte_Array, bytes), "text/plain; charset=\"utf-8\"");
}

void VelmoEngine_WebForm_AddBinaryField(VelmoEngine_WebForm* receiver, ManagedStringHeader* fieldName, ManagedArrayHeader* contents,
                                        ManagedStringHeader* fileName, ManagedStringHeader* mimeType, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    // Reading the contents first puts a null array through the null check before the form is
    // changed.
    const bool png = IsPng(BytesOf(contents));
    // One file switches the whole form to multipart, including text fields added earlier, and
    // nothing here switches it back.
    receiver->m_ContainsFiles = true;
    if (fileName == nullptr)
    {
        // The extension follows the contents, not mimeType: a field "avatar" becomes "avatar.png"
        // when the bytes carry the PNG signature and "avatar.dat" otherwise.
        const std::string name = (fieldName == nullptr ? std::string() : StringToUtf8(fieldName)) + (png ? ".png" : ".dat");
        fileName = NewStringFromUtf8(name.c_str());
    }
    const std::string type = mimeType != nullptr ? StringToUtf8(mimeType) : png ? "image/png" : "application/octet-stream";
    // The list holds the caller's own array, not a copy, so changes made to it before GetBody runs
    // end up in the body.
    Append(receiver, fieldName, fileName, contents, type);
}

ManagedStringHeader* VelmoEngine_WebForm_get_ContentTypeHeader(VelmoEngine_WebForm* receiver, const VmMethodRecord*)
{
    // Depends on the same flag as GetBody. Take both after the last field is added, or a file
    // added in between leaves the header describing the wrong format.
    if (!CodegenNullCheck(receiver)->m_ContainsFiles)
        return NewStringFromUtf8("application/x-www-form-urlencoded");
    const std::string type = "multipart/form-data; boundary=\"" + BytesOf(receiver->m_Boundary) + "\"";
    return NewStringFromUtf8(type.c_str());
}

bool VelmoEngine_WebForm_get_ContainsFiles(VelmoEngine_WebForm* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_ContainsFiles;
}

ManagedArrayHeader* VelmoEngine_WebForm_GetBody(VelmoEngine_WebForm* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_WebForm_GetBody_Uses();
    CodegenNullCheck(receiver);
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(receiver->m_Names, nullptr);
    std::string body;
    body.reserve(1024);
    if (!receiver->m_ContainsFiles)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                body += '&';
            // Name and value are encoded separately, so an & or = inside them cannot be taken for
            // the separators added here. Two fields give a body like a=1&b=2.
            body += webform::Encode(TextOf(Item(receiver->m_Names, i)), webform::kUrlRule);
            body += '=';
            body += webform::Encode(BytesOf(reinterpret_cast<ManagedArrayHeader*>(Item(receiver->m_Data, i))), webform::kUrlRule);
        }
        return NewBytes(uses.System_Byte_Array, body);
    }
    const std::string boundary = BytesOf(receiver->m_Boundary);
    for (int32_t i = 0; i < count; ++i)
    {
        // The line break before the dashes belongs to the delimiter, not to the data of the
        // previous part, so file contents need no line end of their own.
        body += "\r\n--" + boundary + "\r\n";
        body += "Content-Type: " + TextOf(Item(receiver->m_Types, i)) + "\r\n";
        body += "Content-disposition: form-data; name=\"" + ParameterText(TextOf(Item(receiver->m_Names, i))) + "\"";
        if (CorvanObject* fileName = Item(receiver->m_FileNames, i))
            body += "; filename=\"" + ParameterText(TextOf(fileName)) + "\"";
        // Ends the last header line and adds the blank line that separates a part's headers from
        // its data.
        body += "\r\n\r\n";
        // The data goes in raw, without any encoding; only the boundary tells the reader where it
        // ends.
        body += BytesOf(reinterpret_cast<ManagedArrayHeader*>(Item(receiver->m_Data, i)));
    }
    // The two extra dashes after the boundary mark the end of the whole body.
    body += "\r\n--" + boundary + "--\r\n";
    return NewBytes(uses.System_Byte_Array, body);
}

ManagedStringHeader* VelmoEngine_WebFormCodec_UrlEncodeText(ManagedStringHeader* text, const VmMethodRecord*)
{
    // The rule works on UTF-8 bytes, so a character outside ASCII is encoded as several bytes, not
    // as one.
    return NewStringFromUtf8(webform::Encode(StringToUtf8(CodegenNullCheck(text)), webform::kUrlRule).c_str());
}

ManagedArrayHeader* VelmoEngine_WebFormCodec_UrlEncodeBytes(ManagedArrayHeader* bytes, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_WebFormCodec_UrlEncodeBytes_Uses();
    // Uses the same rule as the URL-encoded form body, and returns a new array without changing
    // the input.
    return NewBytes(uses.System_Byte_Array, webform::Encode(BytesOf(bytes), webform::kUrlRule));
}

ManagedStringHeader* VelmoEngine_WebFormCodec_QuotedPrintableEncodeText(ManagedStringHeader* text, const VmMethodRecord*)
{
    // Encodes only the text itself; the marks around an encoded word are added by ParameterText,
    // not here.
    return NewStringFromUtf8(webform::Encode(StringToUtf8(CodegenNullCheck(text)), webform::kQuotedPrintableRule).c_str());
}

bool VelmoEngine_WebFormCodec_IsSevenBitClean(ManagedArrayHeader* bytes, const VmMethodRecord*)
{
    // Applies the same test that ParameterText uses to decide whether a name can be written
    // unchanged.
    return webform::IsSevenBitClean(BytesOf(bytes));
}
