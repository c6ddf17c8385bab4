// ShaderTagMap: tag name id -> tag value id, kept sorted by name id in a flat array (the records that
// hold it live in the engine's relocating arrays, so it holds no self-referencing nodes).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct ShaderTagPair
{
    int32_t key;
    int32_t value;
};

class ShaderTagMap
{
public:
    ShaderTagMap() : m_Pairs(kMemShader) {}

    // The value id of the tag, 0 when absent.
    int32_t Find(int32_t key) const
    {
        const ShaderTagPair* at = LowerBound(key);
        return at != m_Pairs.end() && at->key == key ? at->value : 0;
    }
    bool Has(int32_t key) const
    {
        const ShaderTagPair* at = LowerBound(key);
        return at != m_Pairs.end() && at->key == key;
    }
    void Set(int32_t key, int32_t value)
    {
        ShaderTagPair* at = const_cast<ShaderTagPair*>(LowerBound(key));
        if (at != m_Pairs.end() && at->key == key)
            at->value = value;
        else
            m_Pairs.insert(at, ShaderTagPair{key, value});
    }
    void Remove(int32_t key)
    {
        ShaderTagPair* at = const_cast<ShaderTagPair*>(LowerBound(key));
        if (at != m_Pairs.end() && at->key == key)
            m_Pairs.erase(at);
    }
    void clear() { m_Pairs.clear_elements(); }
    size_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    const ShaderTagPair* begin() const { return m_Pairs.begin(); }
    const ShaderTagPair* end() const { return m_Pairs.end(); }

private:
    const ShaderTagPair* LowerBound(int32_t key) const
    {
        const ShaderTagPair* first = m_Pairs.begin();
        size_t count = m_Pairs.size();
        while (count > 0)
        {
            const size_t half = count / 2;
            if (first[half].key < key)
            {
                first += half + 1;
                count -= half + 1;
            }
            else
                count = half;
        }
        return first;
    }

    dynamic_array<ShaderTagPair> m_Pairs;
};
