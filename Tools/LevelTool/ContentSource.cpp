/*
 * Looks up blocks and fields in parsed object text; the block pointers handed out point into the
 * ObjectText and last only as long as its blocks stay unchanged.
 */
#include "Tools/LevelTool/ContentSource.h"

#include <fstream>
#include <sstream>

namespace content_source
{
bool ReadSource(const std::string& folder, const std::string& path, ObjectText& out, std::string& error)
{
    std::ifstream in(folder + "/" + path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + folder + "/" + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseObjectText(text.str(), path, out, error);
}

const TextBlock* Block(const ObjectText& text, const std::string& id)
{
    // With duplicate ids the first block wins.
    for (const TextBlock& block : text.blocks)
        if (block.id == id)
            return &block;
    return nullptr;
}

const TextBlock* ComponentOf(const ObjectText& text, const std::string& objectId, const std::string& className)
{
    bool inside = false;
    for (const TextBlock& block : text.blocks)
    {
        // Blocks form a flat list in which components follow their object, so each object block
        // opens or closes the search.
        if (block.kind == TextBlock::kObject)
            inside = block.id == objectId;
        else if (inside && block.className == className)
            return &block;
    }
    return nullptr;
}

float Number(const TextBlock* block, const char* name, float fallback)
{
    const TextValue* value = FieldValue(block, name);
    // A field of another kind gives the fallback, just as a missing one does.
    return value != nullptr && value->kind == TextValue::kNumber ? float(value->number) : fallback;
}

float Component(const TextBlock* block, const char* name, size_t index, float fallback)
{
    const TextValue* value = FieldValue(block, name);
    // A tuple too short for `index` also gives the fallback.
    return value != nullptr && value->numbers.size() > index ? float(value->numbers[index]) : fallback;
}
} // namespace content_source
