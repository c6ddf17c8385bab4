/*
 * Answers a repeated child gather by copying out arrays saved from an earlier one, held in a small
 * process-wide set of slots. A caller asks AnswerKeptChildGather first; on -1 it gathers itself,
 * then passes the result to KeepChildGather with the change count read before it began. Slots are
 * never updated when objects change: a moved count simply stops them from matching.
 */
#include "Runtime/UI/Bindings/KeptChildGathers.h"

#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

#include <cstring>

namespace UI
{
namespace
{
struct KeptGather
{
    const Object* parent = nullptr;
    int32_t instanceID = 0;
    uint64_t changes = 0;
    int32_t perChild = 0;
    int32_t found = 0;
    dynamic_array<ScriptingObjectPtr> children{kMemRenderer};
    dynamic_array<int32_t> facts{kMemRenderer};
    dynamic_array<ScriptingObjectPtr> components{kMemRenderer};
    dynamic_array<uint8_t> bits{kMemRenderer};
};

// A few groups laid out in one frame each keep theirs; a new parent takes the slot used longest ago.
constexpr int kKeptGathers = 8;
struct KeptGathers
{
    KeptGather slots[kKeptGathers];
    int next = 0;
    uint64_t answered = 0;
    uint64_t asked = 0;
    uint64_t forgotten = 0;
};

// Lives as long as the process (made with new, never destroyed: a static destructor would run after the memory
// system is gone).
KeptGathers& Kept()
{
    static KeptGathers* kept = new KeptGathers();
    return *kept;
}

bool Stands(const KeptGather& kept, const Object& parent)
{
    // An address can be used again by a later object, so the instance ID must match too. A
    // forgotten slot's null parent equals no object's address.
    return kept.parent == &parent && kept.instanceID == parent.GetInstanceID() && kept.changes == g_GameObjectStructureChanges.Current();
}

template <class T>
void CopyOut(T* to, const dynamic_array<T>& from, size_t count)
{
    if (count > 0)
        std::memcpy(to, from.data(), count * sizeof(T));
}

template <class T>
void CopyIn(dynamic_array<T>& to, const T* from, size_t count)
{
    to.resize_uninitialized(count);
    if (count > 0)
        std::memcpy(to.data(), from, count * sizeof(T));
}
}  // namespace

int32_t AnswerKeptChildGather(const Object& parent, const ChildGatherBuffers& out)
{
    ++Kept().asked;
    for (const KeptGather& kept : Kept().slots)
    {
        // An answer too big for the caller's buffers is passed over, not cut short. perChild must
        // match because it is the row width of components and bits: 5 children at 2 each fill 10
        // entries.
        if (!Stands(kept, parent) || kept.perChild != out.perChild || kept.found > out.capacity)
            continue;
        const size_t n = static_cast<size_t>(kept.found);
        CopyOut(out.children, kept.children, n);
        CopyOut(out.facts, kept.facts, 3 * n);
        CopyOut(out.components, kept.components, n * static_cast<size_t>(out.perChild));
        CopyOut(out.bits, kept.bits, n * static_cast<size_t>(out.perChild));
        ++Kept().answered;
        return kept.found;
    }
    return -1;
}

void KeepChildGather(const Object& parent, const ChildGatherBuffers& written, int32_t found, uint64_t changesBefore)
{
    // Past the capacity the buffers don't hold every child, and a count that moved during the
    // gather could leave them mixing old and new state.
    if (found > written.capacity || changesBefore != g_GameObjectStructureChanges.Current())
        return;
    KeptGathers& all = Kept();
    KeptGather* slot = nullptr;
    // A parent's own slot is overwritten even when stale, so no parent holds two.
    for (KeptGather& kept : all.slots)
        if (kept.parent == &parent)
            slot = &kept;
    if (slot == nullptr)
    {
        slot = &all.slots[all.next];
        all.next = (all.next + 1) % kKeptGathers;
    }
    const size_t n = static_cast<size_t>(found);
    const size_t slots = n * static_cast<size_t>(written.perChild);
    slot->parent = &parent;
    slot->instanceID = parent.GetInstanceID();
    slot->changes = changesBefore;
    slot->perChild = written.perChild;
    slot->found = found;
    CopyIn(slot->children, written.children, n);
    CopyIn(slot->facts, written.facts, 3 * n);
    CopyIn(slot->components, written.components, slots);
    CopyIn(slot->bits, written.bits, slots);
}

void ForgetKeptChildGathers()
{
    for (KeptGather& kept : Kept().slots)
        kept.parent = nullptr;
    // Moves KeptLayoutStamp although no structure changed: 40 changes and 2 forgets gave 42, now
    // 43.
    ++Kept().forgotten;
}

uint64_t KeptLayoutStamp()
{
    return g_GameObjectStructureChanges.Current() + Kept().forgotten;
}

uint64_t KeptChildGathersAnswered()
{
    return Kept().answered;
}

uint64_t ChildGathersAsked()
{
    return Kept().asked;
}
}  // namespace UI
