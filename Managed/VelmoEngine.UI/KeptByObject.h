// Answers about an engine object kept by the event system's bodies while the engine's structure stamp stands
// (LayoutComponentRecord.StructureChanges: it moves with every component list change, activity change, enabled change,
// script change and parent change): an object's question is then a table lookup instead of an engine call. A slot is
// the object's only while its stamp is the current one; a slot of an older stamp counts as empty, so nothing is
// cleared when the stamp moves. The object is told by its wrapper and the engine object the wrapper holds (objects
// never move); a new object at a freed one's address comes into being through changes the stamp notes, so an answer
// kept for the old one never stands for it. Main thread, like every caller.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

#include <cstdint>

namespace velmo_ui
{
// The stamp kept answers are compared with; never 0, which an empty slot holds.
inline uint64_t KeptAnswerStamp()
{
    return static_cast<uint64_t>(VelmoEngine_UI_LayoutComponentRecord_StructureChanges(nullptr)) + 1;
}

// Slots must be a power of two; an object is looked for in Probes slots from its own.
template <typename Value, int32_t Slots, int32_t Probes = 8>
class KeptByObject
{
    static_assert((Slots & (Slots - 1)) == 0, "the slot count is a power of two");

public:
    // The object's kept value at the stamp, or null.
    const Value* Find(const void* wrapper, uint64_t stamp) const
    {
        const intptr_t engineObject = EngineObjectOf(wrapper);
        for (int32_t probe = 0, at = HomeOf(wrapper); probe < Probes; ++probe, at = (at + 1) & (Slots - 1))
        {
            const Slot& slot = m_Slots[at];
            if (slot.stamp != stamp)
                return nullptr;
            if (slot.wrapper == wrapper)
                return slot.engineObject == engineObject ? &slot.value : nullptr;
        }
        return nullptr;
    }

    // The object's slot at the stamp, its value made anew unless it was the object's at this stamp already (then the
    // second answer is false); a full run of probes gives the object's own slot to it.
    Value& Keep(const void* wrapper, uint64_t stamp, bool& made)
    {
        const int32_t home = HomeOf(wrapper);
        Slot* chosen = &m_Slots[home];
        for (int32_t probe = 0, at = home; probe < Probes; ++probe, at = (at + 1) & (Slots - 1))
            if (m_Slots[at].stamp != stamp || m_Slots[at].wrapper == wrapper)
            {
                chosen = &m_Slots[at];
                break;
            }
        const intptr_t engineObject = EngineObjectOf(wrapper);
        made = chosen->stamp != stamp || chosen->wrapper != wrapper || chosen->engineObject != engineObject;
        if (made)
            *chosen = Slot{wrapper, engineObject, stamp, Value{}};
        return chosen->value;
    }

    void Forget()
    {
        for (Slot& slot : m_Slots)
            slot = Slot{};
    }

private:
    struct Slot
    {
        const void* wrapper = nullptr;
        intptr_t engineObject = 0;
        uint64_t stamp = 0;
        Value value{};
    };

    static intptr_t EngineObjectOf(const void* wrapper) { return static_cast<const VelmoEngine_Object*>(wrapper)->cachedPtr; }
    static int32_t HomeOf(const void* wrapper)
    {
        const uint64_t key = reinterpret_cast<uintptr_t>(wrapper) * 0x9E3779B97F4A7C15ull;
        return static_cast<int32_t>(key >> 40) & (Slots - 1);
    }

    Slot m_Slots[Slots];
};
} // namespace velmo_ui
