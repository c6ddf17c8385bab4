// Bodies of VelmoEngine.WWW, the least web request: a "file:" address ("file:///path" or "file:/path") is read from
// disk in the constructor, so the request is done as soon as it is made; every other address fails with an error
// text (no network is asked), and so does a file that cannot be read or is larger than a picture could be.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstring>
#include <fstream>
#include <string>

using namespace corvan::vm;

namespace
{
constexpr std::streamoff kLargestResponse = 64 * 1024 * 1024;

// The absolute path of a "file:" address, or empty when the address is no such address.
std::string FilePathOf(const std::string& url)
{
    for (const char* prefix : {"file://", "file:"})
    {
        const size_t length = std::strlen(prefix);
        if (url.compare(0, length, prefix) == 0 && url.size() > length && url[length] == '/')
            return url.substr(length);
    }
    return std::string();
}

// The whole file, or the reason it could not be read.
bool ReadResponse(const std::string& path, std::string& bytes, std::string& error)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
    {
        error = "Couldn't open file " + path;
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kLargestResponse)
    {
        error = "File is too large or unreadable: " + path;
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    if (size > 0 && !file.read(bytes.data(), size))
    {
        error = "Couldn't read file " + path;
        return false;
    }
    return true;
}
} // namespace

void VelmoEngine_WWW_ctor(VelmoEngine_WWW* receiver, ManagedStringHeader* url, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_WWW_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    receiver->m_Url = url;
    const std::string address = url == nullptr ? std::string() : StringToUtf8(url);
    const std::string path = FilePathOf(address);
    std::string bytes;
    std::string error;
    if (path.empty())
        error = "Unsupported URL: only file addresses are served here: " + address;
    else if (!ReadResponse(path, bytes, error))
        bytes.clear();
    ManagedArrayHeader* array = CodegenNewVector(uses.System_Byte_Array, static_cast<int64_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(&ArrayElementAt<uint8_t>(array, 0), bytes.data(), bytes.size());
    receiver->m_Bytes = array;
    receiver->m_Error = error.empty() ? nullptr : NewStringFromUtf8(error.c_str());
}

ManagedStringHeader* VelmoEngine_WWW_get_url(VelmoEngine_WWW* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Url; }

bool VelmoEngine_WWW_get_isDone(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    return true;
}

ManagedStringHeader* VelmoEngine_WWW_get_error(VelmoEngine_WWW* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Error; }

ManagedArrayHeader* VelmoEngine_WWW_get_bytes(VelmoEngine_WWW* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Bytes; }

void VelmoEngine_WWW_LoadImageIntoTexture(VelmoEngine_WWW* receiver, VelmoEngine_Texture2D* tex, const VmMethodRecord*)
{
    VelmoEngine_ImageConversion_LoadImage(tex, CodegenNullCheck(receiver)->m_Bytes, false, nullptr);
}

ManagedStringHeader* VelmoEngine_WWW_EscapeUrlText(ManagedStringHeader* text, const VmMethodRecord*)
{
    if (text == nullptr)
        return nullptr;
    return VelmoEngine_WebFormCodec_UrlEncodeText(text, nullptr);
}
