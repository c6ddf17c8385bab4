// Probe volumes: grids of light-probe samples around groups of renderers. No component of this build registers a
// volume, so the manager's lists stay empty and renderers that ask for a volume take ordinary probe lighting; what
// stands here is the manager's life, the grid resolution rule its volumes follow and the bake of a volume's grid.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct LightProbeTetrahedraView;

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

// A volume's grid as its bake reads it: the bounds (centre, extents) in the volume's space, the cells per axis (1..32),
// whether the outermost cell centres lie on the bounds (the cell placement word 0) and the volume-to-world matrix
// (identity for world-space bounds).
struct ProbeVolumeGrid
{
    Vector3f centre;
    Vector3f extents;
    int32_t resolution[3] = {1, 1, 1};
    bool cellsOnBounds = true;
    Matrix4x4f volumeToWorld;
};
// The world position of cell (x, y, z): the extents scaled by res / (res - 1) when the outermost cells lie on the
// bounds, then min + (index + 0.5) / res x 2 extents per axis.
Vector3f ProbeVolumeCellPosition(const ProbeVolumeGrid& grid, int32_t x, int32_t y, int32_t z);
// The bake: every cell's probes interpolated at its position (the walk starting at startCell and carried from cell
// to cell within each job of 64 cells; a cell in no finite place takes the ambient probe), written as four texels
// of a texture 4 x res x wide, res y high and res z deep: red, green and blue SH at x, x + res x and x + 2 res x of
// the cell's row, each (c0 - c6, c3, c1, c2), or (c3, c1, c2, c0 - c6) with the device's SH channel order, and
// the probe occlusion at x + 3 res x (1 everywhere: these probes carry no occlusion). The jobs run on the job
// workers when the job system is up; false (texels untouched) for a resolution outside 1..32.
bool BakeProbeVolumeTexels(const ProbeVolumeGrid& grid, const LightProbeTetrahedraView* data, const SphericalHarmonicsL2* probes, int32_t probeCount,
                           const SphericalHarmonicsL2& ambient, int32_t startCell, bool shChannelOrder, dynamic_array<Vector4f>& texels);
