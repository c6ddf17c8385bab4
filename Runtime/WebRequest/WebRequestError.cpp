/*
 * Maps a web request error code to a fixed English text by its position in a table.
 */
#include "Runtime/WebRequest/WebRequestError.h"

namespace
{
// The place in the table is the code minus 2, so texts must stay in code order: code 35 reads
// entry 33, "Request already transmitted".
const char* const kErrorTexts[] = {
    "Unknown Error",
    "Backend Initialization Error",
    "Unsupported Protocol",
    "Malformed URL",
    "Cannot resolve proxy",
    "Cannot resolve destination host",
    "Cannot connect to destination host",
    "Access denied",
    "Generic/unknown HTTP error",
    "Unable to write data",
    "Unable to read data",
    "Out of memory",
    "Request timeout",
    "Error during HTTP POST transmission",
    "Unable to complete SSL connection",
    "Request aborted",
    "Redirect limit exceeded",
    "Received no data in response",
    "Destination host does not support SSL",
    "Failed to transmit data",
    "Failed to receive data",
    "Destination host has an erroneous SSL certificate",
    "Unable to load SSL Cipher for verification",
    "SSL CA certificate error",
    "Unrecognized content-encoding",
    "Login failed",
    "SSL shutdown failed",
    "Redirect limit is invalid",
    "Encountered invalid redirect (missing Location header?)",
    "Cannot modify request at this time",
    "Header name contains invalid characters",
    "Header value contains invalid characters",
    "Cannot override system-specified headers",
    "Request already transmitted",
    "Invalid HTTP Method",
    "Not implemented",
    "No Internet Connection",
};
// Catches a missing or surplus text when a code is added, but not two texts in the wrong order.
static_assert(sizeof(kErrorTexts) / sizeof(kErrorTexts[0]) == 37, "one text per code 2..38");
} // namespace

const char* WebRequestErrorText(int32_t code)
{
    // Any code below 2 or above 38 gives null instead of a text, so callers must allow for null.
    if (code < kWebErrorUnknown || code > kWebErrorNoInternetConnection)
        return nullptr;
    return kErrorTexts[code - kWebErrorUnknown];
}
