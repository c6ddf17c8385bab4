// The host layers' JSON string literals: always valid JSON, whatever bytes the text held.
#include <gtest/gtest.h>

#include "Platform/Host/HostJsonString.h"

#include <string>

namespace
{
TEST(HostJsonString, EscapesWhatJsonNeedsAndReplacesEveryByteThatIsNoWellFormedSequence)
{
    struct Case
    {
        const char* why;
        // Both are std::string and not char pointers because a text may hold a zero byte, as the
        // control characters case does with its explicit length of 4.
        std::string text;
        std::string literal;
    };
    const Case cases[] = {
        {"plain", "Level 3", "\"Level 3\""},
        {"quote and backslash", "a \"b\"\\", "\"a \\\"b\\\"\\\\\""},
        {"control characters", std::string("\n\t\x1f\0", 4), "\"\\u000a\\u0009\\u001f\\u0000\""},
        {"two, three and four bytes kept", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {"a lone continuation byte", "a\x80z", "\"a\\ufffdz\""},
        {"an overlong slash", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
        {"a surrogate half", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"cut at the end", "ok\xE2\x82", "\"ok\\ufffd\\ufffd\""},
        {"empty", "", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_json::JsonString(c.text), c.literal) << c.why;
}
} // namespace
