#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kMaximumResolution = 32;
ProbeVolumeManager* s_Manager = nullptr;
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
