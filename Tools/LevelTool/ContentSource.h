// The content sources' object text as the level tool reads it: a source file parsed, a block by id, a component of
// an object, and number fields with the value the content builder leaves when the source gives none.
#pragma once

#include "Tools/ContentBuilder/ObjectText.h"

#include <string>

namespace content_source
{
// Reads and parses `folder`/`path`; false with `error` naming the file.
bool ReadSource(const std::string& folder, const std::string& path, ObjectText& out, std::string& error);

const TextBlock* Block(const ObjectText& text, const std::string& id);

// The block of that class that follows the object block with that id.
const TextBlock* ComponentOf(const ObjectText& text, const std::string& objectId, const std::string& className);

// A number field, or the fallback.
float Number(const TextBlock* block, const char* name, float fallback);

// Component `index` of a tuple field, or the fallback.
float Component(const TextBlock* block, const char* name, size_t index, float fallback);
} // namespace content_source
