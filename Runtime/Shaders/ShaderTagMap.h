// ShaderTagMap: tag name id -> tag value id, kept sorted by name id in a flat array (the records that
// hold it live in the engine's relocating arrays, so it holds no self-referencing nodes).
#pragma once
#include <cstdint>
#include "Runtime/Shaders/PropertyIdMap.h"

class ShaderTagMap
{
public:
    typedef PropertyIdMap<int32_t>::Entry Entry;   // first: tag name id, second: tag value id

    // The value id of the tag, 0 when absent.
    int32_t Find(int32_t key) const
    {
        const Entry* at = m_Pairs.find(key);
        return at != m_Pairs.end() ? at->second : 0;
    }
    bool Has(int32_t key) const { return m_Pairs.count(key) != 0; }
    void Set(int32_t key, int32_t value) { m_Pairs[key] = value; }
    void Remove(int32_t key) { m_Pairs.erase(key); }
    void clear() { m_Pairs.clear(); }
    size_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    const Entry* begin() const { return m_Pairs.begin(); }
    const Entry* end() const { return m_Pairs.end(); }

private:
    PropertyIdMap<int32_t> m_Pairs;
};
