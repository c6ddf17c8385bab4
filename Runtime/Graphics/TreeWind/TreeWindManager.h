// The wind of every tree and local wind record that asked for it: once per frame the scene's wind
// zones are summed (directional zones everywhere, spherical zones where they reach a record) and
// each requested state moves towards that wind and advances. Nothing in the game registers trees or
// zones, so the frame's update runs over empty lists. Main thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/TreeWind/TreeWind.h"

// A wind zone as the update reads it: mode 0 directional (forward x strength), 1 spherical (radius).
struct WindZoneState
{
    int32_t mode = 0;
    float radius = 20.0f;
    float strength = 1.0f;
    Vector3f position = Vector3f::zero;
    Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);
};

struct LocalTreeWind
{
    TreeWind wind;
    Vector3f position = Vector3f::zero;
    float verticalExtent = 0.0f;
    bool updateRequested = false;
};

class TreeWindManager
{
public:
    static TreeWindManager& Instance();
    // Start-up and shut-down of the process-wide manager and zone list.
    static void Create();
    static void Destroy();

    void AddTreeWind(TreeWind* wind) { m_TreeWinds.push_back(TreeWindEntry{wind, false}); }
    void RemoveTreeWind(TreeWind* wind);
    void RequestUpdate(TreeWind* wind);
    void AddLocalWind(LocalTreeWind* wind) { m_LocalWinds.push_back(wind); }
    void RemoveLocalWind(LocalTreeWind* wind);
    dynamic_array<WindZoneState>& GetZones() { return m_Zones; }

    // The frame's update at time t (seconds).
    void Update(float t);
    // The sum of the directional zones, computed once per frame time.
    Vector3f GetGlobalWind(float t);
    // The global wind plus the spherical zones that reach the position.
    Vector3f GetLocalWind(float t, const Vector3f& position, float verticalExtent);

private:
    struct TreeWindEntry
    {
        TreeWind* wind;
        bool updateRequested;
    };
    static void Apply(TreeWind& wind, const Vector3f& vector, float t);

    dynamic_array<TreeWindEntry> m_TreeWinds{kMemTerrain};
    dynamic_array<LocalTreeWind*> m_LocalWinds{kMemTerrain};
    dynamic_array<WindZoneState> m_Zones{kMemTerrain};
    Vector3f m_GlobalWind = Vector3f::zero;
    float m_GlobalWindTime = -1.0f;
    bool m_HasGlobalWind = false;
};
