#include "Runtime/JSONSerialize/JsonTextWriter.h"

#include <rapidjson/reader.h>

#include <new>

namespace
{
// One that grew past kKeptPrintBytes is given back after its print.
constexpr size_t kKeptPrintBytes = 8u << 20;
constexpr size_t kLevelDepth = 32;

struct ThreadPrintBuffer
{
    JsonPrintBuffer* buffer = nullptr;
    bool busy = false;
};
thread_local ThreadPrintBuffer t_PrintBuffer;
} // namespace

JsonTextWriter::JsonTextWriter(bool pretty) : m_IsPretty(pretty)
{
    ThreadPrintBuffer& kept = t_PrintBuffer;
    m_OwnsBuffer = kept.busy;
    if (m_OwnsBuffer)
        m_Buffer = VELMO_NEW(JsonPrintBuffer, kMemSerialization)();
    else
    {
        if (kept.buffer == nullptr)
            kept.buffer = VELMO_NEW(JsonPrintBuffer, kMemSerialization)();
        kept.busy = true;
        m_Buffer = kept.buffer;
        m_Buffer->Clear();
    }
    if (m_IsPretty)
        new (&m_Pretty) JsonPrettyWriter(*m_Buffer, nullptr, kLevelDepth);
    else
        new (&m_Compact) JsonCompactWriter(*m_Buffer, nullptr, kLevelDepth);
}

JsonTextWriter::~JsonTextWriter()
{
    if (m_IsPretty)
        m_Pretty.~JsonPrettyWriter();
    else
        m_Compact.~JsonCompactWriter();
    if (m_OwnsBuffer)
    {
        VELMO_DELETE(m_Buffer, kMemSerialization);
        return;
    }
    ThreadPrintBuffer& kept = t_PrintBuffer;
    kept.busy = false;
    if (m_Buffer->GetSize() > kKeptPrintBytes)
    {
        VELMO_DELETE(kept.buffer, kMemSerialization);
        kept.buffer = nullptr;
    }
}

void JsonTextWriter::Value(const JsonValue& value)
{
    Write([&](auto& w) { value.Accept(w); });
}

void JsonTextWriter::Reprint(const char* text)
{
    // Numbers as their text: the printer's own text of each number is printed again as it is, with no round trip
    // through a double that might read an ulp apart.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::StringStream stream(text);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> reader;
    Write([&](auto& w) { reader.Parse<kFlags>(stream, w); });
}
