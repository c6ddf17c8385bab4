/*
 * Finds texts in a buffer of zero-terminated strings through an open-addressed hash table. The
 * buffer belongs to the caller and is passed to each search; slots hold offsets, so it may move
 * between calls. Find first indexes whatever was appended since the last call, then probes.
 */
#include "Runtime/Serialize/TypeTreeNameIndex.h"
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include <cstring>

namespace
{
// A power of two, and Grow doubles it, so size - 1 stays valid as a bit mask.
const size_t kFirstSlotCount = 64;
}

uint32_t TypeTreeNameIndex::Hash(const char* text, size_t length)
{
    return static_cast<uint32_t>(core::HashBytes(text, length));
}

void TypeTreeNameIndex::Clear()
{
    m_Slots.clear_elements();
    m_Count = 0;
    m_IndexedSize = 0;
}

// Returns the matching slot or the free slot where the text belongs. At least one slot must be
// free, or the loop would not end for an absent text.
TypeTreeNameIndex::Slot& TypeTreeNameIndex::Probe(const char* buffer, const char* text, size_t length, uint32_t hash)
{
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask)
    {
        Slot& slot = m_Slots[i];
        if (slot.offsetPlusOne == 0)
            return slot;
        const char* stored = buffer + (slot.offsetPlusOne - 1);
        // The terminator test rejects a longer stored text with the same beginning, such as
        // "sizes" when looking for "size".
        if (slot.hash == hash && strncmp(stored, text, length) == 0 && stored[length] == '\0')
            return slot;
    }
}

void TypeTreeNameIndex::Grow()
{
    dynamic_array<Slot> old(m_Slots.get_memory_label());
    old.swap(m_Slots);
    m_Slots.resize_initialized(old.empty() ? kFirstSlotCount : old.size() * 2, Slot{0, 0}, true);
    const size_t mask = m_Slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.offsetPlusOne == 0)
            continue;
        // The old texts are all distinct, so the saved hash is enough to place them again without
        // comparing.
        size_t i = slot.hash & mask;
        while (m_Slots[i].offsetPlusOne != 0)
            i = (i + 1) & mask;
        m_Slots[i] = slot;
    }
}

void TypeTreeNameIndex::CatchUp(const dynamic_array<char>& buffer)
{
    const size_t size = buffer.size();
    // A buffer shorter than the indexed part makes the recorded offsets stale, so indexing starts
    // over.
    if (m_IndexedSize > size)
        Clear();
    const char* data = buffer.data();
    while (m_IndexedSize < size)
    {
        const size_t position = m_IndexedSize;
        const size_t length = strnlen(data + position, size - position);
        if (position + length == size)
            return;  // no zero byte yet: a later text may still be appended to it
        // Keeps the table at most half full: with 64 slots and 32 texts, the next one grows it to
        // 128. This must precede Probe, whose returned reference would not survive the growth.
        if ((m_Count + 1) * 2 > m_Slots.size())
            Grow();
        const uint32_t hash = Hash(data + position, length);
        Slot& slot = Probe(data, data + position, length, hash);
        // The first of equal texts keeps the slot.
        if (slot.offsetPlusOne == 0)
        {
            slot.offsetPlusOne = static_cast<uint32_t>(position + 1);
            slot.hash = hash;
            ++m_Count;
        }
        m_IndexedSize = position + length + 1;
    }
}

int64_t TypeTreeNameIndex::Find(const dynamic_array<char>& buffer, const char* text, size_t length, uint32_t hash)
{
    CatchUp(buffer);
    if (!m_Slots.empty())
    {
        const Slot& slot = Probe(buffer.data(), text, length, hash);
        if (slot.offsetPlusOne != 0)
            return static_cast<int64_t>(slot.offsetPlusOne - 1);
    }
    // Bytes after the last terminator are not indexed, so they are compared directly and match
    // only as a whole.
    const size_t tail = buffer.size() - m_IndexedSize;
    if (tail != 0 && tail == length && memcmp(buffer.data() + m_IndexedSize, text, length) == 0)
        return static_cast<int64_t>(m_IndexedSize);
    return -1;
}
