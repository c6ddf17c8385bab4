// The game-manager slots whose classes belong to modules not built yet have no factory. This binds
// a manager without fields to each such ClassID that no module bound, so data folders with objects
// for every global slot can be written and loaded (the player, its data builder and tests).
#pragma once
#include <utility>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClassList.h"

template<int kClassID>
class FieldlessManager : public GlobalGameManager
{
public:
    FieldlessManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_Record; }
    static inline TypeRecord s_Record;
};

// The ClassIDs of the global slots' classes (slots 15 and 17 have no class in this build).
inline constexpr int kGlobalSlotClassIDs[] = {129, 13, 78, 11, 94, 116, 30, 5, 98, 55, 141, 47, 147, 149, 155, 19, 300, 301, 303, 310, 304, 305};

template<int kClassID>
void BindFieldlessManager()
{
    if (IsNativeClassBound(kClassID))
        return;
    NativeClassBinding binding = {&FieldlessManager<kClassID>::s_Record, &ProduceNativeObject<FieldlessManager<kClassID>>,
                                  static_cast<int32_t>(sizeof(FieldlessManager<kClassID>)), nullptr, nullptr, nullptr};
    BindNativeClass(kClassID, binding);
}

template<size_t... kIndex>
void BindFieldlessManagers(std::index_sequence<kIndex...>)
{
    (BindFieldlessManager<kGlobalSlotClassIDs[kIndex]>(), ...);
}

// Call before the native class list is registered.
inline void BindFieldlessManagersToUnboundSlots()
{
    BindFieldlessManagers(std::make_index_sequence<sizeof(kGlobalSlotClassIDs) / sizeof(kGlobalSlotClassIDs[0])>());
}
