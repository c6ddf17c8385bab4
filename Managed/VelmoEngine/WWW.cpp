// Bodies of VelmoEngine.WWW over the managed web request: the request is sent by the constructor; a file address is
// read at once (the reading is local and short, and the game's prompts count on such a download being done when
// made); results of an unfinished network download are logged and give their fallback values instead of blocking.
#include "VelmoEngine.gen.h"
#include "Managed/VelmoEngine/DictionaryEntries.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <chrono>
#include <string>
#include <strings.h>
#include <thread>

using namespace corvan::vm;

namespace
{
using Request = VelmoEngine_Networking_VelmoWebRequest;

// A file read that has not ended by then is left to finish in the background.
constexpr std::chrono::seconds kLongestFileRead{30};

bool IsFileAddress(const std::string& url)
{
    return strncasecmp(url.c_str(), "file:", 5) == 0;
}

// Puts both the receiver and its request through the null check, so members that go through here
// rely on a constructor having reached Start, which sets m_Request.
Request* RequestOf(VelmoEngine_WWW* receiver)
{
    return CodegenNullCheck(CodegenNullCheck(receiver)->m_Request);
}

// The common last step of the three constructors. The request must be fully set up before it comes
// here, because it is sent at once, and it is stored in the object before sending.
void Start(VelmoEngine_WWW* receiver, Request* request)
{
    receiver->m_Request = request;
    VelmoEngine_Networking_VelmoWebRequest_StartSending(request, nullptr);
    // The address is read back from the request rather than passed in by the constructors. For an
    // address that is not a file the constructor returns here with the download still running.
    if (!IsFileAddress(StringToUtf8(VelmoEngine_Networking_VelmoWebRequest_GetUrlText(request, nullptr))))
        return;
    // The steady clock is used because a change of the system time must not shorten or lengthen
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + kLongestFileRead;
    // Polls every 200 microseconds or so and blocks the calling thread meanwhile. Passing the
    // deadline cancels nothing: the object is simply returned not yet done, and WaitUntilDone can
    // wait for it again later.
    while (!VelmoEngine_Networking_VelmoWebRequest_get_isDone(request, nullptr) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The log call takes an object, so the UTF-8 text is first turned into a managed string.
void LogError(const std::string& message)
{
    VelmoEngine_Debug_LogErrorMessage(AsObject(NewStringFromUtf8(message.c_str())), nullptr);
}

// Gives null when the request has no download handler, and leaves the fallback to the caller:
// get_bytes turns null into an empty array, LoadImageIntoTexture logs an error, and GetTexture
// returns null.
ManagedArrayHeader* BodyBytes(Request* request)
{
    VelmoEngine_Networking_DownloadHandler* download = VelmoEngine_Networking_VelmoWebRequest_get_downloadHandler(request, nullptr);
    return download != nullptr ? VelmoEngine_Networking_DownloadHandler_GetBodyBytes(download, nullptr) : nullptr;
}
} // namespace

void VelmoEngine_WWW_ctor(VelmoEngine_WWW* receiver, ManagedStringHeader* url, const VmMethodRecord*)
{
    // The receiver is checked and its base part constructed before a request is made, so a null
    // receiver sends nothing.
    VelmoEngine_KeepWaitingYieldInstruction_ctor(AsBase<VelmoEngine_KeepWaitingYieldInstruction>(CodegenNullCheck(receiver)), nullptr);
    Start(receiver, VelmoEngine_Networking_VelmoWebRequest_Get(url, nullptr));
}

void VelmoEngine_WWW_ctor_Form(VelmoEngine_WWW* receiver, ManagedStringHeader* url, VelmoEngine_WebForm* form, const VmMethodRecord*)
{
    VelmoEngine_KeepWaitingYieldInstruction_ctor(AsBase<VelmoEngine_KeepWaitingYieldInstruction>(CodegenNullCheck(receiver)), nullptr);
    // The form is turned into a request here and then follows the same path as a plain download,
    // including the wait for a file address.
    Start(receiver, VelmoEngine_Networking_VelmoWebRequest_PostForm(url, form, nullptr));
}

// public WWW(string url, byte[] postData, Dictionary<string, string> headers) {
//   var request = new VelmoWebRequest(url, postData == null ? "GET" : "POST");
//   request.uploadHandler = new UploadHandlerRaw(postData) { contentType = "application/x-www-form-urlencoded" };
//   request.downloadHandler = new DownloadHandlerBuffer();
//   if (headers != null) foreach (var header in headers) request.SetHeader(header.Key, header.Value);
//   m_Request = request; request.SendWebRequest(); }
void VelmoEngine_WWW_ctor_Headers(VelmoEngine_WWW* receiver, ManagedStringHeader* url, ManagedArrayHeader* postData,
                                  System_Collections_Generic_Dictionary_2_String_String* headers, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_WWW_ctor_Headers_Uses();
    VelmoEngine_KeepWaitingYieldInstruction_ctor(AsBase<VelmoEngine_KeepWaitingYieldInstruction>(CodegenNullCheck(receiver)), nullptr);
    auto* request = NewObject<Request>(uses.VelmoWebRequest);
    // The method depends on whether the array is null, not on its length: an empty array still
    // makes a POST.
    VelmoEngine_Networking_VelmoWebRequest_ctor_UrlMethod(request, url, postData != nullptr ? uses.Str_POST : uses.Str_GET, nullptr);
    auto* upload = NewObject<VelmoEngine_Networking_UploadHandlerRaw>(uses.UploadHandlerRaw);
    // The upload handler is created even when postData is null, so a GET request carries one too,
    // with the same content type.
    VelmoEngine_Networking_UploadHandlerRaw_ctor(upload, postData, nullptr);
    VelmoEngine_Networking_UploadHandler_SetContentTypeText(AsBase<VelmoEngine_Networking_UploadHandler>(upload), uses.Str_application_x_www_form_u,
                                                            nullptr);
    VelmoEngine_Networking_VelmoWebRequest_set_uploadHandler(request, AsBase<VelmoEngine_Networking_UploadHandler>(upload), nullptr);
    auto* download = NewObject<VelmoEngine_Networking_DownloadHandlerBuffer>(uses.DownloadHandlerBuffer);
    VelmoEngine_Networking_DownloadHandlerBuffer_ctor(download, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_set_downloadHandler(request, AsBase<VelmoEngine_Networking_DownloadHandler>(download), nullptr);
    // Null headers are allowed and add nothing. Otherwise the slots of the dictionary are walked
    // directly by index, without creating a managed enumerator.
    if (headers != nullptr)
        for (int32_t i = 0; i < velmo_engine::DictionarySlotCount(headers); ++i)
        {
            const velmo_engine::DictionaryEntry& entry = velmo_engine::DictionarySlot(headers, i);
            // The slot range can include freed entries, which are marked by a negative hash code;
            // without this test their leftover contents would be sent as headers. The casts hold
            // because the dictionary has strings for both keys and values.
            if (entry.hashCode >= 0)
                VelmoEngine_Networking_VelmoWebRequest_SetHeader(request, reinterpret_cast<ManagedStringHeader*>(entry.key),
                                                                 reinterpret_cast<ManagedStringHeader*>(entry.value), nullptr);
        }
    // Comes last because sending begins inside it: the handlers and headers have to be in place by
    // then.
    Start(receiver, request);
}

ManagedStringHeader* VelmoEngine_WWW_get_url(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Networking_VelmoWebRequest_GetUrlText(RequestOf(receiver), nullptr);
}

bool VelmoEngine_WWW_get_isDone(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Networking_VelmoWebRequest_get_isDone(RequestOf(receiver), nullptr);
}

// Tells a coroutine that yields on this object whether to go on waiting. It ends with completion,
// not with success, so the waiting script still has to look at the error.
bool VelmoEngine_WWW_get_KeepWaiting(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    return !VelmoEngine_WWW_get_isDone(receiver, nullptr);
}

// True means the request has finished, which includes having failed, so the result getters test
// for a network error separately. False means the problem has already been logged and the caller
// should just give its fallback value.
bool VelmoEngine_WWW_WaitUntilDone(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    Request* request = RequestOf(receiver);
    if (VelmoEngine_Networking_VelmoWebRequest_get_isDone(request, nullptr))
        return true;
    const std::string url = StringToUtf8(VelmoEngine_Networking_VelmoWebRequest_GetUrlText(request, nullptr));
    if (IsFileAddress(url))
    {
        // Unlike the wait in Start, this one has no deadline: a file read that outlasted the 30
        // seconds there is waited for here until it ends.
        while (!VelmoEngine_Networking_VelmoWebRequest_get_isDone(request, nullptr))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return true;
    }
    // Waiting here for a network address could block the calling thread for as long as the
    // transfer takes. The address is put into the message so that the log shows which download was
    // read too early.
    LogError("You are trying to load data from a www stream which has not completed the download yet (" + url +
             "); yield on it or test isDone first");
    return false;
}

// Null has two meanings: the request finished without an error, or it has not finished yet. Only
// together with isDone does it show success.
ManagedStringHeader* VelmoEngine_WWW_get_error(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    Request* request = RequestOf(receiver);
    if (!VelmoEngine_Networking_VelmoWebRequest_get_isDone(request, nullptr))
        return nullptr;
    // A transport failure is tested before the status code, since it comes with its own error
    // text.
    if (VelmoEngine_Networking_VelmoWebRequest_get_isNetworkError(request, nullptr))
        return VelmoEngine_Networking_VelmoWebRequest_get_error(request, nullptr);
    const int64_t code = VelmoEngine_Networking_VelmoWebRequest_get_responseCode(request, nullptr);
    // Redirects and successes are not errors, and neither is a code of 0.
    if (code < 400)
        return nullptr;
    // Joins the number and the phrase, so a code of 404 reads "404 Not Found".
    const std::string line = std::to_string(code) + " " + StringToUtf8(VelmoEngine_WWW_ReasonPhrase(code, nullptr));
    return NewStringFromUtf8(line.c_str());
}

ManagedArrayHeader* VelmoEngine_WWW_get_bytes(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_WWW_get_bytes_Uses();
    Request* request = RequestOf(receiver);
    ManagedArrayHeader* bytes = nullptr;
    // Only a network error suppresses the body. A reply such as 404 still hands out the bytes the
    // server sent, so callers that care must also check get_error.
    if (VelmoEngine_WWW_WaitUntilDone(receiver, nullptr) && !VelmoEngine_Networking_VelmoWebRequest_get_isNetworkError(request, nullptr))
        bytes = BodyBytes(request);
    // An unfinished download, a network error and a missing handler all end in a zero-length
    // array, so scripts can read the length without a null test.
    return bytes != nullptr ? bytes : CodegenNewVector(uses.System_Byte_Array, 0);
}

ManagedStringHeader* VelmoEngine_WWW_get_text(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_WWW_get_text_Uses();
    Request* request = RequestOf(receiver);
    // The same conditions as in get_bytes, with a string as the fallback. The wait has to come
    // first, because the network error is meaningful only once the request is done.
    if (!VelmoEngine_WWW_WaitUntilDone(receiver, nullptr) || VelmoEngine_Networking_VelmoWebRequest_get_isNetworkError(request, nullptr))
        return uses.Str_x;
    VelmoEngine_Networking_DownloadHandler* download = VelmoEngine_Networking_VelmoWebRequest_get_downloadHandler(request, nullptr);
    return download != nullptr ? VelmoEngine_Networking_DownloadHandler_GetBodyText(download, nullptr) : uses.Str_x;
}

void VelmoEngine_WWW_LoadImageIntoTexture(VelmoEngine_WWW* receiver, VelmoEngine_Texture2D* tex, const VmMethodRecord*)
{
    Request* request = RequestOf(receiver);
    // WaitUntilDone has logged the reason, so nothing is added here and the texture keeps its
    // present contents.
    if (!VelmoEngine_WWW_WaitUntilDone(receiver, nullptr))
        return;
    if (VelmoEngine_Networking_VelmoWebRequest_get_isNetworkError(request, nullptr))
    {
        LogError("Cannot load an image from a failed download (" +
                 StringToUtf8(VelmoEngine_Networking_VelmoWebRequest_get_error(request, nullptr)) + ")");
        return;
    }
    ManagedArrayHeader* bytes = BodyBytes(request);
    if (bytes == nullptr)
    {
        LogError("Cannot load an image from a download without a download handler");
        return;
    }
    // The false leaves the texture readable by scripts. The result of the load is not looked at,
    // so a body that is no image is not reported from here.
    VelmoEngine_ImageConversion_LoadImage(tex, bytes, false, nullptr);
}

// Has three outcomes: a blank 2 by 2 texture while a network download is unfinished, null after a
// network error or without body bytes, and otherwise a new texture loaded from the body. Each call
// that gets as far as loading makes another texture, so callers should keep the one they get.
VelmoEngine_Texture2D* VelmoEngine_WWW_GetTexture(VelmoEngine_WWW* receiver, bool markNonReadable, const VmMethodRecord*)
{
    VmClassRecord* textureClass = VelmoEngine_WWW_GetTexture_Uses().Texture2D;
    // new Texture2D(2, 2): the managed default format, with mipmaps.
    auto newTexture = [textureClass] {
        auto* texture = NewObject<VelmoEngine_Texture2D>(textureClass);
        VelmoEngine_Texture2D_Internal_Create(texture, 2, 2, VelmoEngine_TextureFormat_RGBA32, true, false, 0, nullptr);
        return texture;
    };
    Request* request = RequestOf(receiver);
    if (!VelmoEngine_WWW_WaitUntilDone(receiver, nullptr))
        return newTexture();
    if (VelmoEngine_Networking_VelmoWebRequest_get_isNetworkError(request, nullptr))
        return nullptr;
    ManagedArrayHeader* bytes = BodyBytes(request);
    if (bytes == nullptr)
        return nullptr;
    // Created only once the bytes are at hand, so the paths that return null leave no unused
    // texture behind. The 2 by 2 size is a placeholder that loading an image replaces.
    VelmoEngine_Texture2D* texture = newTexture();
    VelmoEngine_ImageConversion_LoadImage(texture, bytes, markNonReadable, nullptr);
    return texture;
}

VelmoEngine_Texture2D* VelmoEngine_WWW_get_texture(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    // Repeated reads of this property decode the image again, since nothing is cached in the
    // object.
    return VelmoEngine_WWW_GetTexture(receiver, false, nullptr);
}

VelmoEngine_Texture2D* VelmoEngine_WWW_get_textureNonReadable(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    return VelmoEngine_WWW_GetTexture(receiver, true, nullptr);
}

ManagedStringHeader* VelmoEngine_WWW_ReasonPhrase(int64_t code, const VmMethodRecord*)
{
    static const struct
    {
        int64_t code;
        const char* phrase;
    } kPhrases[] = {
        {41, "Unknown status (41)"},
        {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"}, {204, "No Content"},
        {205, "Reset Content"}, {206, "Partial Content"},
        {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
        {305, "Use Proxy"}, {307, "Temporary Redirect"},
        {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"}, {404, "Not Found"},
        {405, "Method Not Allowed"}, {406, "Not Acceptable"}, {407, "Proxy Authentication Required"}, {408, "Request Timeout"},
        {409, "Conflict"}, {410, "Gone"}, {411, "Length Required"}, {412, "Precondition Failed"},
        {413, "Request Entity Too Large"}, {414, "Request-URI Too Long"}, {415, "Unsupported Media Type"},
        {416, "Requested Range Not Satisfiable"},
        {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
        {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
    };
    // A linear search that stops at the first match, so the order of the table does not matter as
    // long as the codes are unique.
    for (const auto& entry : kPhrases)
        if (entry.code == code)
            return NewStringFromUtf8(entry.phrase);
    // An unlisted code gives a string rather than null, so get_error can convert the result
    // without a test.
    return NewStringFromUtf8("");
}

// Releases the native side of the request but leaves m_Request set, so later calls still pass the
// null check in RequestOf.
void VelmoEngine_WWW_Dispose(VelmoEngine_WWW* receiver, const VmMethodRecord*)
{
    VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(RequestOf(receiver), nullptr);
}

ManagedStringHeader* VelmoEngine_WWW_EscapeUrlText(ManagedStringHeader* text, const VmMethodRecord*)
{
    // Null is answered here because UrlEncodeText puts its argument through the null check.
    if (text == nullptr)
        return nullptr;
    return VelmoEngine_WebFormCodec_UrlEncodeText(text, nullptr);
}
