/*
 * Keeps 32-bit handles to managed objects in four tables, one per handle type, guarded by one
 * lock. A handle packs its type and slot number, so a lookup unpacks it, picks the table and
 * checks the slot's bit before touching the entry. Tables are created by their first handle and
 * double when full; a slot keeps its number through growth, so handles already given out stay
 * valid. Weak entries are cleared by the collector when their object dies, while strong entries
 * keep theirs alive.
 */
#include "Libraries/libcorvan/gc/GCHandles.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"

#include <gc/gc.h>

#include <bit>
#include <cstdio>
#include <cstring>

namespace corvan::gc
{
namespace
{
constexpr int32_t kHandleTypeCount = 4;
constexpr uint32_t kBitsPerWord = 32;
// The slot has to fit the 29 bits above the type.
constexpr uint32_t kMaxTableSize = 1u << (32 - kGCHandleSlotShift);

// Weak tables keep the complement of each address in ordinary heap memory, so the collector never sees it as a
// reference, and register the word as a link the collector clears when the object dies. Strong tables keep the
// address itself in fixed collector memory, which is scanned as a root.
struct HandleTable
{
    // One bit per slot, and the sole sign that a slot is taken: a zero entry may belong to a live
    // handle whose target is null or has died.
    uint32_t* bitmap;
    uintptr_t* entries;
    // In slots; 0 until the first handle of this type is made.
    uint32_t size;
    uint8_t type;
    // Index of the bitmap word where the next search begins. The largest table has 2^29 slots, or
    // 2^24 words, so the highest index just fits 24 bits.
    uint32_t hint : 24;
};

struct HandleTables
{
    os::OsLock lock;
    // Indexed directly by handle type, so the order has to match the values of the type constants.
    HandleTable tables[kHandleTypeCount] = {
        {nullptr, nullptr, 0, kGCHandleWeak, 0},
        {nullptr, nullptr, 0, kGCHandleWeakTrackResurrection, 0},
        {nullptr, nullptr, 0, kGCHandleNormal, 0},
        {nullptr, nullptr, 0, kGCHandlePinned, 0},
    };
};

// Never destroyed: handles may be freed while the process exits.
HandleTables& Tables()
{
    static HandleTables* tables = new HandleTables();
    return *tables;
}

bool IsWeak(const HandleTable& table)
{
    return table.type == kGCHandleWeak || table.type == kGCHandleWeakTrackResurrection;
}

// Only whole collector objects can carry a link; anything else (static storage) is never collected anyway.
bool CanLink(const void* object)
{
    // GC_base gives the start of the heap block holding the address, so a pointer into a block's
    // middle, or outside the heap, fails the comparison.
    return object != nullptr && GC_base(const_cast<void*>(object)) == object;
}

// False when the collector had no memory for the link: the entry is left empty rather than holding an address the
// collector would not clear.
bool LinkWeakEntry(uintptr_t* entry, CorvanObject* object)
{
    *entry = object != nullptr ? ~reinterpret_cast<uintptr_t>(object) : 0;
    // Zero stands for no target. Null and unlinkable objects skip the registration and count as
    // success.
    if (CanLink(object) && GC_general_register_disappearing_link(reinterpret_cast<void**>(entry), object) == GC_NO_MEMORY)
    {
        *entry = 0;
        return false;
    }
    return true;
}

void UnlinkWeakEntry(uintptr_t* entry)
{
    // A zero entry never had a link or lost it when the collector cleared it. Otherwise the link
    // goes before the word is reused, or the old object's death would wipe whatever is stored
    // there next.
    if (*entry != 0)
        GC_unregister_disappearing_link(reinterpret_cast<void**>(entry));
    *entry = 0;
}

uintptr_t* AllocateEntries(const HandleTable& table, uint32_t size)
{
    // The two kinds of memory have different free functions, so every path that releases entries
    // has to ask IsWeak again.
    if (IsWeak(table))
        return static_cast<uintptr_t*>(utils::HookCalloc(size, sizeof(uintptr_t)));
    return static_cast<uintptr_t*>(AllocateFixed(size * sizeof(uintptr_t)));
}

// Fills in the table only once both arrays exist; after a failure the size is still 0 and the next
// handle tries again.
bool EnsureTable(HandleTable& table)
{
    if (table.size != 0)
        return true;
    auto* bitmap = static_cast<uint32_t*>(utils::HookCalloc(kGCHandleInitialTableSize / kBitsPerWord, sizeof(uint32_t)));
    uintptr_t* entries = AllocateEntries(table, kGCHandleInitialTableSize);
    if (bitmap == nullptr || entries == nullptr)
    {
        utils::HookFree(bitmap);
        if (entries != nullptr)
            IsWeak(table) ? utils::HookFree(entries) : FreeFixed(entries);
        return false;
    }
    table.bitmap = bitmap;
    table.entries = entries;
    table.size = kGCHandleInitialTableSize;
    table.hint = 0;
    return true;
}

// The lowest clear bit, searching from the hint word to the end and then from the start up to the hint.
bool FindFreeSlot(HandleTable& table, uint32_t& slot)
{
    const uint32_t words = table.size / kBitsPerWord;
    const uint32_t hint = table.hint < words ? table.hint : 0;
    for (uint32_t pass = 0; pass < 2; ++pass)
    {
        const uint32_t begin = pass == 0 ? hint : 0;
        const uint32_t end = pass == 0 ? words : hint;
        for (uint32_t word = begin; word < end; ++word)
        {
            const uint32_t bits = table.bitmap[word];
            if (bits != 0xFFFFFFFFu)
            {
                // The slot is only found here; the caller sets its bit. Freeing a handle does not
                // move the hint back, so slots freed below it are reused once the words from the
                // hint onwards are full.
                table.hint = word;
                // With word 2 holding 0x7, three low bits are taken, so the slot is 2 * 32 + 3 =
                // 67.
                slot = word * kBitsPerWord + static_cast<uint32_t>(std::countr_one(bits));
                return true;
            }
        }
    }
    return false;
}

// Doubles the table; the first slot of the new half is the one to use.
bool GrowTable(HandleTable& table, uint32_t& slot)
{
    const uint32_t oldSize = table.size;
    if (oldSize >= kMaxTableSize)
    {
        fprintf(stderr, "The collector handle table of type %d is full (%u slots).\n", table.type, oldSize);
        return false;
    }
    const uint32_t newSize = oldSize * 2;
    auto* bitmap = static_cast<uint32_t*>(utils::HookCalloc(newSize / kBitsPerWord, sizeof(uint32_t)));
    uintptr_t* entries = AllocateEntries(table, newSize);
    if (bitmap == nullptr || entries == nullptr)
    {
        utils::HookFree(bitmap);
        if (entries != nullptr)
            IsWeak(table) ? utils::HookFree(entries) : FreeFixed(entries);
        fprintf(stderr, "Out of memory growing the collector handle table of type %d to %u slots.\n", table.type,
                newSize);
        return false;
    }
    // The rest of the new bitmap is zero from the calloc, which marks the whole new half free.
    memcpy(bitmap, table.bitmap, oldSize / kBitsPerWord * sizeof(uint32_t));

    if (IsWeak(table))
    {
        // No collection may clear a link while both tables exist. New links come first, so a failure leaves the
        // old table whole.
        Disable();
        bool linked = true;
        uint32_t moved = 0;
        for (; moved < oldSize && linked; ++moved)
        {
            const uintptr_t hidden = table.entries[moved];
            // Free slots and entries without a target are skipped, as the zeroed new array already
            // says the same. Complementing the hidden word again gives back the address.
            if ((table.bitmap[moved / kBitsPerWord] & (1u << (moved % kBitsPerWord))) != 0 && hidden != 0)
                linked = LinkWeakEntry(&entries[moved], reinterpret_cast<CorvanObject*>(~hidden));
        }
        // Success retires the old array, failure the new one. If slot 5 fails, `moved` ends at 6,
        // and the failed entry, reset to 0, is passed over below.
        uintptr_t* unlinked = linked ? table.entries : entries;
        const uint32_t unlinkCount = linked ? oldSize : moved;
        for (uint32_t i = 0; i < unlinkCount; ++i)
        {
            if (unlinked[i] != 0)
                GC_unregister_disappearing_link(reinterpret_cast<void**>(&unlinked[i]));
        }
        Enable();
        // Freed only after its links are gone, since the collector would otherwise write into
        // released memory when an object dies.
        utils::HookFree(unlinked);
        if (!linked)
        {
            utils::HookFree(bitmap);
            fprintf(stderr, "Out of memory growing the collector handle table of type %d to %u slots.\n",
                    table.type, newSize);
            return false;
        }
    }
    else
    {
        // Strong entries have no registration of their own, so a plain copy moves them. Copying
        // before the free keeps each target referenced from scanned memory throughout.
        memcpy(entries, table.entries, oldSize * sizeof(uintptr_t));
        FreeFixed(table.entries);
    }
    // Nothing can fail from here on, so the old bitmap can go.
    utils::HookFree(table.bitmap);

    table.bitmap = bitmap;
    table.entries = entries;
    table.size = newSize;
    // Growing from 64 to 128 slots gives hint 2 and slot 64, the first bit of the new half.
    table.hint = oldSize / kBitsPerWord;
    slot = oldSize;
    return true;
}

// Only decodes the handle. The tables array never moves, so its address may be taken without the
// lock; the table's fields, and whether the slot is in use, have to be checked under it.
HandleTable* TableOf(uint32_t handle, uint32_t& slot)
{
    const uint32_t typeBits = handle & kGCHandleTypeMask;
    // Types are stored plus one, so handle 0 belongs to no table and can mean failure.
    if (typeBits < 1 || typeBits > kHandleTypeCount)
        return nullptr;
    slot = handle >> kGCHandleSlotShift;
    return &Tables().tables[typeBits - 1];
}

bool SlotInUse(const HandleTable& table, uint32_t slot)
{
    // The size test comes first: a table not yet created has size 0 and a null bitmap.
    return slot < table.size && (table.bitmap[slot / kBitsPerWord] & (1u << (slot % kBitsPerWord))) != 0;
}

void* ReadWeakEntry(void* entry)
{
    // Has to run under the collector's allocation lock, so that the object cannot be reclaimed
    // between reading the hidden word and turning it back into an ordinary pointer.
    const uintptr_t hidden = *static_cast<volatile uintptr_t*>(entry);
    return hidden == 0 ? nullptr : reinterpret_cast<void*>(~hidden);
}
} // namespace

uint32_t GCHandleNewOfType(CorvanObject* object, int32_t type)
{
    if (type < 0 || type >= kHandleTypeCount)
        return 0;
    HandleTables& tables = Tables();
    HandleTable& table = tables.tables[type];
    os::OsLock::AutoLock lock(tables.lock);

    if (!EnsureTable(table))
    {
        fprintf(stderr, "Out of memory creating the collector handle table of type %d.\n", type);
        return 0;
    }
    uint32_t slot = 0;
    // Growth is tried only when both search passes found every bit set.
    if (!FindFreeSlot(table, slot) && !GrowTable(table, slot))
        return 0;

    if (IsWeak(table))
    {
        if (!LinkWeakEntry(&table.entries[slot], object))
        {
            fprintf(stderr, "Out of memory registering a weak collector handle.\n");
            return 0;
        }
    }
    else
    {
        table.entries[slot] = reinterpret_cast<uintptr_t>(object);
    }
    // Set last, so a weak link that could not be registered leaves the slot free.
    table.bitmap[slot / kBitsPerWord] |= 1u << (slot % kBitsPerWord);
    // With the 3-bit shift that 29 slot bits imply, type 2 and slot 5 give 3 | 40 = 43; TableOf
    // turns that back into tables[2] and slot 5.
    return static_cast<uint32_t>(type + 1) | (slot << kGCHandleSlotShift);
}

uint32_t GCHandleNew(CorvanObject* object, bool pinned)
{
    return GCHandleNewOfType(object, pinned ? kGCHandlePinned : kGCHandleNormal);
}

uint32_t GCHandleNewWeak(CorvanObject* object, bool trackResurrection)
{
    return GCHandleNewOfType(object, trackResurrection ? kGCHandleWeakTrackResurrection : kGCHandleWeak);
}

CorvanObject* GCHandleGetTarget(uint32_t handle)
{
    uint32_t slot = 0;
    HandleTable* table = TableOf(handle, slot);
    if (table == nullptr)
        return nullptr;
    HandleTables& tables = Tables();
    os::OsLock::AutoLock lock(tables.lock);
    if (!SlotInUse(*table, slot))
        return nullptr;
    // The collector clears weak entries without taking the table lock, hence its own lock as well.
    // The table lock is taken first; code that took them in the opposite order could deadlock.
    if (IsWeak(*table))
        return static_cast<CorvanObject*>(CallWithAllocLock(&ReadWeakEntry, &table->entries[slot]));
    // Strong entries change only under the lock held here, so a plain read is enough.
    return reinterpret_cast<CorvanObject*>(table->entries[slot]);
}

uint32_t GCHandleSetTarget(CorvanObject* object, uint32_t handle, int32_t type)
{
    // A valid type makes a new handle and leaves the one passed in untouched; only -1 retargets
    // the existing handle.
    if (type >= 0 && type < kHandleTypeCount)
        return GCHandleNewOfType(object, type);
    if (type != -1)
        return 0;

    uint32_t slot = 0;
    HandleTable* table = TableOf(handle, slot);
    // A malformed or unused handle is handed back unchanged and nothing is stored.
    if (table == nullptr)
        return handle;
    HandleTables& tables = Tables();
    os::OsLock::AutoLock lock(tables.lock);
    if (!SlotInUse(*table, slot))
        return handle;
    if (IsWeak(*table))
    {
        // The old target's link goes first; left in place, its death would clear the entry that by
        // then holds the new target.
        UnlinkWeakEntry(&table->entries[slot]);
        if (!LinkWeakEntry(&table->entries[slot], object))
            fprintf(stderr, "Out of memory retargeting a weak collector handle; it now has no target.\n");
    }
    else
    {
        table->entries[slot] = reinterpret_cast<uintptr_t>(object);
    }
    return handle;
}

void GCHandleFree(uint32_t handle)
{
    uint32_t slot = 0;
    HandleTable* table = TableOf(handle, slot);
    if (table == nullptr)
        return;
    HandleTables& tables = Tables();
    os::OsLock::AutoLock lock(tables.lock);
    if (!SlotInUse(*table, slot))
        return;
    // A strong entry has to be zeroed too: the collector scans the whole array whatever the bitmap
    // says, so a leftover address would keep the object alive.
    if (IsWeak(*table))
        UnlinkWeakEntry(&table->entries[slot]);
    else
        table->entries[slot] = 0;
    table->bitmap[slot / kBitsPerWord] &= ~(1u << (slot % kBitsPerWord));
}

int32_t GCHandleGetType(uint32_t handle)
{
    const uint32_t typeBits = handle & kGCHandleTypeMask;
    // Judged from the type bits alone, without the lock, so a freed handle still reports its type.
    return typeBits >= 1 && typeBits <= kHandleTypeCount ? static_cast<int32_t>(typeBits) - 1 : -1;
}

uint32_t GCHandleTableSize(int32_t type)
{
    if (type < 0 || type >= kHandleTypeCount)
        return 0;
    HandleTables& tables = Tables();
    os::OsLock::AutoLock lock(tables.lock);
    // Capacity in slots, not the number of live handles.
    return tables.tables[type].size;
}
} // namespace corvan::gc
