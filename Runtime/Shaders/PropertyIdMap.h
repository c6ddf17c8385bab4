// PropertyIdMap: a small map from an int32 id (a property or tag id) to a value, kept as one array sorted
// by id (signed order). A material's saved maps and the tag maps hold a handful of entries and are
// searched on every property write and pass set-up, where a flat array beats tree nodes.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

template<class Value>
class PropertyIdMap
{
public:
    typedef std::pair<int32_t, Value> Entry;
    typedef Entry* iterator;
    typedef const Entry* const_iterator;

    iterator begin() { return m_Entries.data(); }
    iterator end() { return m_Entries.data() + m_Entries.size(); }
    const_iterator begin() const { return m_Entries.data(); }
    const_iterator end() const { return m_Entries.data() + m_Entries.size(); }
    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    void clear() { m_Entries.clear(); }

    iterator find(int32_t id)
    {
        iterator at = LowerBound(id);
        return at != end() && at->first == id ? at : end();
    }
    const_iterator find(int32_t id) const { return const_cast<PropertyIdMap*>(this)->find(id); }
    size_t count(int32_t id) const { return find(id) != end() ? 1 : 0; }
    // Inserts unless the id is present (the present entry stays).
    std::pair<iterator, bool> emplace(int32_t id, const Value& value)
    {
        iterator at = LowerBound(id);
        if (at != end() && at->first == id)
            return {at, false};
        const size_t index = size_t(at - begin());
        m_Entries.insert(m_Entries.begin() + long(index), Entry(id, value));
        return {begin() + index, true};
    }
    Value& operator[](int32_t id) { return emplace(id, Value()).first->second; }
    void erase(int32_t id)
    {
        iterator at = find(id);
        if (at != end())
            m_Entries.erase(m_Entries.begin() + long(at - begin()));
    }

private:
    iterator LowerBound(int32_t id)
    {
        iterator first = begin();
        size_t length = m_Entries.size();
        // A material's few entries: a scan whose branch the processor predicts.
        if (length <= 16)
        {
            iterator last = end();
            while (first != last && first->first < id)
                ++first;
            return first;
        }
        while (length > 0)
        {
            const size_t half = length / 2;
            if (first[half].first < id)
            {
                first += half + 1;
                length -= half + 1;
            }
            else
                length = half;
        }
        return first;
    }

    std::vector<Entry> m_Entries;
};
