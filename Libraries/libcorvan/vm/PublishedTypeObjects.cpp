/*
 * Maps descriptor addresses to type objects by linear probing; readers take no lock, while writers
 * rely on their caller's. Publish repoints a present entry or adds a new one, first copying the
 * entries into a table of twice the size when the load limit would be passed. Replaced tables stay
 * linked behind the newest, which is how Clear reaches them.
 */
#include "Libraries/libcorvan/vm/PublishedTypeObjects.h"

#include "Libraries/libcorvan/utils/MemoryHooks.h"

#include <cstddef>
#include <new>

namespace corvan::vm
{
namespace
{
// Descriptors are 16 bytes apart at the least; the multiply spreads neighbouring addresses over the table.
uint32_t SlotOf(const TypeDescriptor* type, uint32_t mask)
{
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type)) >> 4;
    // Takes the upper half of the 64-bit product, where the address bits are mixed best. The mask
    // works as a modulo because capacities are powers of two: 64 slots give mask 63.
    return static_cast<uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
} // namespace

CorvanObject* PublishedTypeObjects::Find(const TypeDescriptor* type) const
{
    const Table* table = m_Table.load(std::memory_order_acquire);
    if (table == nullptr)
        return nullptr;
    // Probing wraps: with mask 63, slot 63 is followed by (63 + 1) & 63 = 0. It ends because the
    // load limit leaves empty slots.
    for (uint32_t i = SlotOf(type, table->mask);; i = (i + 1) & table->mask)
    {
        const TypeDescriptor* key = table->slots[i].key.load(std::memory_order_acquire);
        if (key == type)
            return table->slots[i].value.load(std::memory_order_acquire);
        // Entries are never removed one by one, so an empty slot proves that the descriptor is not
        // further along.
        if (key == nullptr)
            return nullptr;
    }
}

PublishedTypeObjects::Table* PublishedTypeObjects::NewTable(uint32_t capacity, Table* replaced)
{
    // The struct declares one slot, so the size is the offset of the slots plus `capacity` of
    // them.
    const size_t bytes = offsetof(Table, slots) + sizeof(Slot) * capacity;
    auto* table = static_cast<Table*>(utils::HookCalloc(1, bytes));
    if (table == nullptr)
        return nullptr;
    table->replaced = replaced;
    table->mask = capacity - 1;
    for (uint32_t i = 0; i < capacity; ++i)
    {
        new (&table->slots[i].key) std::atomic<const TypeDescriptor*>(nullptr);
        new (&table->slots[i].value) std::atomic<CorvanObject*>(nullptr);
    }
    return table;
}

void PublishedTypeObjects::Insert(Table* table, const TypeDescriptor* type, CorvanObject* object)
{
    for (uint32_t i = SlotOf(type, table->mask);; i = (i + 1) & table->mask)
    {
        Slot& slot = table->slots[i];
        const TypeDescriptor* key = slot.key.load(std::memory_order_relaxed);
        if (key == type)
        {
            // Only the value changes; the release store lets a reader that loads the new pointer
            // see the object's contents too.
            slot.value.store(object, std::memory_order_release);
            return;
        }
        if (key != nullptr)
            continue;
        slot.value.store(object, std::memory_order_relaxed);
        // Stored last: a reader that acquires this key also sees the value written just before it.
        slot.key.store(type, std::memory_order_release);
        return;
    }
}

void PublishedTypeObjects::Publish(const TypeDescriptor* type, CorvanObject* object)
{
    // A null key marks an empty slot, so a null descriptor can't be stored.
    if (type == nullptr || object == nullptr)
        return;
    if (CorvanObject* present = Find(type))
    {
        // The address now holds another type than when it was published (a copy's storage reused): repointed.
        if (present != object)
            Insert(m_Table.load(std::memory_order_relaxed), type, object);
        return;
    }
    Table* table = m_Table.load(std::memory_order_relaxed);
    const uint32_t capacity = table != nullptr ? table->mask + 1 : 0;
    // Kept at most half full, so a miss meets an empty slot soon.
    if (2 * (m_Count + 1) > capacity)
    {
        // With 64 slots the 32nd entry still fits (2 * 32 = 64), while the 33rd (66 > 64) grows
        // the table to 128. The first entry finds capacity 0 and makes the initial table.
        Table* grown = NewTable(capacity == 0 ? kInitialCapacity : 2 * capacity, table);
        if (grown == nullptr)
            return;  // the locked cache still answers; only the fast path misses this descriptor
        for (uint32_t i = 0; i < capacity; ++i)
            if (const TypeDescriptor* key = table->slots[i].key.load(std::memory_order_relaxed))
                Insert(grown, key, table->slots[i].value.load(std::memory_order_relaxed));
        m_Table.store(grown, std::memory_order_release);
        table = grown;
    }
    Insert(table, type, object);
    ++m_Count;
}

void PublishedTypeObjects::Clear()
{
    Table* table = m_Table.exchange(nullptr, std::memory_order_acq_rel);
    while (table != nullptr)
    {
        // The link is read before the table that holds it is freed.
        Table* replaced = table->replaced;
        utils::HookFree(table);
        table = replaced;
    }
    m_Count = 0;
}
} // namespace corvan::vm
