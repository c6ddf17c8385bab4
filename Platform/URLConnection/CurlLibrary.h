// libcurl, opened when the first connection runs rather than mapped at process start: a run that makes no request
// never pays for it and the thirty libraries it brings along (TLS, Kerberos, LDAP, SSH, ...). Every call goes through
// one table of pointers resolved by dlsym once, typed by curl's own header.
#pragma once
#include <string>
#include <vector>
// The type-checking wrappers are macros named like the functions, which would also rewrite the table's members.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

namespace url_connection
{
#define VELMO_CURL_CALLS(X)                                                                                       \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_setopt) X(curl_easy_perform) X(curl_easy_cleanup)        \
    X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_slist_append) X(curl_slist_free_all) X(curl_url)         \
    X(curl_url_set) X(curl_url_get) X(curl_url_cleanup) X(curl_free)

struct CurlCalls
{
#define VELMO_CURL_CALL_POINTER(name) decltype(&::name) name = nullptr;
    VELMO_CURL_CALLS(VELMO_CURL_CALL_POINTER)
#undef VELMO_CURL_CALL_POINTER
};

// Opens libcurl and initialises it on first use; later calls return the same table. Null, with the reason logged and
// in `error`, when it cannot be loaded (a later call tries again).
const CurlCalls* LoadCurl(std::string* error);

// The loaded table. Only for code that LoadCurl has succeeded for.
const CurlCalls& Curl();

// Test hook: the file name to open instead of Debian's, tried afresh on every load while set (the real table, once
// loaded, is kept); an empty name restores Debian's.
void SetCurlLibraryNameForTesting(std::string name);
} // namespace url_connection
