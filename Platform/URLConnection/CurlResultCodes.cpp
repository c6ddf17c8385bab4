#include <curl/curl.h>
#include "Platform/URLConnection/URLConnection.h"

namespace url_connection
{
namespace
{
struct CurlCodeMapping
{
    CURLcode curl;
    int64_t platform;
};

// Each libcurl result as the URL-loading code the platform reports for the same cause.
const CurlCodeMapping kCurlCodes[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, -1002},      // unsupported URL
    {CURLE_URL_MALFORMAT, -1000},             // bad URL
    {CURLE_COULDNT_RESOLVE_PROXY, 306},       // proxy not found
    {CURLE_COULDNT_RESOLVE_HOST, -1003},      // cannot find host
    {CURLE_COULDNT_CONNECT, -1004},           // cannot connect to host
    {CURLE_WEIRD_SERVER_REPLY, -1011},        // bad server response
    {CURLE_REMOTE_ACCESS_DENIED, -1102},      // no permission to read
    {CURLE_PARTIAL_FILE, -1005},              // connection lost
    {CURLE_WRITE_ERROR, -3003},               // cannot write
    {CURLE_READ_ERROR, -1102},
    {CURLE_OUT_OF_MEMORY, -1103},             // data length exceeds maximum
    {CURLE_OPERATION_TIMEDOUT, -1001},        // timed out
    {CURLE_ABORTED_BY_CALLBACK, -999},        // cancelled
    {CURLE_SSL_CONNECT_ERROR, -1200},         // secure connection failed
    {CURLE_TOO_MANY_REDIRECTS, -1007},
    {CURLE_GOT_NOTHING, -1011},
    {CURLE_SEND_ERROR, -1005},
    {CURLE_RECV_ERROR, -1005},
    {CURLE_SSL_CERTPROBLEM, -1206},           // client certificate required
    {CURLE_SSL_CIPHER, -1200},
    {CURLE_PEER_FAILED_VERIFICATION, -1202},  // server certificate untrusted
    {CURLE_BAD_CONTENT_ENCODING, -1015},      // cannot decode content
    {CURLE_LOGIN_DENIED, 122},
    {CURLE_SSL_CACERT_BADFILE, -1204},        // server certificate not yet valid / unusable
    {CURLE_FILE_COULDNT_READ_FILE, -1100},    // file does not exist
    {CURLE_SSL_SHUTDOWN_FAILED, -1200},
};
} // namespace

int64_t PlatformCodeOfCurlResult(int curlCode)
{
    for (const CurlCodeMapping& mapping : kCurlCodes)
        if (mapping.curl == curlCode)
            return mapping.platform;
    return -1; // unknown
}
} // namespace url_connection
