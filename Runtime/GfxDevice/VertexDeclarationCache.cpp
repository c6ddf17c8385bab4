/*
 * Turns a channel layout into a 32-byte key and finds or creates the declaration that belongs to
 * it. GetVertexDeclaration asks the hash index over the published array first, then the sorted
 * pending array under the mutex, and inserts there what it had to create.
 * PublishPendingDeclarations merges the two arrays and rebuilds the index, so both must stay in
 * key order.
 */
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include <algorithm>
#include <cstring>

VertexDeclarationCache::Key::Key(const VertexChannelLayout& layout)
{
    std::memcpy(words, layout.channels, sizeof(words));
    // Puts the first byte in the most significant place. Bytes 00 02 and 01 00 load on a
    // little-endian CPU as 0x0200 and 0x0001, the wrong way round; swapped, they compare in byte
    // order.
    for (uint64_t& word : words)
        word = __builtin_bswap64(word);
}

bool VertexDeclarationCache::Key::operator<(const Key& other) const
{
    for (int i = 0; i < 4; ++i)
        if (words[i] != other.words[i])
            return words[i] < other.words[i];
    return false;
}

bool VertexDeclarationCache::Key::operator==(const Key& other) const
{
    return ((words[0] ^ other.words[0]) | (words[1] ^ other.words[1]) | (words[2] ^ other.words[2]) | (words[3] ^ other.words[3])) == 0;
}

uint64_t VertexDeclarationCache::Key::Hash() const
{
    uint64_t h = words[0] * 0x9E3779B97F4A7C15ull ^ words[1] * 0xC2B2AE3D27D4EB4Full ^ words[2] * 0x165667B19E3779F9ull ^ words[3] * 0xD6E8FEB86659FD93ull;
    // Multiplication carries bits upwards only, while the index uses the low bits, so the high
    // part is folded down; otherwise keys differing just in a word's top bytes would start at the
    // same slot.
    return h ^ (h >> 29);
}

namespace
{
template<class E, class K>
bool EntryLess(const E& entry, const K& key)
{
    return entry.key < key;
}
}

VertexDeclarationCache::VertexDeclarationCache() : m_Published(kMemVertexData), m_PublishedIndex(kMemVertexData), m_Pending(kMemVertexData) {}

const VertexDeclarationCache::Entry* VertexDeclarationCache::FindPublished(const Key& key) const
{
    const size_t slots = m_PublishedIndex.size();
    if (slots == 0)
        return nullptr;
    const size_t mask = slots - 1;
    // Linear probing ends at an empty slot, which exists because RebuildPublishedIndex leaves at
    // least half the slots free.
    for (size_t slot = size_t(key.Hash()) & mask;; slot = (slot + 1) & mask)
    {
        int32_t index = m_PublishedIndex[slot];
        if (index < 0)
            return nullptr;
        if (m_Published[size_t(index)].key == key)
            return &m_Published[size_t(index)];
    }
}

void VertexDeclarationCache::RebuildPublishedIndex()
{
    // Nine entries need 18 slots, so 16 doubles to 32; a power of two lets a mask replace the
    // modulo.
    size_t slots = 16;
    while (slots < 2 * m_Published.size())
        slots <<= 1;
    m_PublishedIndex.resize_uninitialized(slots);
    for (int32_t& slot : m_PublishedIndex)
        slot = -1;
    const size_t mask = slots - 1;
    for (size_t i = 0; i < m_Published.size(); ++i)
    {
        size_t slot = size_t(m_Published[i].key.Hash()) & mask;
        while (m_PublishedIndex[slot] >= 0)
            slot = (slot + 1) & mask;
        m_PublishedIndex[slot] = int32_t(i);
    }
}

// Deletes no declarations: DeleteVertexDeclaration is pure virtual and the derived part is already
// gone here, so ClearDeclarations has to run earlier.
VertexDeclarationCache::~VertexDeclarationCache() {}

const VertexDeclarationCache::Entry* VertexDeclarationCache::Find(const EntryArray& entries, const Key& key)
{
    const Entry* found = std::lower_bound(entries.begin(), entries.end(), key, EntryLess<Entry, Key>);
    return found != entries.end() && found->key == key ? found : nullptr;
}

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    const Key key(layout);
    if (const Entry* published = FindPublished(key))
        return published->declaration;
    Mutex::AutoLock lock(m_Mutex);
    // Another thread may have added the key between the lock-free miss and the lock.
    if (const Entry* pending = Find(m_Pending, key))
        return pending->declaration;
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    Entry* position = std::lower_bound(m_Pending.begin(), m_Pending.end(), key, EntryLess<Entry, Key>);
    m_Pending.insert(position, Entry{key, declaration});
    return declaration;
}

void VertexDeclarationCache::PublishPendingDeclarations()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Pending.empty())
        return;
    EntryArray merged(kMemVertexData);
    merged.reserve(m_Published.size() + m_Pending.size());
    size_t a = 0, b = 0;
    while (a < m_Published.size() || b < m_Pending.size())
    {
        if (b == m_Pending.size() || (a < m_Published.size() && m_Published[a].key < m_Pending[b].key))
            merged.push_back(m_Published[a++]);
        else if (a == m_Published.size() || m_Pending[b].key < m_Published[a].key)
            merged.push_back(m_Pending[b++]);
        else
        {
            // Already published: the old entry stays and the newer declaration is dropped.
            merged.push_back(m_Published[a++]);
            DeleteVertexDeclaration(m_Pending[b++].declaration);
        }
    }
    m_Published = merged;
    // The index stores array positions, and merging shifts them.
    RebuildPublishedIndex();
    m_Pending.resize_uninitialized(0);
}

void VertexDeclarationCache::ClearDeclarations()
{
    // Publishing first brings the pending declarations into the one array that the loop deletes.
    PublishPendingDeclarations();
    for (Entry& entry : m_Published)
        DeleteVertexDeclaration(entry.declaration);
    m_Published.clear();
    m_PublishedIndex.clear();
}
