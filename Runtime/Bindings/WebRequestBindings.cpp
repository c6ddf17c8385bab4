// The internal calls of the managed VelmoWebRequest, DownloadHandler and UploadHandler classes, and the redirect
// resolution that goes through the managed WebRequestUtils.RedirectTo while the managed runtime runs. Each managed
// object holds its native object's address in its first field; a destroyed one raises NullReferenceException.
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/WebRequest/BodyText.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/RequestTarget.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/UrlText.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/VelmoWebRequestAsyncOperation.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"
#include "Runtime/WebRequest/WebRequestError.h"
#include "Runtime/WebRequest/WebRequestSteps.h"

#include <cstring>
#include <string>

namespace
{
// What a script's relative request text is resolved against.
constexpr const char* kLocalBaseUrl = "http://localhost/";

// Turns a managed object into a reference to its native one. A null self raises without a message,
// a cleared native pointer raises with className in the text; className serves only that message
// and does not check the type.
template<class T>
T& NativeOf(ScriptingObjectPtr self, const char* className)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // A cast from void* adjusts nothing, so T must be the very type whose address was stored. That
    // is why the create calls below convert to the handler base class before they hand out the
    // address.
    T* native = static_cast<T*>(ScriptingObjectToNative(self));
    if (native == nullptr)
        RaiseNullReferenceExceptionFormatted("%s has already been destroyed", className);
    return *native;
}

VelmoWebRequest& RequestOf(ScriptingObjectPtr self)
{
    return NativeOf<VelmoWebRequest>(self, "VelmoWebRequest");
}

// Used for every kind of download handler, since the address stored is that of the DownloadHandler
// base.
DownloadHandler& DownloadOf(ScriptingObjectPtr self)
{
    return NativeOf<DownloadHandler>(self, "DownloadHandler");
}

// The native object, taken out of its managed owner first so that nothing can release it twice.
void* TakeNative(ScriptingObjectPtr self)
{
    void* native = ScriptingObjectToNative(self);
    if (native != nullptr)
        ScriptingSetNativePointer(self, nullptr);
    return native;
}

// Turns an error code into a managed exception. It returns normally only for kWebErrorOK, so
// callers can wrap a native call in it and go on.
void RaiseOnError(int32_t code)
{
    if (code == kWebErrorOK)
        return;
    const char* text = WebRequestErrorText(code);
    // The text goes in as an argument of "%s", so a percent sign in it is not taken for a format.
    // A code without a text still raises, with "Unknown error".
    RaiseInvalidOperationException("%s", text != nullptr ? text : "Unknown error");
}

// Changes only the bytes a to z, whatever the locale: 'p' is 112, and 112 - 97 + 65 gives 80, 'P'.
// The bytes of multi-byte UTF-8 characters are all above that range and stay as they are.
core::string ToUpperAscii(core::string text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
    return text;
}

// Passes the length along, so a zero byte inside the text does not end it. Nothing here returns
// null by itself: an empty text takes the same call with length 0.
ScriptingStringPtr StringOrNull(const std::string& text)
{
    return ScriptingStringFromUtf8WithLength(text.data(), static_cast<uint32_t>(text.size()));
}

// A location is made absolute by the managed WebRequestUtils.RedirectTo while the runtime runs on this thread; what
// it raises is logged and gives an empty URL, which ends the request with 4.
std::string ResolveRedirectThroughScripts(const std::string& current, const std::string& location)
{
    // A managed method can be called only from a thread attached to a running runtime; otherwise
    // the native resolution does the work.
    if (!IsScriptingRuntimeStarted() || !ScriptingIsThreadAttached())
        return ResolveUrlReference(current, location);
    const CoreScriptingMethod& method = GetCoreScriptingClasses().webRequestUtils_RedirectTo;
    if (!method.IsCallable())
        return ResolveUrlReference(current, location);
    ScriptingMethodCall call(method.method);
    // Lets an exception come back through the argument of Invoke, so that it is handled below as a
    // failed redirect.
    call.endProcessOnException = false;
    call.AddUtf8String(current.c_str());
    call.AddUtf8String(location.c_str());
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    // A null result counts as a failure too, because the string conversion below needs an object.
    if (exception != nullptr || result == nullptr)
    {
        // The location may carry a user name and password, so it is stripped of them before it
        // reaches the log.
        VELMO_LOG_ERROR_FORMAT("Cannot follow the redirect to '%s'", UrlWithoutCredentials(location).c_str());
        return std::string();
    }
    // Invoke returns a plain object pointer. The cast through void* treats it as a string
    // unchecked, so this holds only while RedirectTo returns a string.
    const core::string text = ManagedStringRefToUtf8(static_cast<ScriptingStringPtr>(static_cast<void*>(result)));
    return std::string(text.c_str(), text.size());
}
} // namespace

// --- VelmoWebRequest ---------------------------------------------------------------------------------------------

extern "C" intptr_t VelmoWebRequest_InternalCreate()
{
    // Set before the request exists, so its redirects have the resolver from the start. Each
    // create passes the same function.
    SetRedirectUrlResolver(&ResolveRedirectThroughScripts);
    VelmoWebRequest* request = GetWebRequestManager().CreateWebRequest();
    if (request == nullptr)
        RaiseInvalidOperationException("Cannot create web request without initializing the system");
    return reinterpret_cast<intptr_t>(request);
}

// The last reference aborts a running transfer; the request lives on until its background run has ended.
extern "C" void VelmoWebRequest_InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // A second destroy finds a null pointer and does nothing, whereas the other calls on a
    // destroyed request raise.
    if (void* request = TakeNative(self))
        static_cast<VelmoWebRequest*>(request)->Release();
}

extern "C" void VelmoWebRequest_SetMethodText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    VelmoWebRequest& request = RequestOf(self);
    // Upper-cased before the comparison, so "get" matches "GET". Custom methods are changed as
    // well: "patch" is stored as "PATCH".
    const core::string method = ToUpperAscii(ManagedStringRefToUtf8(text));
    if (method.empty())
        RaiseArgumentException("Cannot set a request method to an empty or null string");
    static const char* const kMethods[] = {"GET", "POST", "PUT", "HEAD"};
    // The index in the table is the method number, so "PUT" calls SetMethod(2). The order must
    // stay the same as in the table of VelmoWebRequest_GetMethodText, or a method would read back
    // as another one.
    for (int32_t value = 0; value < 4; ++value)
        if (std::strcmp(method.c_str(), kMethods[value]) == 0)
            return RaiseOnError(request.SetMethod(value));
    RaiseOnError(request.SetCustomMethod(method.c_str()));
}

extern "C" ScriptingStringPtr VelmoWebRequest_GetMethodText(ScriptingObjectPtr self)
{
    VelmoWebRequest& request = RequestOf(self);
    static const char* const kMethods[] = {"GET", "POST", "PUT", "HEAD"};
    const int32_t method = request.GetMethod();
    // The four numbers 0 to 3 index the table; any other number means that the name is held as the
    // custom method.
    if (method >= 0 && method < 4)
        return ScriptingStringFromUtf8(kMethods[method]);
    return ScriptingStringFromUtf8(request.GetCustomMethod().c_str());
}

extern "C" void VelmoWebRequest_SetUrlText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    VelmoWebRequest& request = RequestOf(self);
    if (text == nullptr)
        RaiseNullReferenceExceptionFormatted("The URL is null");
    const core::string target = ManagedStringRefToUtf8(text);
    // The request stores the resolved URL, so reading it back can give a different text from the
    // one the script set.
    RaiseOnError(request.SetUrl(ResolveRequestTarget(target.c_str(), kLocalBaseUrl).c_str()));
}

extern "C" ScriptingStringPtr VelmoWebRequest_GetUrlText(ScriptingObjectPtr self)
{
    return ScriptingStringFromUtf8(RequestOf(self).GetUrl().c_str());
}

extern "C" void VelmoWebRequest_SetHeader(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingStringPtr value)
{
    VelmoWebRequest& request = RequestOf(self);
    const core::string headerName = ManagedStringRefToUtf8(name);
    if (headerName.empty())
        RaiseArgumentException("Cannot set a request header with a null or empty name");
    // Only null is refused here; an empty value is passed on to the request, whose own refusal
    // would come back as an error code.
    if (value == nullptr)
        RaiseArgumentException("Cannot set a request header to a null value");
    RaiseOnError(request.SetRequestHeader(headerName.c_str(), ManagedStringRefToUtf8(value).c_str()));
}

// Null until a response with that header has come.
extern "C" ScriptingStringPtr VelmoWebRequest_GetResponseHeader(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    VelmoWebRequest& request = RequestOf(self);
    // The response is looked at only once the request is done. Until then the answer is null, the
    // same as for a header that is missing.
    const StatusHelper* response = request.IsDone() ? request.GetLastResponse() : nullptr;
    const core::string* value = response != nullptr ? response->headers.Find(ManagedStringRefToUtf8(name).c_str()) : nullptr;
    return value != nullptr ? ScriptingStringFromUtf8(value->c_str()) : nullptr;
}

extern "C" ScriptingObjectPtr VelmoWebRequest_StartSending(ScriptingObjectPtr self)
{
    VelmoWebRequest& request = RequestOf(self);
    ScriptingClassPtr klass = GetCoreScriptingClasses().asyncOperation;
    // The managed wrapper is made before the send, so a failure to make it raises while no
    // transfer has been started yet.
    ScriptingObjectPtr wrapper = klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
    if (wrapper == nullptr)
        RaiseInvalidOperationException("Cannot make the operation of a web request");
    int32_t error = kWebErrorOK;
    VelmoWebRequestAsyncOperation* operation = VelmoWebRequestAsyncOperation::Send(request, &error);
    // A null operation must raise in every case. RaiseOnError returns quietly on kWebErrorOK, so
    // that code is replaced by kWebErrorUnknown; otherwise the wrapper would be returned with a
    // null native pointer.
    if (operation == nullptr)
        RaiseOnError(error != kWebErrorOK ? error : kWebErrorUnknown);
    // The wrapper is an object of the general async operation class, so the address it holds must
    // be that of the AsyncOperation base, which can differ from the address of the derived object.
    ScriptingSetNativePointer(wrapper, static_cast<AsyncOperation*>(operation));
    return wrapper;
}

extern "C" void VelmoWebRequest_Abort(ScriptingObjectPtr self)
{
    RequestOf(self).Abort();
}

// Null while the request runs and after it succeeded.
extern "C" ScriptingStringPtr VelmoWebRequest_get_error(ScriptingObjectPtr self)
{
    VelmoWebRequest& request = RequestOf(self);
    const char* text = request.IsDone() ? WebRequestErrorText(request.GetError()) : nullptr;
    return text != nullptr ? ScriptingStringFromUtf8(text) : nullptr;
}

// The last response's status; -1 before any response.
extern "C" int64_t VelmoWebRequest_get_responseCode(ScriptingObjectPtr self)
{
    VelmoWebRequest& request = RequestOf(self);
    // A request that is still running gives -1 even if a response, such as a redirect, has already
    // come.
    if (!request.IsDone())
        return -1;
    const StatusHelper* response = request.GetLastResponse();
    return response != nullptr ? response->status : -1;
}

extern "C" bool VelmoWebRequest_get_isDone(ScriptingObjectPtr self)
{
    return RequestOf(self).IsDone();
}

extern "C" bool VelmoWebRequest_get_isNetworkError(ScriptingObjectPtr self)
{
    // This and isHttpError compare the same single state, so one state value cannot be both kinds
    // of error.
    return RequestOf(self).GetState() == kWebRequestNetworkError;
}

extern "C" bool VelmoWebRequest_get_isHttpError(ScriptingObjectPtr self)
{
    return RequestOf(self).GetState() == kWebRequestHttpError;
}

extern "C" float VelmoWebRequest_get_downloadProgress(ScriptingObjectPtr self)
{
    return RequestOf(self).GetDownloadProgress();
}

extern "C" uint64_t VelmoWebRequest_get_downloadedBytes(ScriptingObjectPtr self)
{
    return RequestOf(self).GetDownloadedBytes();
}

// A null handler clears it; a destroyed one raises.
extern "C" void VelmoWebRequest_InternalSetDownloadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    VelmoWebRequest& request = RequestOf(self);
    // The handler is resolved before the request is touched, so a destroyed handler raises and
    // leaves the request's current one in place. A refusal by the request itself comes back as a
    // code and raises too.
    RaiseOnError(request.SetDownloadHandler(handler != nullptr ? &DownloadOf(handler) : nullptr));
}

extern "C" void VelmoWebRequest_InternalSetUploadHandler(ScriptingObjectPtr self, ScriptingObjectPtr handler)
{
    VelmoWebRequest& request = RequestOf(self);
    RaiseOnError(request.SetUploadHandler(handler != nullptr ? &NativeOf<UploadHandler>(handler, "UploadHandler") : nullptr));
}

// --- DownloadHandler ---------------------------------------------------------------------------------------------

extern "C" void DownloadHandler_InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // Gives up the managed object's reference instead of deleting the handler. The pointer was
    // cleared first, so a repeated call releases nothing.
    if (void* handler = TakeNative(self))
        static_cast<DownloadHandler*>(handler)->Release();
}

extern "C" bool DownloadHandler_get_isDone(ScriptingObjectPtr self)
{
    return DownloadOf(self).IsDone();
}

extern "C" ScriptingStringPtr DownloadHandler_GetContentType(ScriptingObjectPtr self)
{
    return ScriptingStringFromUtf8(DownloadOf(self).GetContentType().c_str());
}

// An unknown charset is reported and the body read as UTF-8.
extern "C" ScriptingStringPtr DownloadHandler_ChooseTextEncodingAndDecode(ScriptingArrayPtr bytes, ScriptingStringPtr contentType)
{
    const int32_t length = ScriptingArrayLength(bytes);
    // An empty array has no element 0 to take the address of, so data stays null and goes on with
    // length 0. The last two arguments are the index and the element size in bytes.
    const auto* data = length > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(bytes, 0, 1)) : nullptr;
    const core::string type = ManagedStringRefToUtf8(contentType);
    const std::string charset = CharsetOfContentType(type.c_str());
    std::string text;
    // A false result only leads to the warning; the text that was decoded is returned either way.
    if (!DecodeBodyText(data, static_cast<size_t>(length), charset, text))
        VELMO_LOG_WARNING_FORMAT("Unsupported encoding '%s' in content type '%s': the text is read as UTF-8",
                                 charset.c_str(), type.c_str());
    return StringOrNull(text);
}

extern "C" intptr_t DownloadHandlerBuffer_InternalCreateBuffer()
{
    // Converted to the base class before the address becomes an integer, because DownloadOf later
    // reads it back as a DownloadHandler.
    return reinterpret_cast<intptr_t>(static_cast<DownloadHandler*>(new DownloadHandlerBuffer()));
}

extern "C" ScriptingArrayPtr DownloadHandlerBuffer_InternalGetData(ScriptingObjectPtr self)
{
    DownloadHandler& handler = DownloadOf(self);
    // Read once and used for both the allocation and the copy, so the two sizes agree.
    const uint64_t length = handler.GetReceivedLength();
    ScriptingArrayPtr result = ScriptingArrayNew(FindClassInAssembly("mscorlib.dll", "System", "Byte"), 1, static_cast<int64_t>(length));
    // The script gets its own copy, which stays valid after the handler is gone. With no bytes
    // received the copy is skipped and an empty array is returned, not null.
    if (length != 0)
        std::memcpy(ScriptingArrayElementAddress(result, 0, 1), handler.GetDataPointer(), static_cast<size_t>(length));
    return result;
}

// --- UploadHandler -----------------------------------------------------------------------------------------------

extern "C" void UploadHandler_InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    if (void* handler = TakeNative(self))
        static_cast<UploadHandler*>(handler)->Release();
}

// A null or empty array makes a handler without payload: its reads fail and a request sending it ends with 17.
extern "C" intptr_t UploadHandlerRaw_InternalCreateRaw(ScriptingArrayPtr data)
{
    const int32_t length = ScriptingArrayLength(data);
    const void* bytes = length > 0 ? ScriptingArrayElementAddress(data, 0, 1) : nullptr;
    // Stored as the UploadHandler base, the type that the destroy call, the content type setter
    // and the request's setter cast back to.
    return reinterpret_cast<intptr_t>(static_cast<UploadHandler*>(new UploadHandlerRaw(bytes, static_cast<uint64_t>(length))));
}

extern "C" void UploadHandlerRaw_InternalSetContentType(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    NativeOf<UploadHandler>(self, "UploadHandler").SetContentType(ManagedStringRefToUtf8(text).c_str());
}

// --- WebRequestUtils ---------------------------------------------------------------------------------------------

// Null when the base is no absolute URL and the reference is not absolute either.
extern "C" ScriptingStringPtr WebRequestUtils_InternalResolveReference(ScriptingStringPtr base, ScriptingStringPtr reference)
{
    const core::string current = ManagedStringRefToUtf8(base);
    const core::string location = ManagedStringRefToUtf8(reference);
    // An absolute reference is returned as given, before the base is looked at, so here an
    // unusable base does no harm.
    if (!UrlScheme(location.c_str()).empty())
        return StringOrNull(location.c_str());
    // A relative reference needs a base with a scheme; null tells the managed caller that there is
    // nothing to resolve against.
    if (UrlScheme(current.c_str()).empty())
        return nullptr;
    return StringOrNull(ResolveUrlReference(current.c_str(), location.c_str()));
}

extern "C" ScriptingStringPtr WebRequestUtils_ResolveTargetUrl(ScriptingStringPtr target, ScriptingStringPtr localBase)
{
    if (target == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // The same resolution as in VelmoWebRequest_SetUrlText, but the caller supplies the local base
    // in place of kLocalBaseUrl, and no request is involved.
    return StringOrNull(ResolveRequestTarget(ManagedStringRefToUtf8(target).c_str(), ManagedStringRefToUtf8(localBase).c_str()));
}
