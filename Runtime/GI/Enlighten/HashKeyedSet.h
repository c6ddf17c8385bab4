// A sorted set of elements keyed by Hash128 with a lazily kept content hash, so that comparing an
// unchanged collection with a fresh one costs two hash comparisons.
#pragma once
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// The element of a key set: the key alone.
struct Hash128Key
{
    Hash128 key;
};

struct HashPair
{
    Hash128 key;
    Hash128 second;
};

struct LightKey
{
    Hash128 key;
    int32_t instanceID = 0;
};

// SpookyHash V2 128 over the keys in order, each with the running pair as seeds; (0, 0) for none.
Hash128 HashKeysInOrder(const void* elements, size_t count, size_t stride);

template<class Element>
class HashKeyedSet
{
public:
    explicit HashKeyedSet(MemoryLabel label = kMemDefault) : m_Elements(label) {}

    void Normalise()
    {
        if (m_NeedsSort && m_Elements.size() >= 2)
        {
            std::sort(m_Elements.begin(), m_Elements.end(), [](const Element& a, const Element& b) { return a.key < b.key; });
            Element* last = std::unique(m_Elements.begin(), m_Elements.end(),
                                        [](const Element& a, const Element& b) { return a.key == b.key; });
            m_Elements.resize_uninitialized(static_cast<size_t>(last - m_Elements.begin()));
        }
        m_NeedsSort = false;
    }

    Hash128 ContentHash()
    {
        if (!m_HashStale)
            return m_Hash;
        Normalise();
        m_Hash = HashKeysInOrder(m_Elements.data(), m_Elements.size(), sizeof(Element));
        m_HashStale = false;
        return m_Hash;
    }

    bool HashEquals(HashKeyedSet& other) { return ContentHash() == other.ContentHash(); }

    void Append(const Element& element)
    {
        if (m_Elements.size() == m_Elements.capacity())
            m_Elements.reserve(m_Elements.capacity() == 0 ? 1 : m_Elements.capacity() * 2);
        m_Elements.push_back(element);
        MarkChanged();
    }

    Element* Find(const Hash128& key)
    {
        Normalise();
        Element* found = std::lower_bound(m_Elements.begin(), m_Elements.end(), key,
                                          [](const Element& e, const Hash128& k) { return e.key < k; });
        return found != m_Elements.end() && found->key == key ? found : m_Elements.end();
    }

    void EraseKey(const Hash128& key)
    {
        Element* found = Find(key);
        if (found == m_Elements.end())
            return;
        *found = m_Elements.back();
        m_Elements.pop_back();
        MarkChanged();
    }

    // Moves the last element into the index and shrinks the set by one; the set then needs sorting.
    void EraseAt(size_t index)
    {
        m_Elements[index] = m_Elements.back();
        m_Elements.pop_back();
        MarkChanged();
    }

    void AssignKeys(const Hash128* keys, size_t count)
    {
        m_Elements.reserve(count);
        m_Elements.resize_uninitialized(0);
        for (size_t i = 0; i < count; ++i)
        {
            Element element{};
            element.key = keys[i];
            m_Elements.push_back(element);
        }
        MarkChanged();
    }

    void Clear()
    {
        m_Elements.free_storage();
        MarkChanged();
    }
    // Empty, with the storage kept for the next fill (a set rebuilt every frame allocates once).
    void ClearKeepingStorage()
    {
        m_Elements.resize_uninitialized(0);
        MarkChanged();
    }

    Element* begin() { return m_Elements.begin(); }
    Element* end() { return m_Elements.end(); }
    size_t size() const { return m_Elements.size(); }
    bool NeedsSort() const { return m_NeedsSort; }
    bool HashStale() const { return m_HashStale; }

private:
    void MarkChanged()
    {
        m_NeedsSort = true;
        m_HashStale = true;
    }

    dynamic_array<Element> m_Elements;
    bool m_NeedsSort = false;
    Hash128 m_Hash;
    bool m_HashStale = false;
};

// A whole element as the list's kind; a key-set list takes only the key of a richer element.
template<class To, class From>
To ElementAs(const From& element)
{
    if constexpr (std::is_same_v<To, From>)
        return element;
    else
        return To{element.key};
}

template<class Added, class Removed>
struct HashSetDifference
{
    dynamic_array<Added> added{kMemTempAlloc};
    dynamic_array<Removed> removed{kMemTempAlloc};
};

// The elements of newSet missing from oldSet go to added (as newSet holds them), those of oldSet missing
// from newSet to removed; the count of both. Equal content hashes end it at once with 0.
template<class OldElement, class NewElement, class Added, class Removed>
int32_t Difference(HashKeyedSet<OldElement>& oldSet, HashKeyedSet<NewElement>& newSet,
                   HashSetDifference<Added, Removed>& result)
{
    if (oldSet.ContentHash() == newSet.ContentHash())
        return 0;
    const size_t addedBefore = result.added.size();
    const size_t removedBefore = result.removed.size();
    const OldElement* o = oldSet.begin();
    const NewElement* n = newSet.begin();
    while (o != oldSet.end() && n != newSet.end())
    {
        if (o->key == n->key)
        {
            ++o;
            ++n;
        }
        else if (n->key < o->key)
            result.added.push_back(ElementAs<Added>(*n++));
        else
            result.removed.push_back(ElementAs<Removed>(*o++));
    }
    for (; n != newSet.end(); ++n)
        result.added.push_back(ElementAs<Added>(*n));
    for (; o != oldSet.end(); ++o)
        result.removed.push_back(ElementAs<Removed>(*o));
    return static_cast<int32_t>(result.added.size() - addedBefore + result.removed.size() - removedBefore);
}
