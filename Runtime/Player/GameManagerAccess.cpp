#include "Runtime/Player/GameManagerAccess.h"

namespace
{
Object* s_OwnTable[kGameManagerSlotCount];

Object* OwnManagerInSlot(int slot)
{
    return slot >= 0 && slot < kGameManagerSlotCount ? s_OwnTable[slot] : nullptr;
}
void OwnSetManagerInSlot(int slot, Object* manager)
{
    if (slot >= 0 && slot < kGameManagerSlotCount)
        s_OwnTable[slot] = manager;
}

constexpr GameManagerTableHooks kOwnHooks = {&OwnManagerInSlot, &OwnSetManagerInSlot, nullptr, nullptr};
GameManagerTableHooks s_Hooks = kOwnHooks;
}

void SetGameManagerTableHooks(const GameManagerTableHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : kOwnHooks;
    if (s_Hooks.managerInSlot == nullptr)
        s_Hooks.managerInSlot = &OwnManagerInSlot;
    if (s_Hooks.setManagerInSlot == nullptr)
        s_Hooks.setManagerInSlot = &OwnSetManagerInSlot;
}

const GameManagerTableHooks& GetGameManagerTableHooks()
{
    return s_Hooks;
}

Object* GameManagerInSlot(int slot)
{
    return s_Hooks.managerInSlot(slot);
}

void SetGameManagerInSlot(int slot, Object* manager)
{
    s_Hooks.setManagerInSlot(slot, manager);
}
