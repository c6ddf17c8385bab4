// TypeTreeNameIndex: where each text of a type tree's own name buffer first starts, so that naming a node costs a
// hash probe instead of a walk over every name stored before it (a shader's tree holds hundreds of names, and each
// generated tree named every node by such a walk).
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class TypeTreeNameIndex
{
public:
    explicit TypeTreeNameIndex(MemoryLabel label) : m_Slots(label) {}

    static uint32_t Hash(const char* text, size_t length);
    // The offset of the first text of buffer equal to text[0, length) (texts end at a zero byte; a last one without
    // it counts as a text too), or -1. Texts the buffer gained since the last call are indexed first.
    int64_t Find(const dynamic_array<char>& buffer, const char* text, size_t length, uint32_t hash);
    // Forgets everything: the buffer was replaced or emptied.
    void Clear();

private:
    struct Slot
    {
        uint32_t offsetPlusOne;  // 0: empty
        uint32_t hash;
    };
    void CatchUp(const dynamic_array<char>& buffer);
    // The slot holding text, or the empty slot where it goes.
    Slot& Probe(const char* buffer, const char* text, size_t length, uint32_t hash);
    void Grow();

    dynamic_array<Slot> m_Slots;
    size_t m_Count = 0;
    // Every text that starts before this offset is indexed; it is the buffer's size, or the start of a last text
    // that has no zero byte yet.
    size_t m_IndexedSize = 0;
};
