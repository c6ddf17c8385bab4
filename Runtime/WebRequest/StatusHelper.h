// One transfer's response: its HTTP status with the status classes the request's steps act on, and its headers.
#pragma once
#include <cstdint>
#include "Runtime/WebRequest/HeaderHelper.h"

// 300, 301, 302, 303, 305, 307 and 308 (304 and 306 are not).
inline bool IsRedirectStatus(int64_t status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

struct StatusHelper
{
    int64_t status = 0;
    HeaderHelper headers;

    bool IsError() const { return status >= 400; }
    bool IsRedirect() const { return IsRedirectStatus(status); }
    bool IsFinal() const { return !IsRedirect() && status != 100 && status != 101; }
};

// The redirects a request may take: limit -1 is unlimited.
class RedirectHelper
{
public:
    // 29 for a limit above 128 or below the redirects already taken; a negative limit is stored as -1.
    int32_t SetLimit(int32_t limit);
    // Counts a redirect status; 18 once the count passes the limit.
    int32_t CountRedirect(int64_t status);
    int32_t GetLimit() const { return m_Limit; }
    int32_t GetCount() const { return m_Count; }

private:
    int32_t m_Limit = 32;
    int32_t m_Count = 0;
};
