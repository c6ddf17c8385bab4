/*
 * Keeps a text as a pointer either into the common string buffer or to the characters of a counted
 * heap block, whose header sits just before them. No flag records which, so an existing text is
 * tested against the common buffer before its header is touched.
 */
#include "Runtime/Serialize/SharedString.h"
#include <atomic>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Serialize/CommonStringBuffer.h"

namespace
{
// The block in front of an own text's characters; the characters follow at offset 8.
struct SharedStringHeader
{
    std::atomic<int32_t> count;
    MemoryLabel label;
};
static_assert(sizeof(SharedStringHeader) == 8, "the characters start 8 bytes into the block");

// Valid only for the characters of an own block; a null or pooled pointer has no header in front
// of it.
SharedStringHeader* HeaderOf(const char* text)
{
    return reinterpret_cast<SharedStringHeader*>(const_cast<char*>(text) - sizeof(SharedStringHeader));
}
}

void SharedString::Assign(const char* text, MemoryLabel label)
{
    Release();
    if (text == nullptr)
        text = "";
    if (const char* pooled = CommonStringPool::Find(text))
    {
        m_Text = pooled;
        return;
    }
    size_t length = strlen(text);
    // Room for header, characters and NUL: a 5-character text takes 5 + 1 + 8 = 14 bytes.
    void* block = VELMO_MALLOC_ALIGNED(label, length + 1 + sizeof(SharedStringHeader), 16);
    SharedStringHeader* header = new (block) SharedStringHeader{{1}, label};
    char* characters = reinterpret_cast<char*>(header + 1);
    memcpy(characters, text, length + 1);
    m_Text = characters;
}

void SharedString::Assign(const SharedString& other)
{
    // Take the other's count first, so assigning a copy of the same block never frees it on the way.
    const char* text = other.m_Text;
    // Relaxed order is enough, because other already holds a count that keeps the block alive
    // during the increment.
    if (text != nullptr && !IsInCommonStringBuffer(text))
        HeaderOf(text)->count.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_Text = text;
}

void SharedString::SetEmpty()
{
    Release();
    m_Text = CommonString(kCommonString_Empty);
}

void SharedString::Release()
{
    const char* text = m_Text;
    m_Text = nullptr;
    if (text == nullptr || IsInCommonStringBuffer(text))
        return;
    SharedStringHeader* header = HeaderOf(text);
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder. The
    // acquire-release order makes the other holders' earlier use of the block happen before it is
    // freed.
    if (header->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // The label lives inside the block, so it is copied out before the header is destroyed.
        MemoryLabel label = header->label;
        header->~SharedStringHeader();
        VELMO_FREE(label, header);
    }
}

bool SharedString::IsPooled() const
{
    return m_Text != nullptr && IsInCommonStringBuffer(m_Text);
}

int32_t SharedString::ReferenceCount() const
{
    return m_Text == nullptr || IsPooled() ? 0 : HeaderOf(m_Text)->count.load(std::memory_order_relaxed);
}

MemoryLabel SharedString::BlockLabel() const
{
    return m_Text == nullptr || IsPooled() ? kMemDefault : HeaderOf(m_Text)->label;
}
