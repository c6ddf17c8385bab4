// Probe volumes: grids of light-probe samples around groups of renderers (ProbeVolume.h). The manager holds the
// enabled volumes in the order they were enabled, keeps each one's bounds and grid once a frame before culling,
// re-bakes a volume's texture where the device and the lighting data allow it, and publishes one GPU record per
// volume that the draws of renderers using a volume bind.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class LightProbes;
class ProbeVolume;
class Renderer;
class Texture3D;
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

constexpr int32_t kProbeVolumeMaximumResolution = 32;
// The texel format of a volume's texture: four floats, red, green, blue and alpha in that order, which every device
// here samples with filtering.
constexpr int32_t kProbeVolumeTextureFormat = 20;
constexpr const char* kProbeVolumeTextureName = "LPPV_SHCoefficients";

class ProbeVolumeManager
{
public:
    size_t GetVolumeCount() const { return m_Volumes.size(); }
    ProbeVolume* GetVolume(size_t index) const { return m_Volumes[index]; }
    // A volume joins once (its index is its place); leaving moves the later ones down.
    void AddVolume(ProbeVolume& volume);
    void RemoveVolume(ProbeVolume& volume);
    const dynamic_array<ProbeVolumeGpuRecord>& GetGpuRecords() const { return m_GpuRecords; }
    bool IsEnabled() const { return m_Enabled; }
    // The once-a-frame update with the refresh permission given: nothing without volumes; else the records rebuilt,
    // one per volume in order.
    void Update(bool enabled);
    void MarkAutomaticVolumesDirty();

private:
    dynamic_array<ProbeVolume*> m_Volumes{kMemRenderer};
    dynamic_array<ProbeVolumeGpuRecord> m_GpuRecords{kMemRenderer};
    bool m_Enabled = false;
};

void InitializeProbeVolumeManager();
void CleanupProbeVolumeManager();
ProbeVolumeManager* GetProbeVolumeManager();
// Once a frame before culling: the manager's update, refreshing volumes only when the scene holds realtime GI systems,
// the device supports volumes and the graphics tier enables them.
void UpdateProbeVolumes();
// Sets the dirty flag of every volume in automatic refresh mode (the lighting data changed).
void MarkAutomaticProbeVolumesDirty();
// The device's renderer is one that samples the volumes' float 3D textures, and it has 3D textures.
bool ProbeVolumesSupported();
// Whether draws use volumes at all: the graphics tier enables them, the device supports them and the scene has light
// probes.
bool ProbeVolumesUsable();
// The manager's index of the volume a renderer of light-probe usage 2 takes (on its own game object, else on its
// volume override's), or -1.
int32_t FindRendererProbeVolumeIndex(const Renderer& renderer);

// One volume's update (index: its place in the manager): bounds from its mode and hierarchy, resolution, the dirty
// flag; when enabled and (refresh mode 1 or dirty) its textures made, baked from the scene's probes and uploaded.
void UpdateProbeVolume(ProbeVolume& volume, int32_t index, bool enabled);
// The record a volume publishes: the default one without a current texture.
ProbeVolumeGpuRecord MakeProbeVolumeGpuRecord(const ProbeVolume& volume);
// The texture a volume's record names: its current baked one, else the builder's when its shape fits the grid (a
// mismatch logged once, naming the volume), else 0.
int32_t CurrentProbeVolumeTexture(ProbeVolume& volume);
void DestroyProbeVolumeTextures(ProbeVolume& volume);
// The manager's refresh: both textures made for the grid (others dropped), the one not current baked from the probes
// and the scene's ambient probe, made current and uploaded. False (nothing current changed) when no texture could be
// made or baked.
bool RefreshProbeVolumeTexture(ProbeVolume& volume, const LightProbes* probes);
// A volume texture's shape for the grid (4 x res x, res y, res z, the volume format, no mips, filtered and clamped).
bool ConfigureProbeVolumeTexture(Texture3D& texture, const int32_t resolution[3]);
// The volume's cells baked from the probes (null: the ambient probe everywhere) into a texture of its grid's shape;
// false, logged naming the volume, for a texture of another shape.
bool BakeProbeVolumeIntoTexture(const ProbeVolume& volume, const LightProbes* probes, const SphericalHarmonicsL2& ambient, Texture3D& texture);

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
// Where a volume's bake starts its probe walk: the cached probe cell of the first renderer of its hierarchy that uses
// a volume (its own components first, then its children depth first), or -1.
int32_t ProbeVolumeBakeStartCell(const ProbeVolume& volume);
// The grid a volume's bake reads from its updated state (bounds, resolution, matrix and placement word).
ProbeVolumeGrid ProbeVolumeGridOf(const ProbeVolume& volume);
// The extents the cells span: scaled by res / (res - 1) per axis when the outermost cells lie on the bounds.
Vector3f ProbeVolumeCellExtents(const Vector3f& extents, const int32_t resolution[3], bool cellsOnBounds);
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
