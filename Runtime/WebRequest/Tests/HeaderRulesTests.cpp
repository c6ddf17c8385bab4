/*
 * Checks the header rules, the response parser, the status classes, the redirect limit and the
 * error texts directly, without a connection. Most tests walk a table of inputs with expected
 * results and stream the input into the failure message, so a failing row can be told from the
 * others. Error codes are written as plain numbers, which pins the values as well as the
 * behaviour.
 */
#include <gtest/gtest.h>
#include <random>
#include <string>
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/WebRequestError.h"

namespace
{
// The expected field is the code SetValidated returns; 0 also means that the header must have been
// stored.
struct HeaderCase
{
    const char* name;
    const char* value;
    int32_t expected;
};

TEST(HeaderRules, ValidatedSetterChecksNameThenValueThenReservedNames)
{
    // The bytes \xc3\xa9 are one accented letter in UTF-8 and are refused in names and values
    // alike. The last row shows that a name merely beginning with "Sec" is allowed.
    const HeaderCase cases[] = {
        {"X-Custom-Thing", "a value with blanks", 0},
        {"", "x", 32},
        {"Bad Name", "x", 32},
        {"Bad:Name", "x", 32},
        {"Bad(Name", "x", 32},
        {"Na\xc3\xa9me", "x", 32},
        {"Accept", "\"quoted blanks are fine\"", 0},
        {"Accept", "\"escaped \\\" quote\"", 0},
        {"Accept", "lone \" quote", 33},
        {"Accept", "back\\slash", 33},
        {"Accept", "lone\nfeed", 33},
        {"Accept", "carriage\r\n folded", 33},
        {"Accept", "return\r", 33},
        {"Accept", "tab\there", 33},
        {"Accept", "a (comment)", 33},
        {"Accept", "closing ) alone", 33},
        {"Accept", "caf\xc3\xa9", 33},
        {"Accept", "", 0},
        {"Host", "example.test", 34},
        {"host", "example.test", 34},
        {"X-Velmo-Version", "1", 34},
        {"content-length", "3", 34},
        {"TRANSFER-ENCODING", "chunked", 34},
        {"Connection", "close", 34},
        {"expect", "100-continue", 34},
        {"te", "trailers", 34},
        {"Trailer", "x", 34},
        {"upgrade", "h2c", 34},
        {"Sec-Fetch-Mode", "cors", 34},
        {"sEc-anything", "x", 34},
        {"Proxy-Authorization", "x", 34},
        {"PROXY-x", "x", 34},
        {"Secret", "x", 0},
    };
    for (const HeaderCase& c : cases)
    {
        // A new list for each row keeps the count at 1 or 0, whatever earlier rows stored.
        HeaderHelper headers;
        EXPECT_EQ(headers.SetValidated(c.name, c.value, true), c.expected) << c.name << ": " << c.value;
        EXPECT_EQ(headers.Count(), c.expected == 0 ? 1u : 0u) << c.name;
    }
}

TEST(HeaderRules, EveryReservedNameIsRefusedInAnyCase)
{
    // The names are written out again here, so removing or misspelling one in the table behind
    // IsReservedRequestHeader fails this test.
    const char* const names[] = {"Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method",
                                 "Connection", "Content-Length", "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin",
                                 "Referer", "TE", "Trailer", "Transfer-Encoding", "Upgrade", "Via", "X-Velmo-Version"};
    for (const char* name : names)
    {
        std::string lower = name, upper = name;
        for (char& c : lower)
            c = static_cast<char>(tolower(c));
        for (char& c : upper)
            c = static_cast<char>(toupper(c));
        for (const std::string& spelling : {std::string(name), lower, upper})
            EXPECT_TRUE(IsReservedRequestHeader(spelling.c_str(), spelling.size())) << spelling;
    }
}

TEST(HeaderRules, SettingReplacesOrJoinsIgnoringCase)
{
    HeaderHelper headers;
    EXPECT_EQ(headers.SetValidated("Accept", "a", true), 0);
    EXPECT_EQ(headers.SetValidated("accept", "b", true), 0);
    // The second spelling must reuse the first entry. This is an ASSERT because the next lines
    // dereference what Find returns.
    ASSERT_EQ(headers.Count(), 1u);
    EXPECT_STREQ(headers.Find("ACCEPT")->c_str(), "b");
    headers.Set("Accept", "c", false);
    EXPECT_STREQ(headers.Find("Accept")->c_str(), "b,c");
    EXPECT_EQ(headers.Find("Missing"), nullptr);
}

TEST(HeaderRules, ParsesTheTransportsHeaderText)
{
    // Mixes both line endings, a line without a colon, blank lines in the middle and repeated
    // names in different case.
    const std::string text = "Status: HTTP/1.1 200 OK\n"
                             "Set-Cookie: a=1\r\n"
                             "garbage line without colon\n"
                             "Content-Type:   text/plain  \n"
                             "set-cookie: b=2\n"
                             "\r\n\r\n"
                             "Empty:\n"
                             "Empty:\n";
    HeaderHelper headers;
    headers.ParseResponseHeaders(text.c_str(), text.size());
    // Eight text lines with content or breaks leave four entries: Status, the joined Set-Cookie,
    // Content-Type and a single Empty.
    ASSERT_EQ(headers.Count(), 4u);
    EXPECT_STREQ(headers.At(0).name.c_str(), "Status");
    EXPECT_STREQ(headers.At(0).value.c_str(), "HTTP/1.1 200 OK");
    EXPECT_STREQ(headers.Find("Set-Cookie")->c_str(), "a=1,b=2");
    // The blanks before the value are gone, but the two after it are kept.
    EXPECT_STREQ(headers.Find("Content-Type")->c_str(), "text/plain  ");
    EXPECT_STREQ(headers.Find("Empty")->c_str(), "");

    HeaderHelper blank;
    // Text of nothing but white space adds no entry.
    blank.ParseResponseHeaders(" \t\r\n\v\f", 6);
    EXPECT_EQ(blank.Count(), 0u);
}

// Random and cut texts: the parser and the validators stay inside their input and never fail hard.
TEST(HeaderRules, SurvivesRandomAndCutInput)
{
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    const std::string sample = "Status: HTTP/1.1 302 Found\nLocation: /next\nSet-Cookie: x=\"1\"\r\nX: (y)\n";
    for (int round = 0; round < 2000; ++round)
    {
        std::string text;
        // Even rounds cut the sample at any point from empty to its full length, so the text may
        // end inside a name or a value. Odd rounds use 0 to 63 bytes of any value, zero included.
        if (round % 2 == 0)
            text = sample.substr(0, random() % (sample.size() + 1));
        else
        {
            text.resize(random() % 64);
            for (char& c : text)
                c = static_cast<char>(random() % 256);
        }
        HeaderHelper headers;
        headers.ParseResponseHeaders(text.data(), text.size());
        // Every entry needs a colon of its own in the text, so there can never be more entries
        // than bytes.
        EXPECT_LE(headers.Count(), text.size());
        // The answers of the validators are not checked, only that the calls return.
        IsValidHeaderName(text.data(), text.size());
        IsValidHeaderValue(text.data(), text.size());
        HeaderHelper validated;
        // These arguments are C strings, so a zero byte in the random text ends them early.
        validated.SetValidated(text.c_str(), text.c_str(), true);
    }
}

TEST(HeaderRules, StatusClasses)
{
    struct StatusCase
    {
        int64_t status;
        bool redirect, final, error;
    };
    // The cases sit on the edges: 304 and 306 lie within the redirect range yet are final, 309 is
    // just past it, and 399 and 400 part success from error. 100 and 101 are in no class, and -1
    // is final without being an error.
    const StatusCase cases[] = {
        {100, false, false, false}, {101, false, false, false}, {200, false, true, false}, {300, true, false, false},
        {301, true, false, false},  {302, true, false, false},  {303, true, false, false}, {304, false, true, false},
        {305, true, false, false},  {306, false, true, false},  {307, true, false, false}, {308, true, false, false},
        {309, false, true, false},  {399, false, true, false},  {400, false, true, true},  {404, false, true, true},
        {-1, false, true, false},
    };
    for (const StatusCase& c : cases)
    {
        StatusHelper record;
        record.status = c.status;
        EXPECT_EQ(record.IsRedirect(), c.redirect) << c.status;
        EXPECT_EQ(record.IsFinal(), c.final) << c.status;
        EXPECT_EQ(record.IsError(), c.error) << c.status;
    }
}

TEST(HeaderRules, RedirectLimits)
{
    RedirectHelper redirects;
    EXPECT_EQ(redirects.SetLimit(129), 29);
    // A refused limit leaves the default of 32 in place.
    EXPECT_EQ(redirects.GetLimit(), 32);
    EXPECT_EQ(redirects.SetLimit(-5), 0);
    EXPECT_EQ(redirects.GetLimit(), -1);
    // Redirects are counted even while unlimited, which is why the limit of 100 below is refused
    // against a count of 200.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(redirects.CountRedirect(301), 0);
    EXPECT_EQ(redirects.SetLimit(100), 29); // below the redirects already taken

    RedirectHelper none;
    EXPECT_EQ(none.SetLimit(0), 0);
    // Neither 200 nor 304 is counted, so the 302 is the first redirect and already exceeds a limit
    // of 0.
    EXPECT_EQ(none.CountRedirect(200), 0);
    EXPECT_EQ(none.CountRedirect(304), 0);
    EXPECT_EQ(none.CountRedirect(302), 18);

    RedirectHelper standard;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(standard.CountRedirect(307), 0);
    // Exactly 32 redirects pass under the default limit; the 33rd fails.
    EXPECT_EQ(standard.CountRedirect(307), 18);
}

TEST(HeaderRules, ErrorTextsCoverTwoToThirtyEight)
{
    // Codes outside 2 to 38 have no text, which is checked on both sides of the range.
    EXPECT_EQ(WebRequestErrorText(0), nullptr);
    EXPECT_EQ(WebRequestErrorText(1), nullptr);
    EXPECT_EQ(WebRequestErrorText(39), nullptr);
    EXPECT_EQ(WebRequestErrorText(-1), nullptr);
    EXPECT_STREQ(WebRequestErrorText(2), "Unknown Error");
    EXPECT_STREQ(WebRequestErrorText(17), "Request aborted");
    EXPECT_STREQ(WebRequestErrorText(30), "Encountered invalid redirect (missing Location header?)");
    EXPECT_STREQ(WebRequestErrorText(38), "No Internet Connection");
    // Makes sure that no code within the range lacks a text.
    for (int32_t code = 2; code <= 38; ++code)
        EXPECT_NE(WebRequestErrorText(code), nullptr) << code;
}
} // namespace
