/*
 * Turns a platform error code into one of the request's own error codes through a table of ranges,
 * giving kWebErrorUnknown for a code no range holds.
 */
#include "Runtime/WebRequest/TransportiPhone.h"
#include "Runtime/WebRequest/WebRequestError.h"

namespace
{
// Both ends are included, and first must be the lower number: for negative codes that is -1206 to
// -1201, as a reversed pair would match nothing.
struct PlatformErrorRange
{
    int64_t first;
    int64_t last;
    int32_t error;
};

// The ranges do not overlap, so their order has no effect on the result. A new overlapping range
// would lose to an earlier one.
const PlatformErrorRange kPlatformErrors[] = {
    {-1016, -1015, kWebErrorUnrecognizedContentEncoding},
    {-1010, -1010, kWebErrorInvalidRedirect},
    {-1009, -1009, kWebErrorNoInternetConnection},
    {-1007, -1007, kWebErrorTooManyRedirects},
    // The connection lost under way (a body cut short of its announced length, a reset): the data did not arrive.
    {-1005, -1005, kWebErrorFailedToReceiveData},
    {-1004, -1004, kWebErrorCannotConnectToHost},
    {-1003, -1003, kWebErrorCannotResolveHost},
    {-1001, -1001, kWebErrorTimeout},
    {-999, -999, kWebErrorAborted},
    {-1206, -1201, kWebErrorSSLCertificateError},
    {-1200, -1200, kWebErrorSSLCannotConnect},
    {-1102, -1102, kWebErrorReadError},
    {-3003, -3003, kWebErrorWriteError},
    {-72007, -72007, kWebErrorTimeout},
    {300, 300, kWebErrorSSLNotSupported},
    {303, 303, kWebErrorHeaderNameContainsInvalidCharacters},
    {305, 305, kWebErrorMalformedUrl},
    {306, 306, kWebErrorCannotResolveProxy},
    {122, 122, kWebErrorLoginFailed},
};
} // namespace

int32_t MapPlatformError(int64_t platformCode)
{
    for (const PlatformErrorRange& range : kPlatformErrors)
        if (platformCode >= range.first && platformCode <= range.last)
            return range.error;
    return kWebErrorUnknown;
}
