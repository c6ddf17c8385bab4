/*
 * Runs the tree wind manager from the player loop; the manager is created before the slot is
 * filled and destroyed after the slot is emptied.
 */
#include "Runtime/Camera/TreeWindUpdate.h"
#include "Runtime/Graphics/TreeWind/TreeWindManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
void UpdateTreeWind()
{
    const TimeManager* time = TimeManagerInstance();
    TreeWindManager::Instance().Update(time != nullptr ? float(time->GetActiveTime().curFrameTime) : 0.0f);
}
}  // namespace

void InstallTreeWindUpdate()
{
    TreeWindManager::Create();
    GetPlayerLoopSlots().slots[kSlotUpdateTreeWind] = &UpdateTreeWind;
}

void UninstallTreeWindUpdate()
{
    // A function someone else put in the slot is left alone.
    if (GetPlayerLoopSlots().slots[kSlotUpdateTreeWind] == &UpdateTreeWind)
        GetPlayerLoopSlots().slots[kSlotUpdateTreeWind] = nullptr;
    TreeWindManager::Destroy();
}
