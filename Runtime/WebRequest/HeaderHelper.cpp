/*
 * Compares, checks, stores and parses HTTP headers. Caller input goes through SetValidated, which
 * runs the free validators and then Set; the response parser skips those checks and also ends in
 * Set for values that are not empty. Lookups go through FindEntry, so the ASCII case rule is the
 * same for setting, finding and parsing. Text is handled as pointer and length in the helpers, so
 * parts of a larger text can be tested in place.
 */
#include "Runtime/WebRequest/HeaderHelper.h"
#include <cstring>
#include "Runtime/Foundation/Utilities/StringComparison.h"

namespace
{
bool EqualsIgnoringCase(const char* a, size_t aLength, const char* b, size_t bLength)
{
    // Equal lengths are needed before the loop, since one index walks both texts.
    if (aLength != bLength)
        return false;
    for (size_t i = 0; i < aLength; ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    return true;
}

bool StartsWithIgnoringCase(const char* text, size_t length, const char* prefix)
{
    const size_t prefixLength = strlen(prefix);
    return length >= prefixLength && EqualsIgnoringCase(text, prefixLength, prefix, prefixLength);
}

const char* const kReservedNames[] = {
    "Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method", "Connection",
    "Content-Length", "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer", "TE", "Trailer",
    "Transfer-Encoding", "Upgrade", "Via", "X-Velmo-Version",
};

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

bool IsValidHeaderName(const char* name, size_t length)
{
    // The cast to unsigned matters for the range test: a byte such as 0xC3 would be negative as a
    // signed char. An empty name passes here, so SetValidated tests for it separately.
    static const char kSeparators[] = "()<>@,;:\\\"/[]?={}";
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x21 || c > 0x7E || memchr(kSeparators, c, sizeof(kSeparators) - 1) != nullptr)
            return false;
    }
    return true;
}

// One pass with a quote flag. For "a\"b" with its outer quotes, the first quote opens, the
// backslash consumes the inner quote without toggling, and the last quote closes, so the value
// passes.
bool IsValidHeaderValue(const char* value, size_t length)
{
    bool quoted = false;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"')
        {
            quoted = !quoted;
            continue;
        }
        if (c == '\\')
        {
            // A backslash counts only inside quotes and needs a character after it; as the last
            // byte it fails.
            if (!quoted || i + 1 >= length)
                return false;
            // Advancing i here keeps an escaped quote from closing the quoted part.
            const unsigned char escaped = static_cast<unsigned char>(value[++i]);
            if (escaped < 0x20 || escaped >= 0x7F)
                return false;
            continue;
        }
        // Parentheses are refused only outside quotes; the byte range below applies inside them
        // too.
        if (!quoted && (c == '(' || c == ')'))
            return false;
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return !quoted;
}

bool IsReservedRequestHeader(const char* name, size_t length)
{
    for (const char* reserved : kReservedNames)
        if (EqualsIgnoringCase(name, length, reserved, strlen(reserved)))
            return true;
    // The hyphen belongs to the prefix, so "Sec-Fetch-Mode" is reserved while "Secret" is not.
    return StartsWithIgnoringCase(name, length, "sec-") || StartsWithIgnoringCase(name, length, "proxy-");
}

// The result points at the stored entry, so Set and the parser change the list through it.
HeaderEntry* HeaderHelper::FindEntry(const char* name, size_t length)
{
    for (HeaderEntry& entry : m_Entries)
        if (EqualsIgnoringCase(entry.name.c_str(), entry.name.size(), name, length))
            return &entry;
    return nullptr;
}

const core::string* HeaderHelper::Find(const char* name) const
{
    // The cast only reaches the non-const lookup, which changes nothing; the caller gets the value
    // back as const.
    HeaderEntry* entry = const_cast<HeaderHelper*>(this)->FindEntry(name, strlen(name));
    return entry != nullptr ? &entry->value : nullptr;
}

// When the name exists only its value changes, so the spelling of the first name set is kept.
void HeaderHelper::Set(const char* name, const char* value, bool replace)
{
    HeaderEntry* entry = FindEntry(name, strlen(name));
    if (entry == nullptr)
    {
        HeaderEntry& added = m_Entries.emplace_back();
        added.name = core::string(name, kMemWebRequest);
        added.value = core::string(value, kMemWebRequest);
    }
    else if (replace)
        entry->value = value;
    else
    {
        entry->value += ",";
        entry->value += value;
    }
}

int32_t HeaderHelper::SetValidated(const char* name, const char* value, bool replace)
{
    // The first failing check decides the code: a reserved name with a bad value gives 33, not 34.
    // Nothing is stored unless all three checks pass.
    const size_t nameLength = strlen(name);
    if (nameLength == 0 || !IsValidHeaderName(name, nameLength))
        return 32;
    if (!IsValidHeaderValue(value, strlen(value)))
        return 33;
    if (IsReservedRequestHeader(name, nameLength))
        return 34;
    Set(name, value, replace);
    return 0;
}

void HeaderHelper::ParseResponseHeaders(const char* text, size_t length)
{
    if (text == nullptr)
        return;
    size_t blank = 0;
    while (blank < length && IsWhiteSpace(text[blank]))
        ++blank;
    if (blank == length)
        return;

    size_t lineStart = 0;
    while (lineStart < length)
    {
        while (lineStart < length && IsLineBreak(text[lineStart]))
            ++lineStart;
        size_t colon = lineStart;
        while (colon < length && text[colon] != ':' && !IsLineBreak(text[colon]))
            ++colon;
        // A last line with no colon ends the parse and is dropped.
        if (colon == length)
            return;
        if (text[colon] != ':')
        {
            // The next round skips this line break, so the scan moves on.
            lineStart = colon; // a line without a colon is dropped
            continue;
        }
        size_t lineEnd = colon + 1;
        while (lineEnd < length && !IsLineBreak(text[lineEnd]))
            ++lineEnd;
        // Only blanks before the value are skipped; those at its end stay in it.
        size_t valueStart = colon + 1;
        while (valueStart < lineEnd && IsWhiteSpace(text[valueStart]))
            ++valueStart;

        const core::string name(text + lineStart, colon - lineStart, kMemWebRequest);
        const core::string value(text + valueStart, lineEnd - valueStart, kMemWebRequest);
        if (value.empty())
        {
            // An empty value does not join: it resets an existing entry to empty text, or adds the
            // name with an empty value.
            if (HeaderEntry* entry = FindEntry(name.c_str(), name.size()))
                entry->value = "";
            else
                m_Entries.emplace_back().name = name;
        }
        else
            Set(name.c_str(), value.c_str(), false);
        lineStart = lineEnd;
    }
}
