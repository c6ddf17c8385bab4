// Type objects already made, found without the reflection lock: an open-addressed table from a descriptor's address
// to its type object. Readers load the table and each slot with acquire ordering; only a holder of the reflection
// lock adds, writing the object before the key, so a reader that sees a key sees its object. The table only grows:
// a larger one is filled and then published whole, and the tables it replaced stay until `Clear`, since a reader may
// still be walking one. The objects are kept alive by the reflection cache; this table only points at them.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <atomic>
#include <cstdint>

namespace corvan::vm
{
class PublishedTypeObjects
{
public:
    static constexpr uint32_t kInitialCapacity = 64;

    // The object published for this very address, or null; safe on any thread at any time before `Clear`. The
    // caller checks that the object's type equals the descriptor's, since a short-lived descriptor's address may be
    // reused.
    CorvanObject* Find(const TypeDescriptor* type) const;
    // The caller holds the reflection lock; a descriptor already present is pointed at the object given now.
    void Publish(const TypeDescriptor* type, CorvanObject* object);
    // Frees every table; no reader may be running (reflection shutdown).
    void Clear();

    uint32_t Count() const { return m_Count; }

private:
    struct Slot
    {
        std::atomic<const TypeDescriptor*> key;
        std::atomic<CorvanObject*> value;
    };
    struct Table
    {
        Table* replaced;  // the table this one grew from, freed with it
        uint32_t mask;
        Slot slots[1];
    };

    static Table* NewTable(uint32_t capacity, Table* replaced);
    static void Insert(Table* table, const TypeDescriptor* type, CorvanObject* object);

    std::atomic<Table*> m_Table{nullptr};
    uint32_t m_Count = 0;  // written under the reflection lock only
};
} // namespace corvan::vm
