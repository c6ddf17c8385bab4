/*
 * Keeps one process-wide map from shader text to its compiled functions. Register and Find both
 * hash the text first, then search the entries under that hash while holding the mutex, which
 * guards all access to the map.
 */
#include "Platform/MetalKit/MTKShaderTable.h"
#include <map>
#include <mutex>
#include <xxhash.h>

namespace
{
// The full text is kept so that two texts with the same hash can be told apart.
struct Entry
{
    std::string text;
    std::vector<MTKShaderFunctionCode> functions;
};

std::mutex s_Mutex;
// Call with s_Mutex held. The map is built on first use, so it does not depend on the
// initialization order of other files.
std::multimap<uint64_t, Entry>& Table()
{
    static std::multimap<uint64_t, Entry> table;
    return table;
}
}

uint64_t MTKShaderTable::HashSource(const char* text, size_t length)
{
    return XXH64(text, length, 0);
}

void MTKShaderTable::Register(const char* text, size_t length, std::vector<MTKShaderFunctionCode> functions)
{
    const uint64_t hash = HashSource(text, length);
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto range = Table().equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second.text.size() == length && it->second.text.compare(0, length, text, length) == 0)
        {
            it->second.functions = std::move(functions);
            return;
        }
    }
    // No equal text was found, so a colliding hash gains a second entry beside the first.
    Table().emplace(hash, Entry{std::string(text, length), std::move(functions)});
}

bool MTKShaderTable::Find(const char* text, size_t length, std::vector<MTKShaderFunctionCode>& out)
{
    const uint64_t hash = HashSource(text, length);
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto range = Table().equal_range(hash);
    // The hash picks the entry; the stored text confirms it, so a collision cannot hand out another program.
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second.text.size() == length && it->second.text.compare(0, length, text, length) == 0)
        {
            // A copy, so the caller's list stays valid after a later Register or Clear.
            out = it->second.functions;
            return true;
        }
    }
    return false;
}

void MTKShaderTable::Clear()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    Table().clear();
}

size_t MTKShaderTable::Count()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return Table().size();
}
