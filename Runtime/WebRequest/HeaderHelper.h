// Request and response header lists: lookup and joining without regard to ASCII case, the validated setter that
// guards what a caller may send, and the parser of the transport's response header text.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct HeaderEntry
{
    core::string name;
    core::string value;
};

class HeaderHelper
{
public:
    HeaderHelper() : m_Entries(kMemWebRequest) {}

    // The value of the first entry with this name (ASCII case ignored), or null.
    const core::string* Find(const char* name) const;
    // Appends {name, value}; an existing entry of that name gets the new value (replace) or ",value" appended.
    void Set(const char* name, const char* value, bool replace);
    // Set after the checks a caller's header must pass: 32 bad name, 33 bad value, 34 reserved name; else 0.
    int32_t SetValidated(const char* name, const char* value, bool replace);
    // Parses "name: value" lines (the first is the transport's "Status" line); lines without a colon are dropped.
    void ParseResponseHeaders(const char* text, size_t length);

    size_t Count() const { return m_Entries.size(); }
    const HeaderEntry& At(size_t index) const { return m_Entries[index]; }
    void Clear() { m_Entries.clear(); }

private:
    HeaderEntry* FindEntry(const char* name, size_t length);
    dynamic_array<HeaderEntry> m_Entries;
};

// Every byte in 0x21..0x7E and none of the separators ( ) < > @ , ; : \ " / [ ] ? = { }.
bool IsValidHeaderName(const char* name, size_t length);
// Printable ASCII and blanks, balanced double quotes with backslash escapes inside them; no comments, tabs, CR
// or LF (a line break in a value would let a caller write headers of its own).
bool IsValidHeaderValue(const char* value, size_t length);
// The names the system sets itself (framing, host, origin, the version header), "sec-" and "proxy-" names;
// ASCII case is ignored throughout.
bool IsReservedRequestHeader(const char* name, size_t length);
