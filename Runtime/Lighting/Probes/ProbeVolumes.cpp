/*
 * Keeps each registered volume's box, grid size and probe texture current, and publishes the
 * result as records that renderers find by index. UpdateProbeVolumes drives the manager's Update,
 * which calls UpdateProbeVolume per volume: bounds first, then resolution, then a texture refresh
 * if one is permitted and due. For the bake, a ProbeVolumeGrid is read from the volume, cell
 * positions are computed from it, and BakeProbeVolumeTexels fills the texels in blocks of cells.
 * Two pieces of state tie this together: s_Manager, null outside initialize and cleanup, and each
 * volume's managerIndex, its place in the volume list and, once updated, in the record list.
 */
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Probes/LightProbeInterpolation.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/Probes/ProbeVolume.h"
#include "Runtime/Lighting/SceneLightingData.h"

namespace
{
constexpr int32_t kMaximumResolution = kProbeVolumeMaximumResolution;
// Also the stride from a job's index to its first cell, so BakeCells and the job count in
// BakeProbeVolumeTexels must use the same value or cells would be missed or written twice.
constexpr int32_t kCellsPerJob = 64;
// Renderer extents whose squared length is at most this add nothing to a volume's bounds.
constexpr float kSmallestRendererExtent = 1.1920929e-7f;
ProbeVolumeManager* s_Manager = nullptr;

// The input shared by all jobs of one bake. It owns nothing: the pointers lead to the caller's
// data and must stay valid until the last job has finished.
struct BakeJob
{
    const ProbeVolumeGrid* grid;
    const LightProbeTetrahedraView* data;
    const SphericalHarmonicsL2* probes;
    int32_t probeCount;
    const SphericalHarmonicsL2* ambient;
    int32_t startCell;
    bool shChannelOrder;
    int32_t cellCount;
    Vector4f* texels;
};

// One job's cells, z outermost, then y, then x; its own start cell carried from cell to cell.
void BakeCells(void* userData, unsigned index)
{
    // Shared between jobs and therefore read only; the one value that changes from cell to cell,
    // the walk's current probe cell, is a local copy.
    const BakeJob& job = *static_cast<const BakeJob*>(userData);
    const ProbeVolumeGrid& grid = *job.grid;
    const int32_t rx = grid.resolution[0], ry = grid.resolution[1];
    int32_t cell = job.startCell;
    // The last job may be short: with 100 cells, job 1 covers cells 64 to 99.
    const int32_t first = int32_t(index) * kCellsPerJob, last = std::min(first + kCellsPerJob, job.cellCount);
    for (int32_t i = first; i < last; ++i)
    {
        // Undoes the flat index i = x + rx * (y + ry * z). With rx 4 and ry 2, cell 13 gives x 1,
        // y 1, z 1.
        const int32_t x = i % rx, y = (i / rx) % ry, z = i / (rx * ry);
        SphericalHarmonicsL2 sh;
        InterpolateLightProbe(job.data, job.probes, job.probeCount, ProbeVolumeCellPosition(grid, x, y, z), *job.ambient, cell, sh);
        // A texture row is 4 * rx texels, one block of rx per SH channel and one more for
        // occlusion. With rx 4 and ry 2, the row of y 1, z 1 is row 3 and starts at texel 48.
        Vector4f* row = job.texels + (size_t(z) * size_t(ry) + size_t(y)) * size_t(4 * rx);
        for (int channel = 0; channel < 3; ++channel)
        {
            const float c0 = sh.GetCoefficient(channel, 0), c1 = sh.GetCoefficient(channel, 1), c2 = sh.GetCoefficient(channel, 2);
            const float c3 = sh.GetCoefficient(channel, 3), c6 = sh.GetCoefficient(channel, 6);
            // Only the constant, the three linear coefficients and c6 are used, the last folded
            // into the constant term; the remaining coefficients do not reach the texture. The
            // flag changes just the order of the four components, so it has to match what the
            // sampling side expects.
            row[channel * rx + x] = job.shChannelOrder ? Vector4f(c3, c1, c2, c0 - c6) : Vector4f(c0 - c6, c3, c1, c2);
        }
        row[3 * rx + x] = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}
}  // namespace

void InitializeProbeVolumeManager()
{
    // A repeated call does nothing, which keeps the callback from being registered a second time.
    if (s_Manager != nullptr)
        return;
    s_Manager = new ProbeVolumeManager();
    GetLightingDataChangedCallbacks().Register(&MarkAutomaticProbeVolumesDirty);
}

void CleanupProbeVolumeManager()
{
    if (s_Manager == nullptr)
        return;
    // Unregistered while the manager still exists, so that no lighting change can reach it through
    // s_Manager during or after the delete.
    GetLightingDataChangedCallbacks().Unregister(&MarkAutomaticProbeVolumesDirty);
    // Volumes that outlive the manager forget their place in it.
    for (size_t i = 0; i < s_Manager->GetVolumeCount(); ++i)
        s_Manager->GetVolume(i)->managerIndex = -1;
    // The list holds plain pointers, so this frees the manager and its records but none of the
    // volumes.
    delete s_Manager;
    s_Manager = nullptr;
}

ProbeVolumeManager* GetProbeVolumeManager()
{
    return s_Manager;
}

// Adding a volume twice leaves its place unchanged. A new volume gets its index here but its
// record only in the next Update; until then FindRendererProbeVolumeIndex answers -1 for it.
void ProbeVolumeManager::AddVolume(ProbeVolume& volume)
{
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) != m_Volumes.end())
        return;
    volume.managerIndex = int16_t(m_Volumes.size());
    m_Volumes.push_back(&volume);
}

// Removes a volume and closes the gap in both lists. With A, B and C at 0, 1 and 2, removing B
// moves C to index 1, and C's record moves to 1 as well. A volume that was never added is left
// alone.
void ProbeVolumeManager::RemoveVolume(ProbeVolume& volume)
{
    ProbeVolume** found = std::find(m_Volumes.begin(), m_Volumes.end(), &volume);
    if (found == m_Volumes.end())
        return;
    const size_t index = size_t(found - m_Volumes.begin());
    m_Volumes.erase(found);
    volume.managerIndex = -1;
    for (size_t i = 0; i < m_Volumes.size(); ++i)
        m_Volumes[i]->managerIndex = int16_t(i);
    // The records follow the list at once, so that until the next update each volume's index still names its own
    // record and no draw reads the record of a volume that left.
    if (index < m_GpuRecords.size())
        m_GpuRecords.erase(m_GpuRecords.begin() + index);
}

void ProbeVolumeManager::MarkAutomaticVolumesDirty()
{
    // Volumes in other refresh modes keep their flag: those refreshed every frame bake without it,
    // and the rest wait until something else sets it.
    for (ProbeVolume* volume : m_Volumes)
        if (volume->m_RefreshMode == kProbeVolumeRefreshAutomatic)
            volume->dirty = true;
}

void ProbeVolumeManager::Update(bool enabled)
{
    if (m_Volumes.empty())
        return;
    // The records are rebuilt from nothing in list order, so record i belongs to volume i.
    m_GpuRecords.resize_uninitialized(0);
    m_Enabled = enabled;
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        UpdateProbeVolume(*m_Volumes[i], int32_t(i), enabled);
        // Made after the volume's update because it reads the bounds, resolution and texture
        // settled there. A record is pushed even for a volume without a texture, since skipping
        // one would shift the index of all later volumes.
        m_GpuRecords.push_back(MakeProbeVolumeGpuRecord(*m_Volumes[i]));
    }
}

void MarkAutomaticProbeVolumesDirty()
{
    if (s_Manager != nullptr)
        s_Manager->MarkAutomaticVolumesDirty();
}

bool ProbeVolumesSupported()
{
    // Asked first because the renderer query below needs a device.
    if (!HasGfxDevice())
        return false;
    // The renderers that sample float 3D textures with filtering; this engine's OpenGL ES 3 device is one of them.
    static const int32_t kRenderers[] = {2, kRendererOpenGLES3, 13, 14, kRendererMetal, 17, 18, 21};
    const int32_t renderer = GetGfxDevice().GetRenderer();
    return std::find(std::begin(kRenderers), std::end(kRenderers), renderer) != std::end(kRenderers) && GraphicsCapsInstance().has3DTextures;
}

namespace
{
bool TierEnablesVolumes()
{
    // Settings that are not loaded count as volumes being disabled.
    const GraphicsSettings* graphics = GraphicsSettings::InstanceIfLoaded();
    return graphics != nullptr && graphics->GetCurrentTierSettings().enableLPPV;
}
}  // namespace

bool ProbeVolumesUsable()
{
    const LightmapSettings* lightmaps = LightmapSettings::Instance();
    // Asks for light probes, not for realtime systems as UpdateProbeVolumes does. A scene with
    // probes but no such systems can thus draw with volumes whose textures are not refreshed here.
    return TierEnablesVolumes() && ProbeVolumesSupported() && lightmaps != nullptr && lightmaps->GetLightProbes() != nullptr;
}

void UpdateProbeVolumes()
{
    if (s_Manager == nullptr || s_Manager->GetVolumeCount() == 0)
        return;
    LightmapSettings* lightmaps = LightmapSettings::Instance();
    const bool hasSystems = lightmaps != nullptr && lightmaps->GetEnlightenSceneMapping().GetSystemCount() > 0;
    // The manager is updated even when the permission is false: bounds, resolutions and records
    // still follow the scene, and only the texture refresh is left out.
    s_Manager->Update(hasSystems && ProbeVolumesSupported() && TierEnablesVolumes());
}

int32_t FindRendererProbeVolumeIndex(const Renderer& renderer)
{
    if (s_Manager == nullptr || s_Manager->GetVolumeCount() == 0 || renderer.GetLightProbeUsage() != 2)
        return -1;
    // A volume on the renderer's own object wins. The override is looked up only when there is
    // none, so an own volume that is not registered gives -1 and does not fall back to the
    // override.
    const ProbeVolume* volume = nullptr;
    if (const GameObject* own = renderer.GetGameObject())
        volume = own->FindComponent<ProbeVolume>();
    if (volume == nullptr && renderer.GetLightProbeVolumeOverrideID() != 0)
        if (const GameObject* other = dynamic_cast<const GameObject*>(PPtrBase::Resolve(renderer.GetLightProbeVolumeOverrideID())))
            volume = other->FindComponent<ProbeVolume>();
    // The size check covers a volume added since the last Update, which has an index but no record
    // to bind yet.
    if (volume == nullptr || volume->managerIndex < 0 || size_t(volume->managerIndex) >= s_Manager->GetGpuRecords().size())
        return -1;
    return volume->managerIndex;
}

namespace
{
// The renderers of the hierarchy that use a volume, active, with bounds of some size: their world boxes, or in local
// mode their corners in the volume's space.
void AddHierarchyBounds(Transform& transform, bool world, const Matrix4x4f& worldToVolume, MinMaxBox& box)
{
    GameObject* gameObject = transform.GetGameObject();
    // An inactive object ends the walk for its whole branch, because its children cannot be active
    // in the hierarchy either.
    if (gameObject == nullptr || !gameObject->ComputeActiveInHierarchy())
        return;
    for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
    {
        const Renderer* renderer = dynamic_cast<const Renderer*>(gameObject->GetComponentAtIndex(c));
        if (renderer == nullptr || renderer->GetLightProbeUsage() != 2)
            continue;
        const AABB& bounds = renderer->GetWorldAABB();
        // Written as a negated comparison so that an extent that is not a number is skipped too,
        // instead of spoiling the whole box.
        if (!(SqrMagnitude(bounds.GetExtent()) > kSmallestRendererExtent))
            continue;
        if (world)
        {
            box.Encapsulate(bounds.GetMin());
            box.Encapsulate(bounds.GetMax());
            continue;
        }
        // All eight corners are needed, since under rotation any of them can become the outermost
        // one. They are corners of the world box, so the result can be larger than the renderer
        // itself.
        Vector3f corners[8];
        bounds.GetCorners(corners);
        for (const Vector3f& corner : corners)
            box.Encapsulate(worldToVolume.MultiplyPoint3(corner));
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            AddHierarchyBounds(*child, world, worldToVolume, box);
}

AABB HierarchyBounds(Transform& transform, bool world)
{
    MinMaxBox box;
    AddHierarchyBounds(transform, world, transform.ComputeWorldToLocalMatrix(), box);
    if (box.IsValid())
        return box.ToAABB();
    // With no renderer to enclose, the box is one unit wide on each axis, placed at the
    // transform's position in world mode and at the local origin otherwise.
    return world ? AABB(transform.ComputeWorldPosition(), Vector3f(0.5f, 0.5f, 0.5f)) : AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
}

// The first renderer of the hierarchy that uses a volume: the object's own components first, then its children depth
// first.
const Renderer* FirstVolumeRenderer(const Transform& transform)
{
    // Unlike the bounds walk, this one does not check whether objects are active or how large the
    // renderers are.
    if (const GameObject* gameObject = transform.GetGameObject())
        for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            const Renderer* renderer = dynamic_cast<const Renderer*>(gameObject->GetComponentAtIndex(c));
            if (renderer != nullptr && renderer->GetLightProbeUsage() == 2)
                return renderer;
        }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        if (const Transform* child = transform.GetChild(i))
            if (const Renderer* found = FirstVolumeRenderer(*child))
                return found;
    return nullptr;
}

// An infinite size on all three axes marks a custom box that has not been filled in yet; a single
// finite axis is enough to count as set.
bool UnsetSize(const Vector3f& size)
{
    return std::isinf(size.x) && std::isinf(size.y) && std::isinf(size.z);
}

// Settles the box and its matrix, then marks an automatic volume dirty if the box moved in the
// world.
void UpdateBounds(ProbeVolume& volume, Transform& transform)
{
    // Fills an unset custom box once from the renderers in local space. The size is finite
    // afterwards, so later updates keep it even if the renderers change.
    if (volume.m_BoundingBoxMode == kProbeVolumeBoundsCustom && UnsetSize(volume.m_BoundingBoxSize))
    {
        const AABB local = HierarchyBounds(transform, false);
        volume.m_BoundingBoxSize = local.GetExtent() * 2.0f;
        volume.m_BoundingBoxOrigin = local.GetCenter();
    }
    // The custom box is centred on zero because its origin goes into the matrix below; putting it
    // in both places would apply the offset twice.
    if (volume.m_BoundingBoxMode == kProbeVolumeBoundsCustom)
        volume.bounds = AABB(Vector3f(0, 0, 0), volume.m_BoundingBoxSize * 0.5f);
    else
        volume.bounds = HierarchyBounds(transform, volume.m_BoundingBoxMode == kProbeVolumeBoundsWorld);
    volume.volumeToWorld.SetIdentity();
    if (volume.m_BoundingBoxMode != kProbeVolumeBoundsWorld)
    {
        volume.volumeToWorld = transform.ComputeLocalToWorldMatrix();
        if (volume.m_BoundingBoxMode == kProbeVolumeBoundsCustom)
            volume.volumeToWorld.PostTranslate(volume.m_BoundingBoxOrigin);
    }
    // Comparing world boxes catches both a moved transform and renderers that changed the
    // hierarchy's bounds.
    const MinMaxBox world(TransformBoxByCorners(volume.bounds, volume.volumeToWorld));
    const bool moved = !(world.m_Min == volume.previousWorldBox.m_Min) || !(world.m_Max == volume.previousWorldBox.m_Max);
    if (volume.m_RefreshMode == kProbeVolumeRefreshAutomatic && moved)
        volume.dirty = true;
    // Stored in every refresh mode, so a volume switched to automatic is compared with its last
    // update and not with an older box.
    volume.previousWorldBox = world;
}

void UpdateResolution(ProbeVolume& volume, const Transform& transform)
{
    // Local and custom bounds are in the transform's units and are multiplied by its scale, made
    // positive for mirrored objects; world bounds already have world size. A local size of 10 with
    // scale 2 and density 0.5 asks for 10 cells, which rounds to 8.
    Vector3f size = volume.bounds.GetExtent() * 2.0f;
    if (volume.m_BoundingBoxMode != kProbeVolumeBoundsWorld)
        size = Scale(size, Abs(transform.ReadLocalScale()));
    const bool custom = volume.m_ResolutionMode != kProbeVolumeResolutionAutomatic;
    const int32_t customValues[3] = {volume.m_ResolutionX, volume.m_ResolutionY, volume.m_ResolutionZ};
    for (int a = 0; a < 3; ++a)
    {
        const int32_t value = ProbeVolumeAxisResolution(size[a], volume.m_ProbeDensity, custom, customValues[a]);
        if (volume.m_RefreshMode == kProbeVolumeRefreshAutomatic && value != volume.resolution[a])
            volume.dirty = true;
        volume.resolution[a] = value;
    }
}
}  // namespace

void UpdateProbeVolume(ProbeVolume& volume, int32_t index, bool enabled)
{
    volume.managerIndex = int16_t(index);
    Transform* transform = volume.FindTransform();
    // Without a transform the volume keeps its earlier bounds, resolution and dirty flag.
    if (transform == nullptr)
        return;
    UpdateBounds(volume, *transform);
    UpdateResolution(volume, *transform);
    // Comes after the two updates because either can set the dirty flag. The flag is cleared only
    // by a successful refresh, so a failed or forbidden one is tried again in a later update.
    if (enabled && (volume.m_RefreshMode == kProbeVolumeRefreshEveryFrame || volume.dirty))
    {
        const LightmapSettings* lightmaps = LightmapSettings::Instance();
        if (RefreshProbeVolumeTexture(volume, lightmaps != nullptr ? lightmaps->GetLightProbes() : nullptr))
            volume.dirty = false;
    }
}

int32_t ProbeVolumeBakeStartCell(const ProbeVolume& volume)
{
    const Transform* transform = volume.FindTransform();
    const Renderer* renderer = transform != nullptr ? FirstVolumeRenderer(*transform) : nullptr;
    return renderer != nullptr ? renderer->GetLightProbeCell() : -1;
}

ProbeVolumeGrid ProbeVolumeGridOf(const ProbeVolume& volume)
{
    ProbeVolumeGrid grid;
    grid.centre = volume.bounds.GetCenter();
    grid.extents = volume.bounds.GetExtent();
    for (int a = 0; a < 3; ++a)
        grid.resolution[a] = volume.resolution[a];
    grid.cellsOnBounds = volume.m_ProbePositionMode == 0;
    grid.volumeToWorld = volume.volumeToWorld;
    return grid;
}

// Widens the box so that the outer cell centres, half a cell inside it, land on the original
// bounds. Extent 3 with 4 cells becomes 4: cells are 2 wide and the first centre is at -4 + 1 =
// -3. An axis with one cell is left as it is, which also avoids dividing by zero.
Vector3f ProbeVolumeCellExtents(const Vector3f& extents, const int32_t resolution[3], bool cellsOnBounds)
{
    Vector3f out = extents;
    for (int a = 0; a < 3; ++a)
        if (cellsOnBounds && resolution[a] > 1)
            out[a] = extents[a] * float(resolution[a]) / float(resolution[a] - 1);
    return out;
}

ProbeVolumeGpuRecord MakeProbeVolumeGpuRecord(const ProbeVolume& volume)
{
    ProbeVolumeGpuRecord record;
    const int32_t texture = CurrentProbeVolumeTexture(const_cast<ProbeVolume&>(volume));
    if (texture == 0)
        return record;
    record.textureID = texture;
    // One texel of a row with four blocks: a resolution of 32 gives 1 / 128.
    record.texelSizeX = 1.0f / float(4 * std::max(volume.resolution[0], 1));
    record.center = volume.bounds.GetCenter();
    // The same widened extents that place the cells in the bake, so the record's box ends at the
    // outer edges of the texture's cells.
    record.extents = ProbeVolumeCellExtents(volume.bounds.GetExtent(), volume.resolution, volume.m_ProbePositionMode == 0);
    Matrix4x4f worldToVolume;
    worldToVolume.SetIdentity();
    if (const Transform* transform = volume.FindTransform())
        worldToVolume = transform->ComputeWorldToLocalMatrix();
    if (volume.m_BoundingBoxMode == kProbeVolumeBoundsCustom)
    {
        Matrix4x4f back;
        back.SetTranslation(Vector3f(0, 0, 0) - volume.m_BoundingBoxOrigin);
        // Undoes the origin that UpdateBounds put into volumeToWorld. With origin (1, 0, 0), the
        // local point (1, 0, 0) ends at zero, the centre of the custom box.
        worldToVolume = back * worldToVolume;
    }
    std::copy(worldToVolume.m_Data, worldToVolume.m_Data + 16, record.worldToVolume);
    record.volumeSpace = volume.m_BoundingBoxMode == kProbeVolumeBoundsLocal || volume.m_BoundingBoxMode == kProbeVolumeBoundsCustom;
    return record;
}

int32_t ProbeVolumeAxisResolution(float size, float density, bool custom, int32_t customValue)
{
    int32_t n = 1;
    // Custom counts are not rounded to a power of two; only the limits of 1 and 32 apply.
    if (custom)
        n = customValue < 2 ? 1 : customValue;
    else
    {
        const float d = std::clamp(std::isfinite(density) ? density : 0.01f, 0.01f, 1.0f);
        // Sizes that are not finite or too big for the grid reach the cap; negative ones give one cell.
        const double cells = std::isfinite(size) ? std::floor(double(size) * d + 0.5) : double(kMaximumResolution);
        // Clamped before the conversion, because converting a double outside the integer's range
        // is undefined.
        const int64_t whole = int64_t(std::clamp(cells, 0.0, 1e6));
        int64_t u = 1;
        while (u < whole)
            u *= 2;
        // u is the first power of two not below the count, and the nearer of u / 2 and u is taken.
        // 11 is 3 above 8 and 5 below 16, so it gives 8; 12 is 4 from both and gives 16. A count
        // of 0 passes through as 0 and becomes 1 below.
        const int64_t rounded = whole - u / 2 < u - whole ? u / 2 : u;
        n = rounded < 2 ? 1 : int32_t(std::min<int64_t>(rounded, kMaximumResolution * 2));
    }
    return std::min(n, kMaximumResolution);
}

Vector3f ProbeVolumeCellPosition(const ProbeVolumeGrid& grid, int32_t x, int32_t y, int32_t z)
{
    const int32_t index[3] = {x, y, z};
    Vector3f local;
    const Vector3f extents = ProbeVolumeCellExtents(grid.extents, grid.resolution, grid.cellsOnBounds);
    for (int a = 0; a < 3; ++a)
    {
        const int32_t res = std::max(grid.resolution[a], 1);
        // Steps from the lower face to the centre of the cell. With centre 0, extent 4 and 4
        // cells, index 0 gives -3 and index 3 gives 3.
        local[a] = grid.centre[a] - extents[a] + (float(index[a]) + 0.5f) / float(res) * 2.0f * extents[a];
    }
    return grid.volumeToWorld.MultiplyPoint3(local);
}

bool BakeProbeVolumeTexels(const ProbeVolumeGrid& grid, const LightProbeTetrahedraView* data, const SphericalHarmonicsL2* probes, int32_t probeCount,
                           const SphericalHarmonicsL2& ambient, int32_t startCell, bool shChannelOrder, dynamic_array<Vector4f>& texels)
{
    // Checked before anything is sized: within these limits there are at most 32768 cells, so the
    // product below cannot overflow.
    for (int32_t res : grid.resolution)
        if (res < 1 || res > kMaximumResolution)
            return false;
    const int32_t cells = grid.resolution[0] * grid.resolution[1] * grid.resolution[2];
    // Can stay uninitialized because the jobs together write all four texels of each cell.
    texels.resize_uninitialized(size_t(cells) * 4);
    BakeJob job{&grid, data, probes, probeCount, &ambient, startCell, shChannelOrder, cells, texels.data()};
    // Rounded up so that a partly filled last block gets its job: 100 cells need 2.
    const int32_t jobs = (cells + kCellsPerJob - 1) / kCellsPerJob;
    if (!IsJobSystemInitialized())
    {
        // Without the job system the same blocks run here in order, with the same start cell for
        // each.
        for (int32_t j = 0; j < jobs; ++j)
            BakeCells(&job, unsigned(j));
        return true;
    }
    // Each job writes its own cells' texels; the bake waits for all of them.
    JobWaitHandle handle;
    SubmitJobForEach(handle, &BakeCells, &job, jobs, nullptr);
    // The job data is a local variable, so returning before the jobs are done would leave them
    // reading a dead stack frame.
    WaitForJobCompletion(handle);
    return true;
}
