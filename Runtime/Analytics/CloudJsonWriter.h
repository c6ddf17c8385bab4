// The compact JSON writer the cloud events write their bodies with: named members of the current object in call
// order, nested objects and arrays, standard string escaping (UTF-8 passed through).
#pragma once
#include <cstdint>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Runtime/Foundation/Utilities/EngineString.h"

namespace VelmoEngine::CloudWebService
{
class CloudJsonWriter
{
public:
    // The root object is open once the writer is made.
    CloudJsonWriter();
    // Empties the text and opens a new root object; the buffer's storage is kept, so a writer reused for every
    // event allocates nothing once it has grown.
    void Restart();

    void Int(const char* name, int32_t value) { Key(name); m_Writer.Int(value); }
    void UInt(const char* name, uint32_t value) { Key(name); m_Writer.Uint(value); }
    void Int64(const char* name, int64_t value) { Key(name); m_Writer.Int64(value); }
    void UInt64(const char* name, uint64_t value) { Key(name); m_Writer.Uint64(value); }
    void Double(const char* name, double value);
    void Bool(const char* name, bool value) { Key(name); m_Writer.Bool(value); }
    void String(const char* name, const core::string& value) { String(name, value.c_str(), value.size()); }
    void String(const char* name, const char* text, size_t length);
    void Null(const char* name) { Key(name); m_Writer.Null(); }
    // A member whose value is JSON text already (kept as it stands).
    void Raw(const char* name, const char* json, size_t length);

    void BeginObject(const char* name) { Key(name); m_Writer.StartObject(); }
    void EndObject() { m_Writer.EndObject(); }
    void BeginArray(const char* name) { Key(name); m_Writer.StartArray(); }
    void EndArray() { m_Writer.EndArray(); }
    // An object as an element of the open array.
    void BeginElementObject() { m_Writer.StartObject(); }
    // A text as an element of the open array.
    void StringElement(const core::string& value) { m_Writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size())); }

    // Closes the root object and replaces out with the text.
    void OutputToString(core::string& out);

private:
    void Key(const char* name);
    rapidjson::StringBuffer m_Buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_Writer;
};
} // namespace VelmoEngine::CloudWebService
