// Whatever bytes a string holds, what the module's printers write its reader reads back as the same bytes: texts
// that are no UTF-8 (a surrogate's three bytes alone, a pair of them in place of a four-byte character, cut
// sequences), the escapes' own characters, and random strings of such pieces, cut and with flipped bits. Both the
// document printer and the field writer (its form made up front and printed again) are read back, in place and
// copying.
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
        text += ' ';
    }
    return text;
}

std::string StringOf(const JsonValue& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

// The member "v" of the printed text as the reader gives it, or what went wrong. Any other member must be the
// string as a key with itself as its value.
std::string ReadBack(const std::string& printed, bool inPlace)
{
    JsonDocument document;
    std::string buffer = printed;
    const int32_t code = ParseJsonDocument(document, buffer.data(), inPlace);
    if (code != kJsonParseOk)
        return "<parse error " + std::to_string(code) + ">";
    if (!document.IsObject() || !document.HasMember("v") || !document["v"].IsString())
        return "<no string member>";
    const std::string text = StringOf(document["v"]);
    for (const auto& member : std::as_const(document).GetObject())
        if (!(member.name == "v") && (StringOf(member.name) != text || !member.value.IsString() || StringOf(member.value) != text))
            return "<key " + StringOf(member.name) + " differs>";
    return text;
}

// The printed texts of one string: the document printer's compact and pretty forms, with the string as a key too,
// and the field writer's, made compact or pretty and printed in either form.
std::vector<std::string> PrintedString(const std::string& bytes)
{
    std::vector<std::string> texts;
    for (bool pretty : {false, true})
    {
        JsonDocument document;
        document.SetObject();
        auto& allocator = document.GetAllocator();
        const auto length = static_cast<rapidjson::SizeType>(bytes.size());
        document.AddMember("v", JsonValue(bytes.data(), length, allocator), allocator);
        if (!bytes.empty() && bytes != "v")
            document.AddMember(JsonValue(bytes.data(), length, allocator), JsonValue(bytes.data(), length, allocator), allocator);
        core::string out;
        WriteJsonText(document, out, pretty);
        texts.emplace_back(out.c_str(), out.size());
    }
    // The field writer takes a string up to its first NUL, as a field's text is.
    if (bytes.find('\0') == std::string::npos)
        for (bool madePretty : {false, true})
            for (bool printedPretty : {false, true})
            {
                JsonWriteTransfer writer(0, nullptr, madePretty);
                core::string text(bytes.c_str());
                writer.Transfer(text, "v");
                core::string out;
                writer.WriteToString(out, printedPretty);
                texts.emplace_back(out.c_str(), out.size());
            }
    return texts;
}

void ExpectReadBackAsWritten(const std::string& bytes)
{
    for (const std::string& printed : PrintedString(bytes))
        for (bool inPlace : {false, true})
            ASSERT_EQ(Hex(ReadBack(printed, inPlace)), Hex(bytes)) << "printed " << printed << (inPlace ? " (in place)" : "");
}

// Texts that are no UTF-8 where a surrogate's bytes meet the escaping, and the characters the printer escapes.
const char* const kCases[] = {
    "\xED\xA0\xBD\xED\xB8\x80", // a pair's two three-byte halves, in place of U+1F600's four bytes
    "\xED\xA0\x80",             // a high surrogate alone
    "\xED\xB0\x80",             // a low one alone
    "\xED\xA0\x80\xED\xB0\x80",
    "a\xED\xAF\xBFz\xED\xBF\xBF",
    "\xED\xBF\xBF\xED\xA0\x80", // a low half before a high one
    "\xED\xA0\xBD\\uDE00",      // a high half before the text of a low escape
    "\xED\xA0", "\xED", "\xFF", "\xC0\xAF", "\xF4\x90\x80\x80", "a\xE2\x82",
    "\xF0\x9F\x98\x80\xC3\xA9",
    "\\uD800\\uDC00 \"\\/\b\f\n\r\t\x01\x1F\x7F",
};

// The pieces random strings are made of.
const char* const kPieces[] = {"\xED\xA0\x80", "\xED\xAF\xBF", "\xED\xB0\x80", "\xED\xBF\xBF", "\xED\xA0\xBD",
                               "\xED\xB8\x80", "\xED", "\xA0", "\x80", "\xFF", "\xC3\xA9", "\xF0\x9F\x98\x80",
                               "\\", "\"", "u", "D8", "\n", "\x01", "a"};
} // namespace

TEST(JsonStringRoundTrip, TextsThatAreNoUtf8ReadBackAsTheBytesWritten)
{
    for (const char* bytes : kCases)
    {
        SCOPED_TRACE(Hex(bytes));
        ExpectReadBackAsWritten(bytes);
    }
    ExpectReadBackAsWritten(std::string("a\0\xED\xA0\x80", 5));
}

TEST(JsonStringRoundTrip, CutFlippedAndRandomStringsReadBackAsTheBytesWritten)
{
    std::mt19937 random(7727);
    for (const char* text : kCases)
    {
        const std::string bytes = text;
        for (size_t length = 0; length <= bytes.size() && !::testing::Test::HasFatalFailure(); ++length)
            ExpectReadBackAsWritten(bytes.substr(0, length));
        for (int round = 0; round < 200 && !::testing::Test::HasFatalFailure(); ++round)
        {
            std::string flipped = bytes;
            flipped[random() % flipped.size()] ^= static_cast<char>(1u << (random() % 8));
            ExpectReadBackAsWritten(flipped);
        }
    }
    for (int round = 0; round < 2000 && !::testing::Test::HasFatalFailure(); ++round)
    {
        std::string bytes;
        for (size_t pieces = 1 + random() % 8; pieces > 0; --pieces)
            bytes += kPieces[random() % (sizeof(kPieces) / sizeof(kPieces[0]))];
        ExpectReadBackAsWritten(bytes);
    }
}
