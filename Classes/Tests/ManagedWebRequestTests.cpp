// The scripts' web requests end to end: the managed classes' bodies and internal calls over the request's steps, the
// shell's connection, libcurl and a loopback server; the URL texts the managed side resolves.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"

#include "Classes/Velmo/WWWConnection.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace
{
using ManagedRequest = VelmoEngine_Networking_VelmoWebRequest;
using corvan::vm::NewStringFromUtf8;

// A null managed text comes back as "(null)", so a comparison can tell it from an empty text: a
// download without an error is expected as "(null)", while the text of a download that failed on
// redirects is expected as "".
std::string Utf8(ManagedStringHeader* text)
{
    return text == nullptr ? std::string("(null)") : corvan::vm::StringToUtf8(text);
}

// The text is handed over as a C string, so it would end at an embedded zero byte; bodies with
// such bytes go through NewBytes instead.
ManagedStringHeader* Text(const std::string& text)
{
    return NewStringFromUtf8(text.c_str());
}

// Builds a route from its status and body. The reason phrase follows from the status: 200 gives
// "OK", 404 gives "Not Found", and whatever else gives "Moved", which suits the 301 and 302 routes
// here. A route with another status would need its reason set by hand.
loopback_http::Route Answer(int status, const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {})
{
    loopback_http::Route route;
    route.status = status;
    route.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Moved";
    route.body = body;
    route.headers = std::move(headers);
    return route;
}

// The fixture puts the whole path of a request in place for one test: the scripting runtime, the
// job system, the connection and the request manager, with a loopback server at the far end.
// googletest builds a new fixture for each test, so the server's record starts empty and a test
// may address its requests by index.
class ManagedWebRequestTest : public ScriptingObjectModelTest
{
protected:
    // The order matters: the manager starts last, when the job system and the connection
    // operations it works with are in place. Creating a request without a running manager raises
    // an exception.
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        InitializeJobSystem();
        InstallWWWConnectionOperations();
        GetWebRequestManager().Initialize();
    }
    // Undoes SetUp from the end: the manager stops first, while the connection operations and the
    // job system are still there for requests that have not ended.
    void TearDown() override
    {
        GetWebRequestManager().Shutdown();
        // Puts a default-constructed set of operations in the place of the installed ones, so the
        // connection does not stay registered for later tests in the same process.
        SetWebConnectionOperations(WebConnectionOperations());
        CleanupJobSystem();
    }

    // Allocates the managed object and then runs its constructor by hand, as two separate steps;
    // an exception from the constructor passes on to the caller. The request is not sent. The
    // caller must end it with ReleaseNative, which frees the native half.
    static ManagedRequest* NewRequest(const std::string& url, const std::string& method)
    {
        auto* request = reinterpret_cast<ManagedRequest*>(
            ScriptingObjectNew(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Networking", "VelmoWebRequest")));
        VelmoEngine_Networking_VelmoWebRequest_ctor_UrlMethod(request, Text(url), Text(method), nullptr);
        return request;
    }

    // m_Ptr holds the native request's address as an integer and becomes 0 on release. There is no
    // check here, so this may be called only while the request still has its native half.
    static VelmoWebRequest& Native(ManagedRequest* request) { return *reinterpret_cast<VelmoWebRequest*>(request->m_Ptr); }

    // Sends the request and runs the main thread's callbacks (the redirects resolve there) until it has ended.
    static bool Send(ManagedRequest* request)
    {
        // No operation comes back when sending could not start. Waiting would then just use up the
        // deadline, so the failure is reported at once.
        if (VelmoEngine_Networking_VelmoWebRequest_StartSending(request, nullptr) == nullptr)
            return false;
        return WaitUntilDone(request);
    }

    // Polls until the request has ended or 20 seconds have passed. The calling thread must be the
    // main thread, because the loop itself runs the callbacks queued for it; a plain sleep would
    // leave a redirect unresolved and the request unfinished until the deadline.
    static bool WaitUntilDone(ManagedRequest* request)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!VelmoEngine_Networking_VelmoWebRequest_get_isDone(request, nullptr) && std::chrono::steady_clock::now() < deadline)
        {
            RunMainThreadJobCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Callbacks may have been queued between the loop's last run and the end of the request,
        // so they are run once more. The state is then read afresh, which makes a wait that timed
        // out return false.
        RunMainThreadJobCallbacks();
        return VelmoEngine_Networking_VelmoWebRequest_get_isDone(request, nullptr);
    }

    // A GET of the target, aborted once the server has its request, then waited for.
    ManagedRequest* AbortedOnceSent(const std::string& target)
    {
        // The server's count covers the whole test, so the wait is for growth and not for a fixed
        // number. In the script case list five requests have arrived by now, and the loop below
        // ends when the count reaches 6.
        const size_t before = m_Server.RequestCount();
        ManagedRequest* request = VelmoEngine_Networking_VelmoWebRequest_Get(Text(m_Server.Address(target)), nullptr);
        if (VelmoEngine_Networking_VelmoWebRequest_StartSending(request, nullptr) == nullptr)
            return request;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Main thread callbacks are not run in this loop, so it suits a plain GET that reaches the
        // server without them.
        while (m_Server.RequestCount() <= before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Aborting only after the server has counted the request makes the outcome repeatable: the
        // request is in the server's record, and with a silent route the abort falls in the middle
        // of the transfer.
        VelmoEngine_Networking_VelmoWebRequest_Abort(request, nullptr);
        // The result is dropped here; callers assert isDone on the returned request themselves.
        WaitUntilDone(request);
        return request;
    }

    // Decodes the body through the request's download handler, so the charset of the response
    // applies and an unknown one is logged during this call.
    static std::string BodyText(ManagedRequest* request)
    {
        return Utf8(VelmoEngine_Networking_DownloadHandler_GetBodyText(
            VelmoEngine_Networking_VelmoWebRequest_get_downloadHandler(request, nullptr), nullptr));
    }

    // A member outlives TearDown, so the server is still there while the manager shuts down with
    // requests possibly under way.
    loopback_http::Server m_Server;
};

// Method texts are matched without regard to case. "post" becomes the built-in POST method, while
// "Patch", which has no method of its own, becomes a custom one with the verb "PATCH". Nothing is
// sent, so the address needs no server.
TEST_F(ManagedWebRequestTest, MethodTextsBecomeMethodsOrUpperCasedVerbs)
{
    ManagedRequest* post = NewRequest("http://127.0.0.1/", "post");
    EXPECT_EQ(Native(post).GetMethod(), kWebMethodPost);
    ManagedRequest* patch = NewRequest("http://127.0.0.1/", "Patch");
    EXPECT_EQ(Native(patch).GetMethod(), kWebMethodCustom);
    EXPECT_STREQ(Native(patch).GetCustomMethod().c_str(), "PATCH");
    EXPECT_EQ(Utf8(VelmoEngine_Networking_VelmoWebRequest_GetMethodText(patch, nullptr)), "PATCH");
    // Raised gives the exception's type and message as one text, so both are fixed by these
    // comparisons. A rejected call is made on the same request each time, which stays usable for
    // the next.
    EXPECT_EQ(Raised([&] { VelmoEngine_Networking_VelmoWebRequest_SetMethodText(post, Text(""), nullptr); }),
              "ArgumentException: Cannot set a request method to an empty or null string");
    EXPECT_EQ(Raised([&] { VelmoEngine_Networking_VelmoWebRequest_SetHeader(post, Text(""), Text("v"), nullptr); }),
              "ArgumentException: Cannot set a request header with a null or empty name");
    // "Host" stands for the headers that the system fills in itself; a script's attempt to set one
    // is an error and is not silently ignored.
    EXPECT_EQ(Raised([&] { VelmoEngine_Networking_VelmoWebRequest_SetHeader(post, Text("Host"), Text("x"), nullptr); }),
              "InvalidOperationException: Cannot override system-specified headers");
    for (ManagedRequest* request : {post, patch})
        VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(request, nullptr);
}

TEST_F(ManagedWebRequestTest, RequestTextsResolveAgainstTheLocalBase)
{
    const struct
    {
        const char* target;
        const char* local;  // a request's URL, made against the local base
        const char* other;  // against "https://base.example/d/"
    } cases[] = {
        {"//example.com/x", "http://example.com/x", "https://example.com/x"},
        {"/a/b?c", "http://localhost/a/b?c", "https://base.example/a/b?c"},
        {"example.com/x", "http://example.com/x", "https://example.com/x"},
        {"127.0.0.1:8080/p", "http://127.0.0.1:8080/p", "https://127.0.0.1:8080/p"},
        {"https://a.example/c", "https://a.example/c", "https://a.example/c"},
        {"file:///tmp/x", "file:///tmp/x", "file:///tmp/x"},
        {"page", "http://localhost/page", "https://base.example/d/page"},
    };
    for (const auto& c : cases)
    {
        ManagedRequest* request = NewRequest(c.target, "GET");
        EXPECT_EQ(Utf8(VelmoEngine_Networking_VelmoWebRequest_GetUrlText(request, nullptr)), c.local) << c.target;
        // This call takes its base as an argument and needs no request, which is how the same
        // target can be tried against a base other than the local one.
        EXPECT_EQ(Utf8(VelmoEngineInternal_WebRequestUtils_ResolveTargetUrl(Text(c.target), Text("https://base.example/d/"), nullptr)),
                  c.other)
            << c.target;
        VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(request, nullptr);
    }
}

// The base has the directory /b/c/, the last segment "d;p" and the query "q". For "../g" the last
// segment is dropped, ".." takes away "c", and "g" is added, giving /b/g. Further ".." steps stop
// at the root, so "../../../g" gives /g. "?y" keeps the last segment and replaces the query, and
// "#s" keeps both.
TEST_F(ManagedWebRequestTest, RedirectLocationsResolveAsTheReferenceExamples)
{
    const char* const base = "http://a/b/c/d;p?q";
    const struct
    {
        const char* location;
        const char* url;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"./../g", "http://a/b/g"},
        {"g/../h", "http://a/b/c/h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(VelmoEngineInternal_WebRequestUtils_RedirectTo(Text(base), Text(c.location), nullptr)), c.url) << c.location;
    // "no/base" has no scheme, so there is nothing absolute to resolve against. The exception
    // names the location, not the base.
    EXPECT_EQ(Raised([&] { VelmoEngineInternal_WebRequestUtils_RedirectTo(Text("no/base"), Text("g"), nullptr); }),
              "FormatException: Invalid URI: cannot resolve the redirect location 'g'");
    // rfind with position 0 looks for the name at the start of the text alone and returns 0 when
    // it is there. This fixes the exception's type and leaves its message open.
    EXPECT_EQ(Raised([&] { VelmoEngineInternal_WebRequestUtils_RedirectTo(Text(base), nullptr, nullptr); }).rfind("NullReferenceException", 0),
              0u);
}

// A download made with bytes is a POST of them as form data; without bytes it is a GET (no body); either way the
// response reaches the download.
TEST_F(ManagedWebRequestTest, ADownloadWithBytesPostsThemAsFormDataAndWithoutBytesGets)
{
    m_Server.SetRoute("/echo", Answer(200, "seen"));
    for (bool withBytes : {true, false})
    {
        // The server is shared by both passes, so the second starts with a count of 1; comparing
        // with the count before shows that a pass made exactly one request.
        const size_t before = m_Server.RequestCount();
        auto* download = reinterpret_cast<VelmoEngine_WWW*>(ScriptingObjectNew(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "WWW")));
        ManagedArrayHeader* bytes = nullptr;
        if (withBytes)
        {
            // Five elements hold "a=1&b" without its closing zero, which would otherwise become
            // part of the posted body.
            bytes = reinterpret_cast<ManagedArrayHeader*>(ScriptingArrayNew(FindClassInAssembly("mscorlib.dll", "System", "Byte"), 1, 5));
            std::memcpy(ManagedArrayElements(bytes), "a=1&b", 5);
        }
        // This constructor also starts the request, so the test goes straight to waiting and calls
        // no StartSending. With null bytes the same constructor makes a GET.
        VelmoEngine_WWW_ctor_Headers(download, Text(m_Server.Address("/echo")), bytes, nullptr, nullptr);
        ASSERT_TRUE(WaitUntilDone(download->m_Request)) << withBytes;
        EXPECT_EQ(VelmoEngine_Networking_VelmoWebRequest_get_responseCode(download->m_Request, nullptr), 200) << withBytes;
        EXPECT_EQ(BodyText(download->m_Request), "seen") << withBytes;
        ASSERT_EQ(m_Server.RequestCount(), before + 1) << withBytes;
        const loopback_http::Request request = m_Server.Requests().back();
        EXPECT_EQ(request.method, withBytes ? "POST" : "GET");
        EXPECT_EQ(request.body, withBytes ? "a=1&b" : "");
        if (withBytes)
        {
            EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
        }
        VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(download->m_Request, nullptr);
    }
}

// The same word arrives in two encodings. In ISO-8859-1 the last letter is the single byte E9,
// which must come out as the two UTF-8 bytes C3 A9; the quotes around the charset's name must not
// get in the way. An unknown charset is read as UTF-8 with one warning, and a missing one as UTF-8
// without a warning.
TEST_F(ManagedWebRequestTest, GetDecodesTheBodyByTheCharsetItsTypeNames)
{
    m_Server.SetRoute("/latin", Answer(200, "caf\xe9", {{"Content-Type", "text/plain; charset=\"ISO-8859-1\""}}));
    m_Server.SetRoute("/odd", Answer(200, "caf\xc3\xa9", {{"Content-Type", "text/plain; charset=klingon"}}));
    m_Server.SetRoute("/plain", Answer(200, "caf\xc3\xa9"));
    const struct
    {
        const char* target;
        const char* text;
        size_t warnings;
    } cases[] = {{"/latin", "caf\xc3\xa9", 0}, {"/odd", "caf\xc3\xa9", 1}, {"/plain", "caf\xc3\xa9", 0}};
    for (const auto& c : cases)
    {
        ManagedRequest* request = VelmoEngine_Networking_VelmoWebRequest_Get(Text(m_Server.Address(c.target)), nullptr);
        ASSERT_TRUE(Send(request)) << c.target;
        EXPECT_EQ(VelmoEngine_Networking_VelmoWebRequest_get_responseCode(request, nullptr), 200) << c.target;
        EXPECT_EQ(VelmoEngine_Networking_VelmoWebRequest_get_error(request, nullptr), nullptr) << c.target;
        // The capture starts after the request has ended, because the body is decoded when its
        // text is read and the warning comes from there.
        CapturedLog log;
        EXPECT_EQ(BodyText(request), c.text) << c.target;
        size_t warnings = 0;
        // Counts just the messages that name the unknown charset, so other log lines do not
        // disturb the result, and a warning logged twice would be noticed.
        for (const CapturedLog::Entry& entry : log.entries)
            warnings += entry.message.find("Unsupported encoding 'klingon'") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, c.warnings) << c.target;
        VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(request, nullptr);
    }
    // The first recorded request is the one for "/latin". The test set no headers on it, so this
    // one was added by the request system.
    EXPECT_EQ(m_Server.Requests().at(0).Header("X-Velmo-Version"), "2017.1.1f1");
}

// Four ways a request can end: after a redirect, with an HTTP error, with a redirect it cannot
// take, and by an abort. An HTTP error and a network error exclude each other here: a 404 is a
// complete answer with a body, the other two failures are not.
TEST_F(ManagedWebRequestTest, RedirectsErrorsAndAbortAsScriptsSeeThem)
{
    // The location is relative to the directory of the old target, so "new?x=1" becomes
    // "/dir/new?x=1". The route below is registered without the query and still answers it.
    m_Server.SetRoute("/dir/old", Answer(301, "", {{"Location", "new?x=1"}}));
    m_Server.SetRoute("/dir/new", Answer(200, "moved here"));
    m_Server.SetRoute("/missing", Answer(404, "not here"));
    m_Server.SetRoute("/elsewhere", Answer(302, "", {{"Location", "ftp://127.0.0.1/file"}}));
    loopback_http::Route silent = Answer(200, "late");
    // The 8 seconds are shorter than the 20 second wait. If the abort had no effect, the request
    // would end normally within the wait, and the checks for a network error would fail instead of
    // the wait.
    silent.silentMs = 8000;
    m_Server.SetRoute("/silent", silent);

    ManagedRequest* moved = VelmoEngine_Networking_VelmoWebRequest_Get(Text(m_Server.Address("/dir/old")), nullptr);
    ASSERT_TRUE(Send(moved));
    EXPECT_EQ(VelmoEngine_Networking_VelmoWebRequest_get_responseCode(moved, nullptr), 200);
    EXPECT_EQ(BodyText(moved), "moved here");
    // The native request counts the responses it went through: the 301 and the 200 make two,
    // though the script sees just the last code.
    EXPECT_EQ(Native(moved).GetResponseCount(), 2u);
    EXPECT_EQ(m_Server.Requests().at(1).target, "/dir/new?x=1");

    ManagedRequest* missing = VelmoEngine_Networking_VelmoWebRequest_Get(Text(m_Server.Address("/missing")), nullptr);
    ASSERT_TRUE(Send(missing));
    EXPECT_TRUE(VelmoEngine_Networking_VelmoWebRequest_get_isHttpError(missing, nullptr));
    EXPECT_FALSE(VelmoEngine_Networking_VelmoWebRequest_get_isNetworkError(missing, nullptr));
    EXPECT_EQ(VelmoEngine_Networking_VelmoWebRequest_get_responseCode(missing, nullptr), 404);
    // The request's own error is a general text without the code. The download class words the
    // same status as "404 Not Found".
    EXPECT_EQ(Utf8(VelmoEngine_Networking_VelmoWebRequest_get_error(missing, nullptr)), "Generic/unknown HTTP error");
    EXPECT_EQ(BodyText(missing), "not here");

    ManagedRequest* elsewhere = VelmoEngine_Networking_VelmoWebRequest_Get(Text(m_Server.Address("/elsewhere")), nullptr);
    ASSERT_TRUE(Send(elsewhere));
    EXPECT_TRUE(VelmoEngine_Networking_VelmoWebRequest_get_isNetworkError(elsewhere, nullptr));
    // The redirect leads to an ftp URL. The request ends as a network error with a code of its
    // own, distinct from the abort's below.
    EXPECT_EQ(Native(elsewhere).GetError(), 4);

    ManagedRequest* aborted = AbortedOnceSent("/silent");
    ASSERT_TRUE(VelmoEngine_Networking_VelmoWebRequest_get_isDone(aborted, nullptr));
    EXPECT_TRUE(VelmoEngine_Networking_VelmoWebRequest_get_isNetworkError(aborted, nullptr));
    EXPECT_EQ(Native(aborted).GetError(), 17);

    for (ManagedRequest* request : {moved, missing, elsewhere, aborted})
        VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(request, nullptr);
}

// Releasing a request releases its handlers' native halves too, as long as the matching flag is
// set, which it is by default for the download handler. The requests are not sent; this is about
// ownership alone.
TEST_F(ManagedWebRequestTest, ReleaseTakesTheHandlersAlongUnlessTheirFlagIsCleared)
{
    ManagedRequest* request = VelmoEngine_Networking_VelmoWebRequest_Get(Text("http://127.0.0.1/"), nullptr);
    // Taken before the release, so that the handler's pointer can still be looked at once the
    // request is gone.
    auto* download = VelmoEngine_Networking_VelmoWebRequest_get_downloadHandler(request, nullptr);
    ASSERT_NE(download, nullptr);
    ASSERT_NE(download->m_Ptr, 0);
    VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(request, nullptr);
    EXPECT_EQ(request->m_Ptr, 0);
    EXPECT_EQ(download->m_Ptr, 0);
    // A second release finds the pointer at 0 and must do nothing, since scripts may dispose of a
    // request that has been released already. Other calls on it raise an exception, as the next
    // check shows.
    VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(request, nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_Networking_VelmoWebRequest_get_isDone(request, nullptr); }),
              "NullReferenceException: VelmoWebRequest has already been destroyed");

    ManagedRequest* keeping = VelmoEngine_Networking_VelmoWebRequest_Get(Text("http://127.0.0.1/"), nullptr);
    auto* kept = VelmoEngine_Networking_VelmoWebRequest_get_downloadHandler(keeping, nullptr);
    VelmoEngine_Networking_VelmoWebRequest_set_ReleaseDownloadHandlerWithRequest(keeping, false, nullptr);
    // The finalizer takes the same path as an explicit release and must respect the cleared flag:
    // the request's pointer goes to 0 and the handler's stays.
    VelmoEngine_Networking_VelmoWebRequest_Finalize(keeping, nullptr);
    EXPECT_EQ(keeping->m_Ptr, 0);
    EXPECT_NE(kept->m_Ptr, 0);
    // With the flag cleared the handler belongs to the caller, who has to release it separately,
    // or its native half would stay behind.
    VelmoEngine_Networking_DownloadHandler_ReleaseNative(kept, nullptr);
    EXPECT_EQ(kept->m_Ptr, 0);
}

VelmoEngine_WebForm* NewForm()
{
    auto* form = reinterpret_cast<VelmoEngine_WebForm*>(ScriptingObjectNew(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "WebForm")));
    VelmoEngine_WebForm_ctor(form, nullptr);
    return form;
}

// Copies by length and not up to a zero byte, so binary content such as a picture in a form
// survives whole. The last argument is the element size, one byte.
std::string Bytes(ManagedArrayHeader* array)
{
    const size_t length = ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(array));
    return std::string(static_cast<const char*>(ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(array), 0, 1)), length);
}

// The reverse of Bytes: the managed array gets exactly as many elements as the text has bytes,
// with no closing zero.
ManagedArrayHeader* NewBytes(const std::string& bytes)
{
    ScriptingArrayPtr array = ScriptingArrayNew(FindClassInAssembly("mscorlib.dll", "System", "Byte"), 1, static_cast<int64_t>(bytes.size()));
    std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return reinterpret_cast<ManagedArrayHeader*>(array);
}

// The space in "x y" is sent as "+", and the pairs keep the order in which they were added.
// Reading the body does not use the form up: the same form is posted afterwards and the server
// receives the same bytes.
TEST_F(ManagedWebRequestTest, TextFormsPostUrlEncodedPairs)
{
    m_Server.SetRoute("/form", Answer(200, "posted"));
    VelmoEngine_WebForm* form = NewForm();
    VelmoEngine_WebForm_AddTextField(form, Text("a"), Text("1"), nullptr);
    VelmoEngine_WebForm_AddTextField(form, Text("b"), Text("x y"), nullptr);
    EXPECT_EQ(Bytes(VelmoEngine_WebForm_GetBody(form, nullptr)), "a=1&b=x+y");
    EXPECT_EQ(Utf8(VelmoEngine_WebForm_get_ContentTypeHeader(form, nullptr)), "application/x-www-form-urlencoded");

    ManagedRequest* request = VelmoEngine_Networking_VelmoWebRequest_PostForm(Text(m_Server.Address("/form")), form, nullptr);
    ASSERT_TRUE(Send(request));
    EXPECT_EQ(BodyText(request), "posted");
    // A form without fields posts an empty body and still reaches its end.
    ManagedRequest* empty = VelmoEngine_Networking_VelmoWebRequest_PostForm(Text(m_Server.Address("/form")), NewForm(), nullptr);
    ASSERT_TRUE(Send(empty));
    EXPECT_EQ(Native(empty).GetState(), kWebRequestDone);
    EXPECT_EQ(Native(empty).GetError(), 0);

    const std::vector<loopback_http::Request> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "a=1&b=x+y");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, "");
    // The length is stated even for an empty body, so the server knows that nothing follows and
    // can answer.
    EXPECT_EQ(seen[1].Header("Content-Length"), "0");
    for (ManagedRequest* r : {request, empty})
        VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(r, nullptr);
}

// The script case list a test bundle runs: each request's end as one printed line (state, code, error, body length),
// and what the server recorded of it.
TEST_F(ManagedWebRequestTest, TheScriptCaseListEndsAsTheServerRecordedIt)
{
    m_Server.SetRoute("/get", Answer(200, "0123456789"));
    m_Server.SetRoute("/form", Answer(200, "posted"));
    m_Server.SetRoute("/old", Answer(301, "", {{"Location", "/new"}}));
    m_Server.SetRoute("/new", Answer(200, "moved here"));
    m_Server.SetRoute("/missing", Answer(404, "not here"));
    loopback_http::Route silent = Answer(200, "late");
    silent.silentMs = 8000;
    m_Server.SetRoute("/silent", silent);

    // Reads the state, code, error and body length of an ended request, so it must run before the
    // request is released. A missing handler or a missing body counts as 0 bytes, and a missing
    // error prints as "(null)".
    auto line = [](const char* name, ManagedRequest* request) {
        ManagedStringHeader* error = VelmoEngine_Networking_VelmoWebRequest_get_error(request, nullptr);
        VelmoEngine_Networking_DownloadHandler* download = VelmoEngine_Networking_VelmoWebRequest_get_downloadHandler(request, nullptr);
        ManagedArrayHeader* body = download != nullptr ? VelmoEngine_Networking_DownloadHandler_GetBodyBytes(download, nullptr) : nullptr;
        return std::string(name) + ": state " + std::to_string(Native(request).GetState()) + " code " +
               std::to_string(VelmoEngine_Networking_VelmoWebRequest_get_responseCode(request, nullptr)) + " error " + Utf8(error) + " body " +
               std::to_string(body != nullptr ? corvan::vm::ArrayLength(body) : 0u);
    };
    std::vector<std::string> printed;
    std::vector<ManagedRequest*> made;

    ManagedRequest* get = VelmoEngine_Networking_VelmoWebRequest_Get(Text(m_Server.Address("/get")), nullptr);
    // Every request here is waited for before the next one starts. The server's record is compared
    // in order further down, and overlapping requests could arrive in another order.
    ASSERT_TRUE(Send(get));
    printed.push_back(line("GET", get));
    VelmoEngine_WebForm* form = NewForm();
    VelmoEngine_WebForm_AddTextField(form, Text("a"), Text("1"), nullptr);
    VelmoEngine_WebForm_AddTextField(form, Text("b"), Text("x y"), nullptr);
    ManagedRequest* post = VelmoEngine_Networking_VelmoWebRequest_PostForm(Text(m_Server.Address("/form")), form, nullptr);
    ASSERT_TRUE(Send(post));
    printed.push_back(line("form POST", post));
    ManagedRequest* moved = VelmoEngine_Networking_VelmoWebRequest_Get(Text(m_Server.Address("/old")), nullptr);
    ASSERT_TRUE(Send(moved));
    printed.push_back(line("301 -> 200", moved));
    ManagedRequest* missing = VelmoEngine_Networking_VelmoWebRequest_Get(Text(m_Server.Address("/missing")), nullptr);
    ASSERT_TRUE(Send(missing));
    printed.push_back(line("404", missing));
    ManagedRequest* aborted = AbortedOnceSent("/silent");
    ASSERT_TRUE(VelmoEngine_Networking_VelmoWebRequest_get_isDone(aborted, nullptr));
    printed.push_back(line("abort", aborted));

    // The body lengths follow from the routes: "0123456789" and "moved here" have 10 bytes,
    // "posted" has 6 and "not here" has 8. The state tells the three kinds of end apart: 3 for
    // success, 5 for the HTTP error and 4 for the abort.
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "GET: state 3 code 200 error (null) body 10",
                           "form POST: state 3 code 200 error (null) body 6",
                           "301 -> 200: state 3 code 200 error (null) body 10",
                           "404: state 5 code 404 error Generic/unknown HTTP error body 8",
                           // The silent route sends its status line and headers, then holds the body back.
                           "abort: state 4 code 200 error Request aborted body 0",
                       }));

    const std::vector<loopback_http::Request> seen = m_Server.Requests();
    std::vector<std::string> recorded;
    // The body is joined on after a space even when it is empty, which is why the expected GET
    // lines end with a space.
    for (const loopback_http::Request& request : seen)
        recorded.push_back(request.method + " " + request.target + " " + request.body);
    // Five requests leave six records, because the redirect makes two: "/old" and then "/new". The
    // aborted request is recorded as well, since the abort waited for the server to have it.
    EXPECT_EQ(recorded, (std::vector<std::string>{"GET /get ", "POST /form a=1&b=x+y", "GET /old ", "GET /new ", "GET /missing ",
                                                  "GET /silent "}));
    // Covers the request made by following the redirect and the form's POST too, so the header
    // must be added on each of these paths.
    for (const loopback_http::Request& request : seen)
        EXPECT_EQ(request.Header("X-Velmo-Version"), "2017.1.1f1") << request.target;
    for (ManagedRequest* request : {get, post, moved, missing, aborted})
        VelmoEngine_Networking_VelmoWebRequest_ReleaseNative(request, nullptr);
}

// One binary field is enough to turn the whole form into multipart, including its plain text
// field. The binary fields get no file name or type, so both are derived: contents starting with
// the PNG signature give "pic.png" and image/png, other contents give ".dat" and
// application/octet-stream.
TEST_F(ManagedWebRequestTest, FileFormsAreMultipartWithTheirBoundary)
{
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";
    VelmoEngine_WebForm* form = NewForm();
    VelmoEngine_WebForm_AddTextField(form, Text("plain"), Text("v"), nullptr);
    VelmoEngine_WebForm_AddBinaryField(form, Text("pic"), NewBytes(png), nullptr, nullptr, nullptr);
    // The field's name has a letter outside ASCII, so the name and the file name made from it must
    // appear in the encoded "=?utf-8?Q?...?=" form, where its two bytes are written =C3=AF.
    VelmoEngine_WebForm_AddBinaryField(form, Text("na\xc3\xafve"), NewBytes("raw"), nullptr, nullptr, nullptr);
    const std::string header = Utf8(VelmoEngine_WebForm_get_ContentTypeHeader(form, nullptr));
    // The text without a boundary has 32 characters, so 72 are expected in total. This has to be
    // an ASSERT, because the line below cuts 40 characters out from behind the opening quote.
    ASSERT_EQ(header.size(), std::string("multipart/form-data; boundary=\"\"").size() + 40) << header;
    const std::string boundary = header.substr(header.find('"') + 1, 40);
    for (char c : boundary)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << boundary;
    // Each part opens with a line break, two dashes and the boundary, and a blank line separates
    // its headers from its content. The end is marked by the boundary with two more dashes. The
    // boundary is random, so the expected text is built around the one read from the header.
    EXPECT_EQ(Bytes(VelmoEngine_WebForm_GetBody(form, nullptr)),
              "\r\n--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-disposition: form-data; name=\"plain\"\r\n\r\nv" +
                  "\r\n--" + boundary + "\r\nContent-Type: image/png\r\nContent-disposition: form-data; name=\"pic\"; filename=\"pic.png\"\r\n\r\n" +
                  png + "\r\n--" + boundary +
                  "\r\nContent-Type: application/octet-stream\r\nContent-disposition: form-data; name=\"=?utf-8?Q?na=C3=AFve?=\"; "
                  "filename=\"=?utf-8?Q?na=C3=AFve.dat?=\"\r\n\r\nraw" +
                  "\r\n--" + boundary + "--\r\n");
    EXPECT_NE(Utf8(VelmoEngine_WebForm_get_ContentTypeHeader(NewForm(), nullptr)), header) << "each form draws its own boundary";
    EXPECT_EQ(Raised([&] { VelmoEngine_WebForm_AddBinaryField(form, Text("none"), nullptr, nullptr, nullptr, nullptr); }).rfind("NullReferenceException", 0),
              0u);
}

// Escaping works on UTF-8 bytes, not on characters: the last letter of the accented word is two
// bytes and becomes "%C3%A9", with upper case digits. A space becomes "+", while letters, digits
// and "-", "_", "." and "~" stay. A null text gives null, an empty one gives an empty text.
TEST_F(ManagedWebRequestTest, UrlTextsAreEscapedByteByByte)
{
    const struct
    {
        const char* text;
        const char* escaped;
    } cases[] = {{" ", "+"}, {"\x7f", "%7F"}, {"a&b=c", "a%26b%3Dc"}, {"", ""}, {"caf\xc3\xa9", "caf%C3%A9"}, {"A-z_0.9~", "A-z_0.9~"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(VelmoEngine_WWW_EscapeUrlText(Text(c.text), nullptr)), c.escaped) << c.text;
    EXPECT_EQ(VelmoEngine_WWW_EscapeUrlText(nullptr, nullptr), nullptr);
}

// Both constructors start their request at once, so the download is under way when this returns.
// With a form it is a POST of the form's body, without one a GET. The caller ends it with Dispose.
VelmoEngine_WWW* NewDownload(const std::string& url, VelmoEngine_WebForm* form = nullptr)
{
    auto* www = reinterpret_cast<VelmoEngine_WWW*>(ScriptingObjectNew(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "WWW")));
    if (form != nullptr)
        VelmoEngine_WWW_ctor_Form(www, Text(url), form, nullptr);
    else
        VelmoEngine_WWW_ctor(www, Text(url), nullptr);
    return www;
}

// Waits the way a script's coroutine does, by asking KeepWaiting, and runs the main thread's
// callbacks in between; the "/loop" and other redirects depend on them. After 20 seconds it gives
// up, and isDone then tells the caller whether the download ended.
bool WaitFor(VelmoEngine_WWW* www)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (VelmoEngine_WWW_get_KeepWaiting(www, nullptr) && std::chrono::steady_clock::now() < deadline)
    {
        RunMainThreadJobCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return VelmoEngine_WWW_get_isDone(www, nullptr);
}

TEST_F(ManagedWebRequestTest, DownloadsReportTheirStatusAsAnErrorLine)
{
    m_Server.SetRoute("/ok", Answer(200, "fine"));
    m_Server.SetRoute("/missing", Answer(404, "not here"));
    // The route redirects to itself, so just the limit on redirects can end the request. Its error
    // text names the limit, and the download's text is empty.
    m_Server.SetRoute("/loop", Answer(302, "", {{"Location", "/loop"}}));
    m_Server.SetRoute("/form", Answer(200, "posted"));
    loopback_http::Route slow = Answer(200, "late");
    // The 300 ms delay leaves time to read the download while it is still unfinished; a route that
    // answers at once could finish before the first read.
    slow.delayMs = 300;
    m_Server.SetRoute("/slow", slow);
    const struct
    {
        const char* target;
        const char* error;
        const char* text;
    } cases[] = {{"/ok", "(null)", "fine"},
                 {"/missing", "404 Not Found", "not here"},
                 {"/loop", "Redirect limit exceeded", ""}};
    for (const auto& c : cases)
    {
        VelmoEngine_WWW* www = NewDownload(m_Server.Address(c.target));
        ASSERT_TRUE(WaitFor(www)) << c.target;
        EXPECT_EQ(Utf8(VelmoEngine_WWW_get_error(www, nullptr)), c.error) << c.target;
        EXPECT_EQ(Utf8(VelmoEngine_WWW_get_text(www, nullptr)), c.text) << c.target;
        VelmoEngine_WWW_Dispose(www, nullptr);
    }

    VelmoEngine_WebForm* form = NewForm();
    VelmoEngine_WebForm_AddTextField(form, Text("a"), Text("1"), nullptr);
    VelmoEngine_WWW* posted = NewDownload(m_Server.Address("/form"), form);
    ASSERT_TRUE(WaitFor(posted));
    EXPECT_EQ(Utf8(VelmoEngine_WWW_get_text(posted, nullptr)), "posted");
    EXPECT_EQ(m_Server.Requests().back().body, "a=1");

    // An unfinished network download answers at once with its fallback values and says why in the log.
    VelmoEngine_WWW* pending = NewDownload(m_Server.Address("/slow"));
    EXPECT_TRUE(VelmoEngine_WWW_get_KeepWaiting(pending, nullptr));
    CapturedLog log;
    EXPECT_EQ(Utf8(VelmoEngine_WWW_get_text(pending, nullptr)), "");
    EXPECT_EQ(corvan::vm::ArrayLength(VelmoEngine_WWW_get_bytes(pending, nullptr)), 0u);
    EXPECT_EQ(VelmoEngine_WWW_get_error(pending, nullptr), nullptr);
    // The three reads above leave exactly two entries between them, so a getter that begins or
    // stops logging changes the count. It is an ASSERT because the next line reads the first
    // entry.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_NE(log.entries[0].message.find("has not completed the download yet"), std::string::npos) << log.entries[0].message;
    // The early reads must leave the download undisturbed: once it has ended, the same object
    // gives the real body and not the fallback read before.
    ASSERT_TRUE(WaitFor(pending));
    EXPECT_EQ(Utf8(VelmoEngine_WWW_get_text(pending, nullptr)), "late");
    for (VelmoEngine_WWW* www : {posted, pending})
        VelmoEngine_WWW_Dispose(www, nullptr);
}

// Uses no request and therefore no fixture, but managed texts need the runtime, so the test starts
// it first. Codes outside the known set, such as 306, 417, 0 and -1, give an empty text and not
// null, which Utf8 would show as "(null)".
TEST(ReasonPhraseTest, NamesTheStandardCodesOnly)
{
    ASSERT_TRUE(StartScriptingTestRuntime());
    const struct
    {
        int64_t code;
        const char* phrase;
    } cases[] = {{200, "OK"}, {206, "Partial Content"}, {304, "Not Modified"}, {306, ""}, {307, "Temporary Redirect"},
                 {404, "Not Found"}, {416, "Requested Range Not Satisfiable"}, {417, ""}, {505, "HTTP Version Not Supported"},
                 {506, ""}, {0, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(VelmoEngine_WWW_ReasonPhrase(c.code, nullptr)), c.phrase) << c.code;
}

// SetUp has started the manager, so the test stops it again first; TearDown then shuts it down a
// second time. The exception comes out of the request's constructor, before there is a native
// request to release.
TEST_F(ManagedWebRequestTest, NoRequestIsMadeBeforeTheSystemRuns)
{
    GetWebRequestManager().Shutdown();
    EXPECT_EQ(Raised([&] { NewRequest("http://127.0.0.1/", "GET"); }),
              "InvalidOperationException: Cannot create web request without initializing the system");
}

// Registered before the runtime starts, as the player does: the downloads' textures are made through them.
const bool kTextureBindingsInstalled = InstallTextureBindings();

// Adds what textures need to the request fixture: the map of texture objects and a script manager.
// Textures made during a test are recorded through Keep and destroyed at its end.
class WWWTextureTest : public ManagedWebRequestTest
{
protected:
    void SetUp() override
    {
        // The bindings are installed by the initialiser of a constant, which runs before the tests
        // start the runtime. If that failed, the texture calls could not work, so the setup stops
        // here.
        ASSERT_TRUE(kTextureBindingsInstalled);
        ManagedWebRequestTest::SetUp();
        TextureObjectMap::Create();
        m_Manager = MakeManager();
    }
    // The textures go first, while the manager and the runtime they belong to are still there. A
    // managed texture whose native half is already gone gives null and is passed over.
    void TearDown() override
    {
        for (VelmoEngine_Texture2D* texture : m_Made)
            if (Texture2D* native = Native(texture))
                DestroyObjectChecked(native, false);
        DeleteObjectNow(m_Manager);
        ManagedWebRequestTest::TearDown();
    }
    // Returns its argument, so it can be wrapped around a getter call. Null is passed through
    // without being recorded, as a getter may give no texture.
    VelmoEngine_Texture2D* Keep(VelmoEngine_Texture2D* texture)
    {
        if (texture != nullptr)
            m_Made.push_back(texture);
        return texture;
    }
    // Hides the request fixture's Native within this class, since an inner name covers the outer
    // one whatever its parameter. A request's native half would have to be reached here as
    // ManagedWebRequestTest::Native.
    static Texture2D* Native(VelmoEngine_Texture2D* managed)
    {
        return managed != nullptr ? static_cast<Texture2D*>(static_cast<Object*>(ScriptingObjectToNative(&managed->object))) : nullptr;
    }
    // A 3x2 picture with a red texel at (2, 1) and a blue one at (0, 0), as PNG bytes.
    std::string PictureBytes()
    {
        auto* texture = Keep(reinterpret_cast<VelmoEngine_Texture2D*>(ScriptingObjectNew(FindEngineClassByName("Texture2D"))));
        VelmoEngine_Texture2D_Internal_Create(texture, 3, 2, VelmoEngine_TextureFormat(4), false, false, 0, nullptr);
        VelmoEngine_Color red{1, 0, 0, 1};
        VelmoEngine_Color blue{0, 0, 1, 1};
        // Two texels in opposite corners and in different colours show a picture that is flipped
        // or has its red and blue swapped. The other four are not written, so the test compares
        // just these two.
        VelmoEngine_Texture2D_INTERNAL_CALL_SetPixel(texture, 2, 1, &red, nullptr);
        VelmoEngine_Texture2D_INTERNAL_CALL_SetPixel(texture, 0, 0, &blue, nullptr);
        VelmoEngine_Texture2D_Apply(texture, false, false, nullptr);
        ScriptingArrayPtr png = VelmoEngine_ImageConversion_EncodeToPNG(texture, nullptr);
        // Copied by length, because PNG data contains zero bytes that would cut a C string short.
        return std::string(static_cast<const char*>(ScriptingArrayElementAddress(png, 0, 1)), size_t(ScriptingArrayLength(png)));
    }

    MonoManager* m_Manager = nullptr;
    // Each read of a download's texture makes a new one, so a test can collect several from one
    // download.
    std::vector<VelmoEngine_Texture2D*> m_Made;
};

// Follows a download's texture through its possible ends: a picture, an HTTP error, a network
// error and a download still running. The sizes tell the results apart: 3x2 is the picture, 8 wide
// the fallback for a body that is no picture, and 2x2 the empty texture.
TEST_F(WWWTextureTest, ADownloadedPictureBecomesANewTextureAndFailuresTheirFallbacks)
{
    m_Server.SetRoute("/picture.png", Answer(200, PictureBytes(), {{"Content-Type", "image/png"}}));
    m_Server.SetRoute("/missing", Answer(404, "not here"));
    loopback_http::Route slow = Answer(200, "late");
    slow.delayMs = 300;
    m_Server.SetRoute("/slow", slow);

    VelmoEngine_WWW* picture = NewDownload(m_Server.Address("/picture.png"));
    ASSERT_TRUE(WaitFor(picture));
    // Both getters read the same finished download, so making a texture must not use up its bytes.
    for (bool nonReadable : {false, true})
    {
        Texture2D* texture = Native(Keep(nonReadable ? VelmoEngine_WWW_get_textureNonReadable(picture, nullptr)
                                                     : VelmoEngine_WWW_get_texture(picture, nullptr)));
        ASSERT_NE(texture, nullptr) << nonReadable;
        EXPECT_EQ(texture->GetDataWidth(), 3);
        EXPECT_EQ(texture->GetDataHeight(), 2);
        EXPECT_EQ(texture->IsReadable(), !nonReadable);
        // Pixels can be read back just from the readable texture; the other one is checked by its
        // size and its flag.
        if (!nonReadable)
        {
            ColorRGBAf texels[6];
            // The six texels come row by row, so (x, y) is at y * 3 + x: the red one at (2, 1) is
            // entry 5 and the blue one at (0, 0) is entry 0.
            ASSERT_TRUE(texture->GetPixels(0, 0, 3, 2, 0, texels, 0));
            EXPECT_FLOAT_EQ(texels[5].r, 1.0f);  // (2, 1): rows from the bottom
            EXPECT_FLOAT_EQ(texels[5].b, 0.0f);
            EXPECT_FLOAT_EQ(texels[0].r, 0.0f);
            EXPECT_FLOAT_EQ(texels[0].b, 1.0f);
        }
    }
    // Each read makes a texture of its own.
    EXPECT_NE(Keep(VelmoEngine_WWW_get_texture(picture, nullptr)), Keep(VelmoEngine_WWW_get_texture(picture, nullptr)));

    // An HTTP error is no network error: its body is loaded, and being no picture it leaves the stand-in picture.
    VelmoEngine_WWW* missing = NewDownload(m_Server.Address("/missing"));
    ASSERT_TRUE(WaitFor(missing));
    Texture2D* standIn = Native(Keep(VelmoEngine_WWW_get_texture(missing, nullptr)));
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->GetDataWidth(), 8);

    // A network error gives no texture.
    VelmoEngine_WWW* unresolved = NewDownload("http://nowhere.invalid/picture.png");
    // Names under ".invalid" are reserved and do not resolve, so this fails before a connection is
    // made and does not involve the loopback server.
    ASSERT_TRUE(WaitFor(unresolved));
    EXPECT_EQ(VelmoEngine_WWW_get_texture(unresolved, nullptr), nullptr);

    // An unfinished network download answers at once with an empty 2x2 texture and says why in the log.
    VelmoEngine_WWW* pending = NewDownload(m_Server.Address("/slow"));
    {
        // The capture lives in a block of its own, so messages logged while the download finishes
        // are not part of it.
        CapturedLog log;
        Texture2D* empty = Native(Keep(VelmoEngine_WWW_get_texture(pending, nullptr)));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->GetDataWidth(), 2);
        EXPECT_EQ(empty->GetDataHeight(), 2);
        // The first entry is read next, so an empty log must stop the test here.
        ASSERT_FALSE(log.entries.empty());
        EXPECT_NE(log.entries[0].message.find("has not completed the download yet"), std::string::npos);
    }
    // The download is allowed to finish before it is disposed of, so the loop below handles four
    // ended downloads.
    ASSERT_TRUE(WaitFor(pending));
    for (VelmoEngine_WWW* www : {picture, missing, unresolved, pending})
        VelmoEngine_WWW_Dispose(www, nullptr);
}
} // namespace
