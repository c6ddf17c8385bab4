// Bodies of the scripts' web requests and body handlers: construction, the release rules between a request and its
// handlers, the handlers' body readers and the redirect resolution the request's steps call by name.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

using namespace corvan::vm;

namespace
{
using Request = VelmoEngine_Networking_VelmoWebRequest;
using Download = VelmoEngine_Networking_DownloadHandler;
using Upload = VelmoEngine_Networking_UploadHandler;
} // namespace

// --- DownloadHandler ---------------------------------------------------------------------------------------------

// The pointer is cleared by the destroy call, so a second release and the finalizer afterwards do nothing.
void VelmoEngine_Networking_DownloadHandler_ReleaseNative(Download* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Ptr != 0)
        VelmoEngine_Networking_DownloadHandler_InternalDestroy(receiver, nullptr);
}

void VelmoEngine_Networking_DownloadHandler_Finalize(Download* receiver, const VmMethodRecord*)
{
    TryFinally([&] { VelmoEngine_Networking_DownloadHandler_InternalDestroy(receiver, nullptr); },
               [&] { System_Object_Finalize(AsBase<System_Object>(receiver), nullptr); });
}

ManagedArrayHeader* VelmoEngine_Networking_DownloadHandler_GetBodyBytes(Download* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Networking_DownloadHandler_ReadBytes_Virtual(receiver);
}

ManagedStringHeader* VelmoEngine_Networking_DownloadHandler_GetBodyText(Download* receiver, const VmMethodRecord*)
{
    return VelmoEngine_Networking_DownloadHandler_ReadText_Virtual(receiver);
}

ManagedArrayHeader* VelmoEngine_Networking_DownloadHandler_ReadBytes(Download* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    return nullptr;
}

ManagedStringHeader* VelmoEngine_Networking_DownloadHandler_ReadText(Download* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_DownloadHandler_ReadText_Uses();
    ManagedArrayHeader* bytes = VelmoEngine_Networking_DownloadHandler_ReadBytes_Virtual(receiver);
    if (bytes == nullptr || ArrayLength(bytes) == 0)
        return uses.Str_x;
    return VelmoEngine_Networking_DownloadHandler_ChooseTextEncodingAndDecode(
        bytes, VelmoEngine_Networking_DownloadHandler_GetContentType(receiver, nullptr), nullptr);
}

void VelmoEngine_Networking_DownloadHandlerBuffer_ctor(VelmoEngine_Networking_DownloadHandlerBuffer* receiver, const VmMethodRecord*)
{
    VelmoEngine_Networking_DownloadHandler_ctor(AsBase<Download>(CodegenNullCheck(receiver)), nullptr);
    receiver->m_Ptr = VelmoEngine_Networking_DownloadHandlerBuffer_InternalCreateBuffer(nullptr);
}

ManagedArrayHeader* VelmoEngine_Networking_DownloadHandlerBuffer_ReadBytes(VelmoEngine_Networking_DownloadHandlerBuffer* receiver,
                                                                          const VmMethodRecord*)
{
    return VelmoEngine_Networking_DownloadHandlerBuffer_InternalGetData(receiver, nullptr);
}

// --- UploadHandler -----------------------------------------------------------------------------------------------

void VelmoEngine_Networking_UploadHandler_ReleaseNative(Upload* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Ptr != 0)
        VelmoEngine_Networking_UploadHandler_InternalDestroy(receiver, nullptr);
}

void VelmoEngine_Networking_UploadHandler_Finalize(Upload* receiver, const VmMethodRecord*)
{
    TryFinally([&] { VelmoEngine_Networking_UploadHandler_InternalDestroy(receiver, nullptr); },
               [&] { System_Object_Finalize(AsBase<System_Object>(receiver), nullptr); });
}

void VelmoEngine_Networking_UploadHandler_SetContentTypeText(Upload* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    VelmoEngine_Networking_UploadHandler_ApplyContentType_Virtual(receiver, text);
}

void VelmoEngine_Networking_UploadHandler_ApplyContentType(Upload* receiver, ManagedStringHeader*, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
}

void VelmoEngine_Networking_UploadHandlerRaw_ctor(VelmoEngine_Networking_UploadHandlerRaw* receiver, ManagedArrayHeader* data,
                                                   const VmMethodRecord*)
{
    VelmoEngine_Networking_UploadHandler_ctor(AsBase<Upload>(CodegenNullCheck(receiver)), nullptr);
    receiver->m_Ptr = VelmoEngine_Networking_UploadHandlerRaw_InternalCreateRaw(data, nullptr);
}

void VelmoEngine_Networking_UploadHandlerRaw_ApplyContentType(VelmoEngine_Networking_UploadHandlerRaw* receiver,
                                                               ManagedStringHeader* text, const VmMethodRecord*)
{
    VelmoEngine_Networking_UploadHandlerRaw_InternalSetContentType(receiver, text, nullptr);
}

// --- VelmoWebRequest ---------------------------------------------------------------------------------------------

void VelmoEngine_Networking_VelmoWebRequest_ctor_UrlMethod(Request* receiver, ManagedStringHeader* url, ManagedStringHeader* method,
                                                            const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    receiver->m_Ptr = VelmoEngine_Networking_VelmoWebRequest_InternalCreate(nullptr);
    VelmoEngine_Networking_VelmoWebRequest_SetDefaultDisposeFlags(receiver, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_SetUrlText(receiver, url, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_SetMethodText(receiver, method, nullptr);
}

void VelmoEngine_Networking_VelmoWebRequest_ctor_WithHandlers(Request* receiver, ManagedStringHeader* url, ManagedStringHeader* method,
                                                               Download* downloadHandler, Upload* uploadHandler, const VmMethodRecord*)
{
    VelmoEngine_Networking_VelmoWebRequest_ctor_UrlMethod(receiver, url, method, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_set_downloadHandler(receiver, downloadHandler, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_set_uploadHandler(receiver, uploadHandler, nullptr);
}

Request* VelmoEngine_Networking_VelmoWebRequest_Get(ManagedStringHeader* url, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_VelmoWebRequest_Get_Uses();
    auto* handler = NewObject<VelmoEngine_Networking_DownloadHandlerBuffer>(uses.DownloadHandlerBuffer);
    VelmoEngine_Networking_DownloadHandlerBuffer_ctor(handler, nullptr);
    auto* request = NewObject<Request>(uses.VelmoWebRequest);
    VelmoEngine_Networking_VelmoWebRequest_ctor_WithHandlers(request, url, uses.Str_GET, AsBase<Download>(handler), nullptr, nullptr);
    return request;
}

void VelmoEngine_Networking_VelmoWebRequest_SetDefaultDisposeFlags(Request* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_ReleaseDownloadHandlerWithRequest = true;
    receiver->m_ReleaseUploadHandlerWithRequest = true;
}

bool VelmoEngine_Networking_VelmoWebRequest_get_ReleaseDownloadHandlerWithRequest(Request* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_ReleaseDownloadHandlerWithRequest;
}

void VelmoEngine_Networking_VelmoWebRequest_set_ReleaseDownloadHandlerWithRequest(Request* receiver, bool value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_ReleaseDownloadHandlerWithRequest = value;
}

bool VelmoEngine_Networking_VelmoWebRequest_get_ReleaseUploadHandlerWithRequest(Request* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_ReleaseUploadHandlerWithRequest;
}

void VelmoEngine_Networking_VelmoWebRequest_set_ReleaseUploadHandlerWithRequest(Request* receiver, bool value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_ReleaseUploadHandlerWithRequest = value;
}

// The native request refuses a handler once sent; the managed object is kept only when it took it.
void VelmoEngine_Networking_VelmoWebRequest_set_downloadHandler(Request* receiver, Download* value, const VmMethodRecord*)
{
    VelmoEngine_Networking_VelmoWebRequest_InternalSetDownloadHandler(receiver, value, nullptr);
    receiver->m_DownloadHandler = value;
}

void VelmoEngine_Networking_VelmoWebRequest_set_uploadHandler(Request* receiver, Upload* value, const VmMethodRecord*)
{
    VelmoEngine_Networking_VelmoWebRequest_InternalSetUploadHandler(receiver, value, nullptr);
    receiver->m_UploadHandler = value;
}

Download* VelmoEngine_Networking_VelmoWebRequest_get_downloadHandler(Request* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_DownloadHandler;
}

Upload* VelmoEngine_Networking_VelmoWebRequest_get_uploadHandler(Request* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_UploadHandler;
}

Download* VelmoEngine_Networking_VelmoWebRequest_GetDownloadHandler(Request* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_DownloadHandler;
}

Upload* VelmoEngine_Networking_VelmoWebRequest_GetUploadHandler(Request* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_UploadHandler;
}

void VelmoEngine_Networking_VelmoWebRequest_ReleaseHandlers(Request* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_ReleaseDownloadHandlerWithRequest)
        if (Download* handler = VelmoEngine_Networking_VelmoWebRequest_GetDownloadHandler(receiver, nullptr))
            VelmoEngine_Networking_DownloadHandler_ReleaseNative(handler, nullptr);
    if (receiver->m_ReleaseUploadHandlerWithRequest)
        if (Upload* handler = VelmoEngine_Networking_VelmoWebRequest_GetUploadHandler(receiver, nullptr))
            VelmoEngine_Networking_UploadHandler_ReleaseNative(handler, nullptr);
}

void VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(Request* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_Ptr == 0)
        return;
    VelmoEngine_Networking_VelmoWebRequest_ReleaseHandlers(receiver, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_InternalDestroy(receiver, nullptr);
}

// Only the destroy calls run here: the finalizer thread may not touch anything else of the engine.
void VelmoEngine_Networking_VelmoWebRequest_Finalize(Request* receiver, const VmMethodRecord*)
{
    TryFinally(
        [&] {
            if (receiver->m_Ptr == 0)
                return;
            VelmoEngine_Networking_VelmoWebRequest_ReleaseHandlers(receiver, nullptr);
            VelmoEngine_Networking_VelmoWebRequest_InternalDestroy(receiver, nullptr);
        },
        [&] { System_Object_Finalize(AsBase<System_Object>(receiver), nullptr); });
}

// --- WebRequestUtils ---------------------------------------------------------------------------------------------

// A location that cannot be made absolute against the current URL raises FormatException, which the request's
// redirect step logs before it ends the request.
ManagedStringHeader* VelmoEngineInternal_WebRequestUtils_RedirectTo(ManagedStringHeader* current, ManagedStringHeader* location,
                                                                    const VmMethodRecord*)
{
    const auto uses = VelmoEngineInternal_WebRequestUtils_RedirectTo_Uses();
    CodegenNullCheck(location);
    ManagedStringHeader* resolved = VelmoEngineInternal_WebRequestUtils_InternalResolveReference(current, location, nullptr);
    if (resolved == nullptr)
    {
        auto* error = NewObject<System_FormatException>(uses.FormatException);
        const std::string message = "Invalid URI: cannot resolve the redirect location '" + StringToUtf8(location) + "'";
        System_FormatException_ctor_Message(error, NewStringFromUtf8(message.c_str()), nullptr);
        CodegenRaiseException(AsObject(error));
    }
    return resolved;
}

// The form's body through a raw upload handler (one without payload for a null or empty form), its content type as
// the request's header.
VelmoEngine_Networking_VelmoWebRequest* VelmoEngine_Networking_VelmoWebRequest_PostForm(ManagedStringHeader* url, VelmoEngine_WebForm* form,
                                                                                         const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Networking_VelmoWebRequest_PostForm_Uses();
    auto* request = NewObject<Request>(uses.VelmoWebRequest);
    VelmoEngine_Networking_VelmoWebRequest_ctor_UrlMethod(request, url, uses.Str_POST, nullptr);
    ManagedArrayHeader* body = form != nullptr ? VelmoEngine_WebForm_GetBody(form, nullptr) : nullptr;
    if (body != nullptr && ArrayLength(body) == 0)
        body = nullptr;
    auto* upload = NewObject<VelmoEngine_Networking_UploadHandlerRaw>(uses.UploadHandlerRaw);
    VelmoEngine_Networking_UploadHandlerRaw_ctor(upload, body, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_set_uploadHandler(request, AsBase<Upload>(upload), nullptr);
    auto* download = NewObject<VelmoEngine_Networking_DownloadHandlerBuffer>(uses.DownloadHandlerBuffer);
    VelmoEngine_Networking_DownloadHandlerBuffer_ctor(download, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_set_downloadHandler(request, AsBase<Download>(download), nullptr);
    if (form != nullptr)
        VelmoEngine_Networking_VelmoWebRequest_SetHeader(request, uses.Str_Content_Type, VelmoEngine_WebForm_get_ContentTypeHeader(form, nullptr),
                                                         nullptr);
    return request;
}
