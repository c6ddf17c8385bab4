// The ports of a playable and the process-wide pool their records come from: five size classes (4, 8, 16, 32 and
// 64 ports per array), refilled at the start of a frame when they ran dry, so connecting rarely allocates.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Playable;

// The pointer value that marks an output port feeding a PlayableOutput.
inline Playable* const kOutputMarker = reinterpret_cast<Playable*>(uintptr_t(2));

struct PlayablePort
{
    float weight;
    Playable* playable;
};

struct PlayableConnections
{
    LockFreeNode link;
    dynamic_array<PlayablePort> inputs;
    dynamic_array<PlayablePort> outputs;
    int32_t sizeClass;
};

enum : int { kConnectionSizeClasses = 5 };

class PlayableConnectionPool
{
public:
    static PlayableConnectionPool& Instance();
    void Setup();
    // Frees every record on the free lists (those in use belong to their playables).
    void Teardown();

    PlayableConnections* Acquire(int sizeClass);
    void Release(PlayableConnections* record);
    // Moves a full record to the next class (classes 0..3); at class 4 the arrays double in place.
    PlayableConnections* Grow(PlayableConnections* record);
    // When a class ran dry since the last refill: as many new records again as it ever allocated.
    void Refill();

    int32_t TotalCount(int sizeClass) const { return m_Total[sizeClass].load(); }
    int32_t InUseCount(int sizeClass) const { return m_InUse[sizeClass].load(); }
    bool Grew() const { return m_Grew.load() != 0; }

private:
    PlayableConnections* NewRecord(int sizeClass);

    float m_GrowthFactor = 1.0f;
    std::atomic<int32_t> m_Grew{0};
    std::atomic<int32_t> m_Total[kConnectionSizeClasses] = {};
    std::atomic<int32_t> m_InUse[kConnectionSizeClasses] = {};
    LockFreeNodeStack* m_Free[kConnectionSizeClasses] = {};
};
