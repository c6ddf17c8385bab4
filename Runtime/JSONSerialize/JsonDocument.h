// JSON documents of the module: RapidJSON's DOM over the engine's temporary memory, the parse (one value per text,
// NaN and infinities accepted, numbers correctly rounded, no comments, nesting bounded) and the printing (compact or
// with four-space indents, doubles with their fewest digits, zero of either sign as 0.0, NaN and the infinities as
// bare words).
#pragma once
// The pretty writer of RapidJSON 1.1.0 drops its own write flags from its base writer: the writers' default flags
// carry the bare words for NaN and the infinities instead. Set before RapidJSON's first header, in every unit that
// prints through the module (JsonTextWriter.h checks it).
#ifndef RAPIDJSON_WRITE_DEFAULT_FLAGS
#define RAPIDJSON_WRITE_DEFAULT_FLAGS kWriteNanAndInfFlag
#endif
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/JSONSerialize/JsonTempAllocator.h"

#include <rapidjson/document.h>

#include <cstdint>

// Nodes come from chunks of the engine's temporary memory that the document gives back whole when it is destroyed:
// no node is freed on its own, so neither destruction nor a failed parse walks the tree.
typedef rapidjson::MemoryPoolAllocator<JsonTempAllocator> JsonNodeAllocator;
typedef rapidjson::GenericDocument<rapidjson::UTF8<>, JsonNodeAllocator, JsonTempAllocator> JsonDocument;
typedef rapidjson::GenericValue<rapidjson::UTF8<>, JsonNodeAllocator> JsonValue;

// Deeper arrays and objects end the parse with code 16: printing and the reading routines recurse per level, so an
// unbounded depth from outside text would exhaust the stack.
enum { kJsonMaxNesting = 512 };

// Parse error codes (the parser's numbering; 0 is success).
enum JsonParseCode : int32_t
{
    kJsonParseOk = 0,
    kJsonParseEmpty = 1,
    kJsonParseTermination = 16,
};

// Parses the NUL-terminated UTF-8 text into the document (its root is left null on failure); in place changes the
// text, whose buffer then backs the document's strings. Returns the error code.
int32_t ParseJsonDocument(JsonDocument& document, char* text, bool parseInPlace);
int32_t ParseJsonDocument(JsonDocument& document, const char* text);

// The module's text for an error code: "Unknown error." above 17.
const char* JsonParseErrorText(int32_t code);

// Prints the value into `out` (replacing its contents).
void WriteJsonText(const JsonValue& value, core::string& out, bool pretty);
