// The module's printer: RapidJSON's compact writer or its pretty writer (four-space indents), chosen when it is made,
// printing value by value into a print buffer. Zero of either sign prints as 0.0; NaN and the infinities print as the
// bare words (the writers' default flags, JsonDocument.h).
#pragma once
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonNumberText.h"
#include "Runtime/JSONSerialize/JsonUtf16StringText.h"
#include "Runtime/JSONSerialize/JsonUtf8StringText.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(rapidjson::kWriteDefaultFlags == rapidjson::kWriteNanAndInfFlag, "NaN and infinities print as words");

typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonPrintAllocator> JsonPrintBuffer;

// The module's two writers: a finite double prints with its shortest digits (the writer's own digits are longer for
// about one double in 400) and zero of either sign as 0.0; a string holding a low surrogate's bytes prints them as its
// escape, which reads back as the same bytes (JsonUtf8StringText.h); and a string value can be printed by the caller
// straight into the buffer.
template<class Base, bool kIndented>
struct JsonModuleWriter : Base
{
    using Base::Base;
    bool Double(double d)
    {
        if (!std::isfinite(d))
            return Base::Double(d);
        char text[kJsonDoubleTextRoom];
        return this->RawValue(text, PrintJsonDouble(d, text), rapidjson::kNumberType);
    }
    // A number's text as it stands (the base writer would quote it).
    bool RawNumber(const char* text, rapidjson::SizeType length, bool = false)
    {
        return this->RawValue(text, length, rapidjson::kNumberType);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy = false)
    {
        if (!HoldsEncodedLowSurrogate(text, length))
            return Base::String(text, length, copy);
        PrintedString(JsonUtf8StringCapacity(length), [=](char* room) { return PrintJsonStringEscapingLowSurrogates(text, length, room); });
        return true;
    }
    bool String(const char* text) { return String(text, static_cast<rapidjson::SizeType>(strlen(text))); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy = false) { return String(text, length, copy); }
    bool Key(const char* text) { return String(text); }

    // `print` writes a string value's printed form (quotes and escapes included) into room for `capacity` bytes and
    // returns the bytes it used.
    template<class Print>
    void PrintedString(size_t capacity, Print&& print)
    {
        if constexpr (kIndented)
            this->PrettyPrefix(rapidjson::kStringType);
        else
            this->Prefix(rapidjson::kStringType);
        char* room = this->os_->Push(capacity);
        this->os_->Pop(capacity - print(room));
    }
};
typedef JsonModuleWriter<rapidjson::Writer<JsonPrintBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator>, false>
    JsonCompactWriter;
typedef JsonModuleWriter<rapidjson::PrettyWriter<JsonPrintBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator>, true>
    JsonPrettyWriter;

class JsonTextWriter
{
public:
    // Takes the thread's print buffer (kept between prints: growing one from nothing cost more than the printing)
    // unless another printer on the thread holds it, as a write from a serialization callback's ToJson does.
    explicit JsonTextWriter(bool pretty);
    ~JsonTextWriter();
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    bool IsPretty() const { return m_IsPretty; }

    // One call per event, in document order; the caller keeps keys and values paired and containers balanced.
    template<class Event>
    void Write(Event&& event)
    {
        if (m_IsPretty)
            event(m_Pretty);
        else
            event(m_Compact);
    }
    void Null() { Write([](auto& w) { w.Null(); }); }
    void Bool(bool value) { Write([=](auto& w) { w.Bool(value); }); }
    void Int(int32_t value) { Write([=](auto& w) { w.Int(value); }); }
    void Uint(uint32_t value) { Write([=](auto& w) { w.Uint(value); }); }
    void Int64(int64_t value) { Write([=](auto& w) { w.Int64(value); }); }
    void Uint64(uint64_t value) { Write([=](auto& w) { w.Uint64(value); }); }
    void Double(double value) { Write([=](auto& w) { w.Double(value); }); }
    void String(const char* text, size_t length)
    {
        Write([=](auto& w) { w.String(text, static_cast<rapidjson::SizeType>(length)); });
    }
    void Key(const char* key) { Write([=](auto& w) { w.Key(key); }); }
    // A string value of UTF-16 units, up to the first NUL (JsonUtf16StringText.h).
    void Utf16String(const uint16_t* units, size_t count)
    {
        Write([=](auto& w) {
            w.PrintedString(JsonUtf16StringCapacity(count), [=](char* room) { return PrintJsonStringFromUtf16(units, count, room); });
        });
    }
    void StartObject() { Write([](auto& w) { w.StartObject(); }); }
    void EndObject() { Write([](auto& w) { w.EndObject(); }); }
    void StartArray() { Write([](auto& w) { w.StartArray(); }); }
    void EndArray() { Write([](auto& w) { w.EndArray(); }); }
    // A whole document value.
    void Value(const JsonValue& value);
    // Text that this module's printer made, printed again in this printer's form (the same values, keys and order;
    // numbers keep their text).
    void Reprint(const char* text);

    // The text so far, NUL-terminated.
    const char* Text() { return m_Buffer->GetString(); }
    size_t Size() const { return m_Buffer->GetSize(); }

private:
    bool m_IsPretty;
    bool m_OwnsBuffer;
    JsonPrintBuffer* m_Buffer;
    union
    {
        JsonCompactWriter m_Compact;
        JsonPrettyWriter m_Pretty;
    };
};
