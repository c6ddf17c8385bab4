/*
 * Keeps one process-wide table of libcurl functions behind a lazy loader. ResolveCalls fills the
 * table and runs curl_global_init, so a failed initialisation is reported just like a missing
 * function. LoadCurl turns a failure into a log entry and a null result; Curl then reads the same
 * table.
 */
#include "Platform/URLConnection/CurlLibrary.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/DynamicLibrarySet.h"

namespace url_connection
{
namespace
{
bool ResolveCalls(const DynamicLibrarySet& set, CurlCalls& calls, std::string& error)
{
#define VELMO_CURL_CALL_RESOLVE(name) VELMO_RESOLVE_LIBRARY_CALL(set, calls, name, error)
    VELMO_CURL_CALLS(VELMO_CURL_CALL_RESOLVE)
#undef VELMO_CURL_CALL_RESOLVE
    if (calls.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    {
        error = "curl_global_init failed";
        return false;
    }
    return true;
}

LazyLibraryCalls<CurlCalls>& Library()
{
    // Allocated and never deleted, so the table outlives static destructors that may still use
    // curl.
    static auto* library = new LazyLibraryCalls<CurlCalls>("URL connections: libcurl's functions", {"libcurl.so.4"}, &ResolveCalls);
    return *library;
}
} // namespace

const CurlCalls* LoadCurl(std::string* error)
{
    std::string reason;
    const CurlCalls* calls = Library().Load(reason);
    if (!calls)
    {
        ReportLogMessage(reason.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        if (error)
            *error = reason;
    }
    return calls;
}

const CurlCalls& Curl()
{
    return Library().Get();
}

void SetCurlLibraryNameForTesting(std::string name)
{
    Library().SetNamesForTesting(name.empty() ? std::vector<std::string>() : std::vector<std::string>{name});
}
} // namespace url_connection
