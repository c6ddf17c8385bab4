// Probe volumes: grids of light-probe samples around groups of renderers. No component of this build registers a
// volume, so the manager's lists stay empty and renderers that ask for a volume take ordinary probe lighting; what
// stands here is the manager's life and the grid resolution rule its volumes follow.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct ProbeVolumeGpuRecord
{
    int32_t textureID = 0;
    float texelSizeX = 0.0f;
    Vector3f center;
    Vector3f extents;
    float worldToVolume[16] = {};
    bool volumeSpace = false;
};

class ProbeVolumeManager
{
public:
    // Volumes are never registered here; the count stays 0.
    size_t GetVolumeCount() const { return 0; }
    const dynamic_array<ProbeVolumeGpuRecord>& GetGpuRecords() const { return m_GpuRecords; }
    bool IsEnabled() const { return m_Enabled; }

private:
    dynamic_array<ProbeVolumeGpuRecord> m_GpuRecords{kMemRenderer};
    bool m_Enabled = false;
};

void InitializeProbeVolumeManager();
void CleanupProbeVolumeManager();
ProbeVolumeManager* GetProbeVolumeManager();
// Once a frame before culling: nothing while no volume is registered.
void UpdateProbeVolumes();

// The cells per axis of a grid `size` long: custom (values below 2 become 1), or from the density (clamped to
// 0.01..1) rounded to the nearer power of two (the larger when halfway); at most 32.
int32_t ProbeVolumeAxisResolution(float size, float density, bool custom, int32_t customValue);
