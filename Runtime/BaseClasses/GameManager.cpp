#include "Runtime/BaseClasses/GameManager.h"
#include <cmath>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

VELMO_DEFINE_NATIVE_CLASS(GameManager, 9, &ProduceNothing, nullptr, nullptr, nullptr)
VELMO_DEFINE_NATIVE_CLASS(GlobalGameManager, 6, &ProduceNothing, nullptr, nullptr, nullptr)
VELMO_DEFINE_NATIVE_CLASS(LevelGameManager, 3, &ProduceNothing, nullptr, nullptr, nullptr)

namespace
{
GameManagerTable s_Table = {};

constexpr const char* kSlotClassNames[kManagerSlotCount] = {
    "PlayerSettings",       "InputManager",      "TagManager",          "AudioManager",
    "ScriptMapper",         "MonoManager",       "GraphicsSettings",    "TimeManager",
    "DelayedCallManager",   "PhysicsManager",    "BuildSettings",       "QualitySettings",
    "ResourceManager",      "NetworkManager",    "MasterServerInterface", "NavMeshProjectSettings",
    "Physics2DSettings",    "ClusterInputManager", "RuntimeInitializeOnLoadManager", "CloudWebServicesManager",
    "VelmoAnalyticsManager", "VelmoConnectSettings", "CrashReportManager", "PerformanceReportingManager",
    "OcclusionCullingSettings", "RenderSettings", "LightmapSettings",   "NavMeshSettings",
};

bool IsSlot(int slot)
{
    return slot >= 0 && slot < kManagerSlotCount;
}
}  // namespace

void GameManager::ReleaseBeforeDestroy()
{
    for (GameManager*& instance : s_Table.instances)
        if (instance == this)
            instance = nullptr;
}

template<class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    GameManager::Transfer(transfer);
}

template<class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    GameManager::Transfer(transfer);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(GlobalGameManager)
VELMO_IMPLEMENT_OBJECT_TRANSFERS(LevelGameManager)

GameManagerTable& GameManagerTableAddress()
{
    return s_Table;
}

const char* ManagerSlotClassName(int slot)
{
    return IsSlot(slot) ? kSlotClassNames[slot] : nullptr;
}

GameManager* GameManagerInSlot(int slot)
{
    return IsSlot(slot) ? s_Table.instances[slot] : nullptr;
}

GameManager* GameManagerInSlotIfLoaded(int slot)
{
    return GameManagerInSlot(slot);
}

bool IsGameManagerLoaded(int slot)
{
    return GameManagerInSlot(slot) != nullptr;
}

void SetGameManagerInSlot(int slot, GameManager* manager)
{
    if (IsSlot(slot))
        s_Table.instances[slot] = manager;
}

void ManagerTypesByName()
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        s_Table.types[slot] = FindTypeByName(kSlotClassNames[slot]);
}

void ClearGameManagerSlots()
{
    for (GameManager*& instance : s_Table.instances)
        instance = nullptr;
}

bool AnyBoxOverlaps(const float centres[3][4], const float extents[3][4], const float* boxes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float* box = boxes + 6 * i;
        for (int k = 0; k < 4; ++k)
        {
            bool overlaps = true;
            for (int axis = 0; axis < 3 && overlaps; ++axis)
                overlaps = std::fabs(box[axis] - centres[axis][k]) <= box[3 + axis] + extents[axis][k];
            if (overlaps)
                return true;
        }
    }
    return false;
}
