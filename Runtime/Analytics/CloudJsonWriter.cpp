/*
 * Builds one JSON object at a time in a reusable buffer. The constructor or Restart opens the
 * root, named members follow, and OutputToString closes it; Restart must come before the next
 * body. Callers balance nested begins and ends themselves.
 */
#include "Runtime/Analytics/CloudJsonWriter.h"
#include <cmath>
#include <cstring>

namespace VelmoEngine::CloudWebService
{
CloudJsonWriter::CloudJsonWriter() : m_Writer(m_Buffer)
{
    m_Writer.StartObject();
}

void CloudJsonWriter::Restart()
{
    m_Buffer.Clear();
    m_Writer.Reset(m_Buffer);
    m_Writer.StartObject();
}

void CloudJsonWriter::Key(const char* name)
{
    m_Writer.Key(name, static_cast<rapidjson::SizeType>(std::strlen(name)));
}

void CloudJsonWriter::Double(const char* name, double value)
{
    Key(name);
    // JSON has no form for NaN or the infinities.
    if (std::isfinite(value))
        m_Writer.Double(value);
    else
        m_Writer.Null();
}

void CloudJsonWriter::String(const char* name, const char* text, size_t length)
{
    Key(name);
    m_Writer.String(text, static_cast<rapidjson::SizeType>(length));
}

void CloudJsonWriter::Raw(const char* name, const char* json, size_t length)
{
    Key(name);
    // The text goes in unparsed, so malformed input makes the whole body malformed.
    m_Writer.RawValue(json, length, rapidjson::kObjectType);
}

void CloudJsonWriter::OutputToString(core::string& out)
{
    // A second call finds the root closed and adds no second brace.
    if (!m_Writer.IsComplete())
        m_Writer.EndObject();
    out.assign(m_Buffer.GetString(), m_Buffer.GetSize());
}
} // namespace VelmoEngine::CloudWebService
