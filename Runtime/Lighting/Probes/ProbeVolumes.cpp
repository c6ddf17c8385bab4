#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Lighting/Probes/LightProbeInterpolation.h"

namespace
{
constexpr int32_t kMaximumResolution = 32;
constexpr int32_t kCellsPerJob = 64;
ProbeVolumeManager* s_Manager = nullptr;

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
    const BakeJob& job = *static_cast<const BakeJob*>(userData);
    const ProbeVolumeGrid& grid = *job.grid;
    const int32_t rx = grid.resolution[0], ry = grid.resolution[1];
    int32_t cell = job.startCell;
    const int32_t first = int32_t(index) * kCellsPerJob, last = std::min(first + kCellsPerJob, job.cellCount);
    for (int32_t i = first; i < last; ++i)
    {
        const int32_t x = i % rx, y = (i / rx) % ry, z = i / (rx * ry);
        SphericalHarmonicsL2 sh;
        InterpolateLightProbe(job.data, job.probes, job.probeCount, ProbeVolumeCellPosition(grid, x, y, z), *job.ambient, cell, sh);
        Vector4f* row = job.texels + (size_t(z) * size_t(ry) + size_t(y)) * size_t(4 * rx);
        for (int channel = 0; channel < 3; ++channel)
        {
            const float c0 = sh.GetCoefficient(channel, 0), c1 = sh.GetCoefficient(channel, 1), c2 = sh.GetCoefficient(channel, 2);
            const float c3 = sh.GetCoefficient(channel, 3), c6 = sh.GetCoefficient(channel, 6);
            row[channel * rx + x] = job.shChannelOrder ? Vector4f(c3, c1, c2, c0 - c6) : Vector4f(c0 - c6, c3, c1, c2);
        }
        row[3 * rx + x] = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}
}  // namespace

void InitializeProbeVolumeManager()
{
    if (s_Manager == nullptr)
        s_Manager = new ProbeVolumeManager();
}

void CleanupProbeVolumeManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

ProbeVolumeManager* GetProbeVolumeManager()
{
    return s_Manager;
}

void UpdateProbeVolumes()
{
    // The records are rebuilt only when a volume is registered; none ever is in this build.
}

int32_t ProbeVolumeAxisResolution(float size, float density, bool custom, int32_t customValue)
{
    int32_t n = 1;
    if (custom)
        n = customValue < 2 ? 1 : customValue;
    else
    {
        const float d = std::clamp(std::isfinite(density) ? density : 0.01f, 0.01f, 1.0f);
        // Sizes that are not finite or too big for the grid reach the cap; negative ones give one cell.
        const double cells = std::isfinite(size) ? std::floor(double(size) * d + 0.5) : double(kMaximumResolution);
        const int64_t whole = int64_t(std::clamp(cells, 0.0, 1e6));
        int64_t u = 1;
        while (u < whole)
            u *= 2;
        const int64_t rounded = whole - u / 2 < u - whole ? u / 2 : u;
        n = rounded < 2 ? 1 : int32_t(std::min<int64_t>(rounded, kMaximumResolution * 2));
    }
    return std::min(n, kMaximumResolution);
}

Vector3f ProbeVolumeCellPosition(const ProbeVolumeGrid& grid, int32_t x, int32_t y, int32_t z)
{
    const int32_t index[3] = {x, y, z};
    Vector3f local;
    for (int a = 0; a < 3; ++a)
    {
        const int32_t res = std::max(grid.resolution[a], 1);
        const float extent = grid.cellsOnBounds && res > 1 ? grid.extents[a] * float(res) / float(res - 1) : grid.extents[a];
        local[a] = grid.centre[a] - extent + (float(index[a]) + 0.5f) / float(res) * 2.0f * extent;
    }
    return grid.volumeToWorld.MultiplyPoint3(local);
}

bool BakeProbeVolumeTexels(const ProbeVolumeGrid& grid, const LightProbeTetrahedraView* data, const SphericalHarmonicsL2* probes, int32_t probeCount,
                           const SphericalHarmonicsL2& ambient, int32_t startCell, bool shChannelOrder, dynamic_array<Vector4f>& texels)
{
    for (int32_t res : grid.resolution)
        if (res < 1 || res > kMaximumResolution)
            return false;
    const int32_t cells = grid.resolution[0] * grid.resolution[1] * grid.resolution[2];
    texels.resize_uninitialized(size_t(cells) * 4);
    BakeJob job{&grid, data, probes, probeCount, &ambient, startCell, shChannelOrder, cells, texels.data()};
    const int32_t jobs = (cells + kCellsPerJob - 1) / kCellsPerJob;
    if (!IsJobSystemInitialized())
    {
        for (int32_t j = 0; j < jobs; ++j)
            BakeCells(&job, unsigned(j));
        return true;
    }
    // Each job writes its own cells' texels; the bake waits for all of them.
    JobWaitHandle handle;
    SubmitJobForEach(handle, &BakeCells, &job, jobs, nullptr);
    WaitForJobCompletion(handle);
    return true;
}
