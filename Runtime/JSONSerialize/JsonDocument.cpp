/*
 * Turns JSON text into a DOM document and prints a value back as text. Both ParseJsonDocument
 * overloads first look for numbers the parser would refuse and rewrite them, in the caller's
 * buffer when parsing in place and in a copy otherwise. The text then goes through Parse, where an
 * iterative reader sends its events through DepthLimitedBuilder into the document. The outcome is
 * a numeric code that JsonParseErrorText turns into a message.
 */
#include "Runtime/JSONSerialize/JsonDocument.h"

#include "Runtime/JSONSerialize/JsonNumberText.h"
#include "Runtime/JSONSerialize/JsonTextWriter.h"

#include <rapidjson/reader.h>

namespace
{
// Indexed by parse error code, so the order must follow RapidJSON's numbering: entry 13 is the
// number overflow and entry 16 the stop by a handler.
const char* const kParseErrorTexts[] = {
    "No error.",
    "The document is empty.",
    "The document root must not follow by other values.",
    "Invalid value.",
    "Missing a name for object member.",
    "Missing a colon after a name of object member.",
    "Missing a comma or '}' after an object member.",
    "Missing a comma or ']' after an array element.",
    "Incorrect hex digit after \\u escape in string.",
    "The surrogate pair in string is invalid.",
    "Invalid escape character in string.",
    "Missing a closing quotation mark in string.",
    "Invalid encoding in string.",
    "Number too big to be stored in double.",
    "Miss fraction part in number.",
    "Miss exponent in number.",
    "Terminate parsing due to Handler error.",
    "Unspecific syntax error.",
};

// The iterative parser keeps its own stack on the heap; this handler stops it past the nesting limit, reads each
// number's text itself (JsonNumberText.h) and forwards every event to the document.
struct DepthLimitedBuilder
{
    JsonDocument& document;
    // Arrays and objects open at the moment, counted together.
    int32_t depth = 0;
    // Tells an overflowing number from too deep nesting; the handler returns false for both, and
    // the reader reports the same code 16.
    bool numberTooBig = false;

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    // With kParseNumbersAsStringsFlag the reader hands over a number's characters, so the
    // conversion and the choice of the DOM's number type happen here. The copy flag is ignored
    // because the characters are used up before returning.
    bool RawNumber(const char* s, rapidjson::SizeType length, bool)
    {
        const JsonNumberValue number = ReadJsonNumberText(s, length);
        switch (number.kind)
        {
        case JsonNumberValue::kInt: return document.Int(static_cast<int>(number.signedValue));
        case JsonNumberValue::kUint: return document.Uint(static_cast<unsigned>(number.unsignedValue));
        case JsonNumberValue::kInt64: return document.Int64(number.signedValue);
        case JsonNumberValue::kUint64: return document.Uint64(number.unsignedValue);
        case JsonNumberValue::kDouble: return document.Double(number.doubleValue);
        case JsonNumberValue::kTooBig: break;
        }
        numberTooBig = true;
        return false;
    }
    bool String(const char* s, rapidjson::SizeType length, bool copy) { return document.String(s, length, copy); }
    bool Key(const char* s, rapidjson::SizeType length, bool copy) { return document.Key(s, length, copy); }
    // Counts before comparing, so level 512 still passes and level 513 stops the parse before the
    // document sees it.
    bool StartObject() { return ++depth <= kJsonMaxNesting && document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { --depth; return document.EndObject(count); }
    bool StartArray() { return ++depth <= kJsonMaxNesting && document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { --depth; return document.EndArray(count); }
};

// Shared by both kinds of parse; the in-place one adds its own flag. Without kParseNanAndInfFlag
// the reader would refuse the NaN and infinity words.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseNumbersAsStringsFlag;

template<unsigned kFlags, class Stream>
int32_t Parse(JsonDocument& document, Stream& stream)
{
    int32_t code = kJsonParseOk;
    // Populate passes the document in as the target of the events and takes over the finished root
    // only if this returns true. The error code leaves through the captured variable.
    auto generate = [&](JsonDocument& target) {
        DepthLimitedBuilder builder{target};
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> reader;
        const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
        code = static_cast<int32_t>(result.Code());
        // Every overflow is refused alike, whether the parser or the number's reading finds it.
        if (builder.numberTooBig)
            code = rapidjson::kParseErrorNumberTooBig;
        return !result.IsError();
    };
    // Drops the former root, which Populate would leave in place if the parse failed.
    document.SetNull();
    document.Populate(generate);
    if (code != kJsonParseOk)
        document.SetNull();
    return code;
}

} // namespace

int32_t ParseJsonDocument(JsonDocument& document, char* text, bool parseInPlace)
{
    if (text == nullptr)
        return kJsonParseEmpty;
    if (parseInPlace)
    {
        // The rewriting happens in the caller's buffer, before the stream is made over the same
        // memory.
        if (MayHoldNumbersTheParserRefuses(text))
            RewriteNumbersTheParserRefuses(text);
        rapidjson::InsituStringStream stream(text);
        return Parse<kParseFlags | rapidjson::kParseInsituFlag>(document, stream);
    }
    return ParseJsonDocument(document, static_cast<const char*>(text));
}

int32_t ParseJsonDocument(JsonDocument& document, const char* text)
{
    if (text == nullptr)
        return kJsonParseEmpty;
    if (MayHoldNumbersTheParserRefuses(text))
    {
        // Rare: a copy to rewrite, whose strings the copying parse does not keep.
        core::string rewritten(text);
        // When nothing had to be rewritten, the copy is of no use and the original text is parsed
        // below.
        if (RewriteNumbersTheParserRefuses(rewritten.data()))
        {
            rapidjson::StringStream stream(rewritten.c_str());
            return Parse<kParseFlags>(document, stream);
        }
    }
    rapidjson::StringStream stream(text);
    return Parse<kParseFlags>(document, stream);
}

const char* JsonParseErrorText(int32_t code)
{
    // Codes outside the table, negative ones included, get the fallback: with 18 entries, 17 is
    // the last code that has its own text.
    const int32_t count = static_cast<int32_t>(sizeof(kParseErrorTexts) / sizeof(kParseErrorTexts[0]));
    return code >= 0 && code < count ? kParseErrorTexts[code] : "Unknown error.";
}

void WriteJsonText(const JsonValue& value, core::string& out, bool pretty)
{
    JsonTextWriter writer(pretty);
    writer.Value(value);
    out.assign(writer.Text(), writer.Size());
}
