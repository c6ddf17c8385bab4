/*
 * Counts a request's redirects against a limit that can be changed between them.
 */
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/WebRequestError.h"

int32_t RedirectHelper::SetLimit(int32_t limit)
{
    // A limit equal to the count is accepted; the next redirect then exceeds it.
    if (limit > 128 || (limit >= 0 && limit < m_Count))
        return kWebErrorRedirectLimitInvalid;
    m_Limit = limit < 0 ? -1 : limit;
    return kWebErrorOK;
}

int32_t RedirectHelper::CountRedirect(int64_t status)
{
    if (!IsRedirectStatus(status))
        return kWebErrorOK;
    ++m_Count;
    // As unsigned, the unlimited -1 becomes 4294967295, which no count exceeds. With limit 0 the
    // first redirect gives 0 < 1 and fails.
    return static_cast<uint32_t>(m_Limit) < static_cast<uint32_t>(m_Count) ? kWebErrorTooManyRedirects : kWebErrorOK;
}
