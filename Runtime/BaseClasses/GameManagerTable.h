// The table of game-manager slots: 28 manager pointers (null = not loaded) and the 28 classes they
// must be (null = class absent from this build), filled by ManagerTypesByName.
#pragma once
#include <cstdint>

class GameManager;
struct TypeRecord;

enum ManagerSlot : int
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshProjectSettingsSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kClusterInputManagerSlot = 17,
    kRuntimeInitializeOnLoadManagerSlot = 18,
    kCloudWebServicesManagerSlot = 19,
    kAnalyticsManagerSlot = 20,
    kConnectSettingsSlot = 21,
    kCrashReportManagerSlot = 22,
    kPerformanceReportingManagerSlot = 23,
    kOcclusionCullingSettingsSlot = 24,
    kRenderSettingsSlot = 25,
    kLightmapSettingsSlot = 26,
    kNavMeshSettingsSlot = 27,
    kManagerSlotCount = 28,
    kGlobalManagerSlotCount = 24,
};

struct GameManagerTable
{
    GameManager* instances[kManagerSlotCount];
    const TypeRecord* types[kManagerSlotCount];
};

GameManagerTable& GameManagerTableAddress();
// The class name of a slot ("PlayerSettings", ...), null outside 0-27.
const char* ManagerSlotClassName(int slot);

GameManager* GameManagerInSlot(int slot);
GameManager* GameManagerInSlotIfLoaded(int slot);
bool IsGameManagerLoaded(int slot);
void SetGameManagerInSlot(int slot, GameManager* manager);
// Sets every type slot to the registered class of its name (null where the build has none).
void ManagerTypesByName();
// Clears the instance slots (start-up and shutdown).
void ClearGameManagerSlots();

// True when some box of the array overlaps one of the four boxes on all three axes (touching
// counts). centres and extents hold the four boxes as rows x, y, z of four values each; a box of
// the array is {centre x, y, z, extent x, y, z}.
bool AnyBoxOverlaps(const float centres[3][4], const float extents[3][4], const float* boxes, int count);
