/*
 * Parses a version text from left to right with one pointer that the helpers advance past what
 * they accept. A helper that meets a wrong character logs the error itself and answers false,
 * which ends the parse. The end of the text is accepted at every step, so short versions are
 * valid. Comparison goes from the major number down to the release number.
 */
#include "Runtime/Foundation/Utilities/VersionString.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstdio>

namespace
{

void ReportVersionError(const char* expected, char got)
{
    char message[160];
    snprintf(message, sizeof(message), "Invalid version provided - %s or end of string expected, got %c", expected, got);
    ReportLogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at p into out (the end of the text stores 0). Values wrap in unsigned
// arithmetic rather than overflow: an absurd version gives an absurd number, not undefined behaviour.
bool ReadNumber(const char*& p, int32_t& out)
{
    if (*p == '\0')
    {
        out = 0;
        return true;
    }
    if (!IsDigit(*p))
    {
        ReportVersionError("number digit(0 - 9)", *p);
        return false;
    }
    uint32_t value = 0;
    while (IsDigit(*p))
        value = value * 10u + static_cast<uint32_t>(*p++ - '0');
    out = static_cast<int32_t>(value);
    return true;
}

// At the end of the text no separator is required and ReadNumber stores 0. A trailing dot, as in
// "2017.", is accepted the same way and gives 0.
bool ReadSeparatedNumber(const char*& p, int32_t& out)
{
    if (*p != '\0')
    {
        if (*p != '.')
        {
            ReportVersionError("separator (.)", *p);
            return false;
        }
        ++p;
    }
    return ReadNumber(p, out);
}
}  // namespace

void VersionRecord::Parse(const char* text)
{
    *this = VersionRecord();
    const char* p = text != nullptr ? text : "";

    // The || chain stops at the first failure, so one error is logged and the later fields keep
    // their 0.
    if (!ReadNumber(p, major) || !ReadSeparatedNumber(p, minor) || !ReadSeparatedNumber(p, patch))
        return;

    char c = *p;
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    switch (c)
    {
        // p stays on the terminator, so the ReadNumber below stores 0.
        case '\0': releaseType = kVersionReleaseFinal; break;
        case 'a': releaseType = kVersionReleaseAlpha; ++p; break;
        case 'b': releaseType = kVersionReleaseBeta; ++p; break;
        case 'f': releaseType = kVersionReleaseFinal; ++p; break;
        case 'p': releaseType = kVersionReleasePatch; ++p; break;
        case 'x': releaseType = kVersionReleaseExperimental; return;
        // Reports *p rather than c, so the message shows the letter as it was written, before
        // lower-casing.
        default: ReportVersionError("release type(a|b|f|p|x)", *p); return;
    }
    // The result can be ignored: a failure is already logged and leaves releaseNumber at 0. Text
    // after the digits is not examined.
    ReadNumber(p, releaseNumber);
}

bool VersionRecord::operator<(const VersionRecord& other) const
{
    if (major != other.major) return major < other.major;
    if (minor != other.minor) return minor < other.minor;
    if (patch != other.patch) return patch < other.patch;
    if (releaseType != other.releaseType) return releaseType < other.releaseType;
    return releaseNumber < other.releaseNumber;
}
