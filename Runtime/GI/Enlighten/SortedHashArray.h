// A growable array of Hash128 kept ascending (first word, then second) without duplicates.
#pragma once
#include <algorithm>
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class SortedHashArray
{
public:
    explicit SortedHashArray(MemoryLabel label) : m_Items(label) {}

    // Inserting an identifier that is present changes nothing.
    void Insert(const Hash128& hash)
    {
        Hash128* at = std::lower_bound(m_Items.begin(), m_Items.end(), hash);
        if (at != m_Items.end() && *at == hash)
            return;
        // The position is kept as an index because push_back may move the storage and leave the
        // iterator dangling. The new last item is then rotated into place: inserting 30 into 10,
        // 20, 40 gives index 2, then 10, 20, 40, 30, then 10, 20, 30, 40.
        const size_t index = size_t(at - m_Items.begin());
        m_Items.push_back(hash);
        std::rotate(m_Items.begin() + index, m_Items.end() - 1, m_Items.end());
    }
    // Binary search relies on the ascending order that Insert keeps.
    bool Contains(const Hash128& hash) const { return std::binary_search(m_Items.begin(), m_Items.end(), hash); }
    void Clear() { m_Items.resize_uninitialized(0); }
    size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    const Hash128* begin() const { return m_Items.begin(); }
    const Hash128* end() const { return m_Items.end(); }

private:
    dynamic_array<Hash128> m_Items;
};
