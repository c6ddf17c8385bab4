/*
 * Turns triangle meshes into light-transport data in two stages: BuildClusters cuts each system
 * into clusters and finds their share of the output texels, then RunGIPrecompute casts rays
 * between the clusters and writes the payloads. The ray scene holds one mesh per system in input
 * order, so a hit's mesh and triangle numbers lead straight back to SystemWork. Clusters have a
 * local index within their system and a global one, firstGlobal plus local; rays are counted by
 * global index, while the payloads store a system and a local index. All systems must be clustered
 * and committed before the first ray, because light crosses between systems.
 */
#include "Platform/GIKit/Precompute/GIPrecompute.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include "Platform/GIKit/GeoAllocator.h"
#include "Platform/GIKit/Precompute/RayScene.h"
#include "Platform/GIKit/SolveData.h"
#include "Runtime/Foundation/Utilities/OpenHashTable.h"

namespace Enlighten
{
namespace
{
const float kPi = 3.14159265f;
// Rays leave a surface this far along its normal, so they never meet the plane they start on.
const float kRayOffset = 1e-4f;

// The format receives the system index and then the count, both as int, so its placeholders must
// follow that order. Text beyond 191 characters is cut off.
void Warn(const char* format, int32_t system, int32_t count)
{
    char message[192];
    std::snprintf(message, sizeof message, format, int(system), int(count));
    Geo::GeoReportWarning(message);
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool Normalise(float* v)
{
    const float length = std::sqrt(Dot(v, v));
    // Written as a negated comparison so that a NaN length fails too. On failure the vector is
    // left as it was.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
    return true;
}

// The rays' jitter: reproducible, so a rebuild writes the same files.
uint32_t Hash(uint32_t x) { return uint32_t(core::HashInteger64(x) >> 16); }

// Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest result is
// 16777215 / 16777216 and 1 is never reached. Dividing all 32 bits could round up to 1.
float Unit(uint32_t bits) { return float(bits >> 8) / float(1u << 24); }

// A cosine-weighted direction about the normal from two numbers in 0..1 (a disc point lifted to the hemisphere).
void CosineDirection(const float* n, float u1, float u2, float* out)
{
    float t[3];
    // The helper axis must not be nearly parallel to the normal, or the cross product would
    // vanish. It is x unless the normal itself leans strongly along x, then y: a normal of (1, 0,
    // 0) takes (0, 1, 0).
    const float helper[3] = {std::fabs(n[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(n[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
    Cross(n, helper, t);
    Normalise(t);
    float b[3];
    Cross(n, t, b);
    const float r = std::sqrt(u1);
    const float phi = 2.0f * kPi * u2;
    const float x = r * std::cos(phi), y = r * std::sin(phi), z = std::sqrt(std::fmax(0.0f, 1.0f - u1));
    for (int k = 0; k < 3; ++k)
        out[k] = t[k] * x + b[k] * y + n[k] * z;
}

struct Triangle
{
    float p[3][3];
    float t[3][2];  // texel coordinates (texel centres at integers)
    float n[3];
    int32_t face = 0;
    int32_t fallbackCluster = -1;
};

// The position is a running sum of sample position times sample area until BuildClusters divides
// it by the area; after that it is the area-weighted centre. The normal is that of the triangle
// that first put a sample in the cell.
struct Cluster
{
    int32_t face = 0;
    double area = 0;
    double position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    std::vector<float> samples;  // three floats each: the ray origins, spread over the cluster
};

struct TexelShare
{
    int32_t cluster;
    float area;
};

// A surface sample of a texel, placed in texel space on its face.
struct TexelSample
{
    size_t texel;
    int32_t face;
    float x, y;
    float area;
};

struct SystemWork
{
    bool skipped = false;
    std::vector<TexelSample> samples;
    std::vector<Triangle> triangles;
    std::vector<std::array<float, 4>> faces;  // plane normal and offset
    std::unordered_map<int64_t, int32_t> clusterOfCell;
    std::vector<Cluster> clusters;
    std::vector<std::vector<TexelShare>> texels;
    // Global index of this system's cluster 0; adding a local index gives the global one.
    int32_t firstGlobal = 0;
    int32_t k = 2;
    int32_t width = 0, height = 0;
};

// Packs y into the low 20 bits, x into the next 20 and the face above them. Both coordinates must
// therefore lie in 0..1048575: a negative one would set the bits of the other fields and alias
// another cell.
int64_t CellKey(int32_t face, int32_t x, int32_t y) { return (int64_t(face) << 40) | (int64_t(x) << 20) | int64_t(y); }

// The rectangles are half open, so neighbours that merely touch do not overlap: with a at offset 0
// and width 4 and b at offset 4, the test 4 < 0 + 4 fails.
bool Overlaps(const PrecomputeSystem& a, const PrecomputeSystem& b)
{
    return a.offsetX < b.offsetX + b.width && b.offsetX < a.offsetX + a.width && a.offsetY < b.offsetY + b.height && b.offsetY < a.offsetY + a.height;
}

// Finds the first known plane whose normal is within about 2.6 degrees and whose offset differs by
// less than 1e-4, or registers a new one. Coplanar triangles thus get the same face and can share
// clusters. The normal must have unit length for both tests to mean anything.
int32_t FaceOf(SystemWork& work, const float* n, const float* p)
{
    const float d = Dot(n, p);
    for (size_t f = 0; f < work.faces.size(); ++f)
        if (Dot(n, work.faces[f].data()) > 0.999f && std::fabs(d - work.faces[f][3]) < 1e-4f)
            return int32_t(f);
    work.faces.push_back({n[0], n[1], n[2], d});
    return int32_t(work.faces.size() - 1);
}

// Splits the system's triangles into clusters and finds each texel's share of them; false for nothing usable.
void BuildClusters(const PrecomputeSystem& system, int32_t index, const PrecomputeSettings& settings, SystemWork& work, int32_t& warnings)
{
    work.k = std::max(1, settings.texelsPerCluster);
    work.width = system.width;
    work.height = system.height;
    work.texels.assign(size_t(std::max(0, system.width)) * size_t(std::max(0, system.height)), {});
    int32_t degenerate = 0, zeroArea = 0;
    const int32_t s = std::max(1, settings.samplesPerTexel);
    for (const PrecomputeTriangle& in : system.triangles)
    {
        Triangle tri;
        bool finite = true;
        for (int v = 0; v < 3; ++v)
        {
            for (int k = 0; k < 3; ++k)
            {
                tri.p[v][k] = in.position[v][k];
                finite = finite && std::isfinite(in.position[v][k]);
            }
            // Coordinates 0 and 1 fall on the first and last texel centres, so the scale is the
            // size less one: at width 8, a coordinate of 0.5 becomes 3.5, halfway between texels 3
            // and 4.
            tri.t[v][0] = in.uv[v][0] * float(system.width - 1);
            tri.t[v][1] = in.uv[v][1] * float(system.height - 1);
            finite = finite && std::isfinite(tri.t[v][0]) && std::isfinite(tri.t[v][1]);
        }
        float e1[3], e2[3], cross[3];
        for (int k = 0; k < 3; ++k)
        {
            e1[k] = tri.p[1][k] - tri.p[0][k];
            e2[k] = tri.p[2][k] - tri.p[0][k];
        }
        Cross(e1, e2, cross);
        const float worldArea = 0.5f * std::sqrt(Dot(cross, cross));
        // The sign is kept on purpose. A mirrored layout gives a negative area, and dividing by it
        // below makes the barycentric coordinates of inside points positive again; sizes use the
        // absolute value.
        const float texelArea = 0.5f * ((tri.t[1][0] - tri.t[0][0]) * (tri.t[2][1] - tri.t[0][1]) - (tri.t[2][0] - tri.t[0][0]) * (tri.t[1][1] - tri.t[0][1]));
        std::memcpy(tri.n, Dot(in.normal, in.normal) > 0.0f ? in.normal : cross, sizeof tri.n);
        // The negated comparison also rejects a NaN area. Normalise runs last and changes the
        // normal in place, so past this point tri.n has unit length.
        if (!finite || !(worldArea > 1e-10f) || !Normalise(tri.n))
        {
            ++degenerate;
            continue;
        }
        // A surface whose lightmap coordinates collapse has no texels to light: a patch without area.
        if (!(std::fabs(texelArea) > 1e-8f))
        {
            ++zeroArea;
            continue;
        }
        tri.face = FaceOf(work, tri.n, tri.p[0]);
        // World area that one sample stands for. A triangle of 2 square units over 8 square
        // texels, with 4 samples per axis, gives 2 / 8 / 16 = 0.015625.
        const float areaPerSample = worldArea / std::fabs(texelArea) / float(s * s);
        const float minX = std::min({tri.t[0][0], tri.t[1][0], tri.t[2][0]}), maxX = std::max({tri.t[0][0], tri.t[1][0], tri.t[2][0]});
        const float minY = std::min({tri.t[0][1], tri.t[1][1], tri.t[2][1]}), maxY = std::max({tri.t[0][1], tri.t[1][1], tri.t[2][1]});
        // Floor and ceil widen the box to take in texels whose squares the triangle merely
        // touches, since a texel reaches half a unit to either side of its centre. The clamp keeps
        // the later texel index inside the system's grid.
        const int32_t x0 = std::max(0, int32_t(std::floor(minX))), x1 = std::min(system.width - 1, int32_t(std::ceil(maxX)));
        const int32_t y0 = std::max(0, int32_t(std::floor(minY))), y1 = std::min(system.height - 1, int32_t(std::ceil(maxY)));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                for (int32_t j = 0; j < s; ++j)
                    for (int32_t i = 0; i < s; ++i)
                    {
                        // Samples sit at the middles of an s by s grid over the texel's square.
                        // For x = 3 and s = 4 they fall at 2.625, 2.875, 3.125 and 3.375.
                        const float qx = float(x) - 0.5f + (float(i) + 0.5f) / float(s);
                        const float qy = float(y) - 0.5f + (float(j) + 0.5f) / float(s);
                        // Barycentric coordinates of the sample in the triangle's texel-space form.
                        const float l1 = ((qx - tri.t[0][0]) * (tri.t[2][1] - tri.t[0][1]) - (tri.t[2][0] - tri.t[0][0]) * (qy - tri.t[0][1])) / (2.0f * texelArea);
                        const float l2 = ((tri.t[1][0] - tri.t[0][0]) * (qy - tri.t[0][1]) - (qx - tri.t[0][0]) * (tri.t[1][1] - tri.t[0][1])) / (2.0f * texelArea);
                        const float l0 = 1.0f - l1 - l2;
                        // The small tolerance keeps samples that lie on an edge from being lost to
                        // rounding in both triangles that share it.
                        if (l0 < -1e-6f || l1 < -1e-6f || l2 < -1e-6f)
                            continue;
                        const int64_t key = CellKey(tri.face, x / work.k, y / work.k);
                        auto found = work.clusterOfCell.find(key);
                        if (found == work.clusterOfCell.end())
                        {
                            found = work.clusterOfCell.emplace(key, int32_t(work.clusters.size())).first;
                            work.clusters.emplace_back();
                            work.clusters.back().face = tri.face;
                            std::memcpy(work.clusters.back().normal, tri.n, sizeof tri.n);
                        }
                        // Taken after the possible emplace_back above, which may move the vector's
                        // storage and would leave an earlier reference dangling.
                        Cluster& cluster = work.clusters[size_t(found->second)];
                        for (int k = 0; k < 3; ++k)
                        {
                            const float p = l0 * tri.p[0][k] + l1 * tri.p[1][k] + l2 * tri.p[2][k];
                            cluster.samples.push_back(p);
                            cluster.position[k] += double(p) * areaPerSample;
                        }
                        cluster.area += areaPerSample;
                        // Remembers the first cluster this triangle fed. ClusterHit falls back on
                        // it when a hit's rounded texel lies in a cell without a cluster. It stays
                        // -1 if no sample fell inside the triangle.
                        if (tri.fallbackCluster < 0)
                            tri.fallbackCluster = found->second;
                        work.samples.push_back({size_t(y) * size_t(system.width) + size_t(x), tri.face, qx, qy, areaPerSample});
                    }
        // Kept even when no sample hit it, because it still blocks rays. The order here becomes
        // the triangle order of the ray mesh, so the list must not be reordered or filtered later.
        work.triangles.push_back(tri);
    }
    if (degenerate > 0)
    {
        Warn("GI precompute: system %d: %d degenerate triangles skipped", index, degenerate);
        ++warnings;
    }
    // Clusters without area (no sample gave them any) are dropped and the others renumbered.
    std::vector<int32_t> renumber(work.clusters.size(), -1);
    std::vector<Cluster> kept;
    for (size_t c = 0; c < work.clusters.size(); ++c)
    {
        Cluster& cluster = work.clusters[c];
        if (!(cluster.area > 1e-12) || !std::isfinite(cluster.area))
            continue;
        for (double& p : cluster.position)
            p /= cluster.area;
        // The new index is the size before the push, so this has to come first. With clusters 0,
        // 1, 2 and cluster 1 dropped, the table reads 0, -1, 1.
        renumber[c] = int32_t(kept.size());
        kept.push_back(std::move(cluster));
    }
    // Triangles with collapsed coordinates and dropped clusters are added together, so a system
    // gives a single warning for both.
    zeroArea += int32_t(work.clusters.size() - kept.size());
    if (zeroArea > 0)
    {
        Warn("GI precompute: system %d: %d zero-area patches skipped", index, zeroArea);
        ++warnings;
    }
    work.clusters = std::move(kept);
    // The cells still hold the old numbers. Those of dropped clusters become -1 instead of being
    // erased, which is why lookups test for a negative index as well as a missing key.
    for (auto& cell : work.clusterOfCell)
        cell.second = renumber[size_t(cell.second)];
    for (Triangle& tri : work.triangles)
        tri.fallbackCluster = tri.fallbackCluster >= 0 ? renumber[size_t(tri.fallbackCluster)] : -1;
    // Each sample shares its light among the (up to) four clusters of its face around it, weighted bilinearly by
    // its place between their centres: the irradiance runs smoothly from cluster to cluster instead of stepping at
    // their edges (a step a filtered read of RGBM texels would blur unevenly).
    const float centre = 0.5f * float(work.k - 1);
    for (const TexelSample& sample : work.samples)
    {
        // Measures the sample in cells from the centre of cell 0. With k = 2 that centre lies at
        // 0.5, between texels 0 and 1; a sample at 1.375 gives fx = 0.4375, so cell 0 weighs
        // 0.5625 and cell 1 weighs 0.4375 along x.
        const float fx = (sample.x - centre) / float(work.k), fy = (sample.y - centre) / float(work.k);
        const int32_t cx = int32_t(std::floor(fx)), cy = int32_t(std::floor(fy));
        const float tx = fx - float(cx), ty = fy - float(cy);
        TexelShare shares[4];
        int32_t count = 0;
        float total = 0.0f;
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const int32_t dx = corner & 1, dy = corner >> 1;
            const float weight = (dx != 0 ? tx : 1.0f - tx) * (dy != 0 ? ty : 1.0f - ty);
            // Negative cells have to be refused before the key is built, as CellKey cannot
            // represent them. They occur for samples in the outer half of the first cell.
            if (cx + dx < 0 || cy + dy < 0 || weight <= 0.0f)
                continue;
            const auto found = work.clusterOfCell.find(CellKey(sample.face, cx + dx, cy + dy));
            if (found == work.clusterOfCell.end() || found->second < 0)
                continue;
            // The area field holds the bilinear weight for now; the loop below turns it into an
            // area.
            shares[count++] = {found->second, weight};
            total += weight;
        }
        // Dividing by the total found hands the part of missing neighbours to those present, so
        // the sample's whole area is given out. With no cluster found, the loop does not run and
        // nothing is divided by zero.
        for (int32_t i = 0; i < count; ++i)
            work.texels[sample.texel].push_back({shares[i].cluster, shares[i].area / total * sample.area});
    }
    work.samples.clear();
    // Texels no surface covers take a covered neighbour's clusters, so filtering at a chart's edge reads lit texels.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Reads come from the old grid and writes go to the copy, so light spreads one texel per
        // pass whatever the scan order. Filling in place would smear it along the scan direction.
        std::vector<std::vector<TexelShare>> grown = work.texels;
        for (int32_t y = 0; y < system.height; ++y)
            for (int32_t x = 0; x < system.width; ++x)
            {
                std::vector<TexelShare>& texel = grown[size_t(y) * size_t(system.width) + size_t(x)];
                for (int32_t d = 0; d < 8 && texel.empty(); ++d)
                {
                    // The four direct neighbours come before the diagonals, and the first one with
                    // shares wins.
                    const int32_t dx[8] = {1, -1, 0, 0, 1, -1, 1, -1}, dy[8] = {0, 0, 1, -1, 1, 1, -1, -1};
                    const int32_t nx = x + dx[d], ny = y + dy[d];
                    if (nx >= 0 && ny >= 0 && nx < system.width && ny < system.height)
                        texel = work.texels[size_t(ny) * size_t(system.width) + size_t(nx)];
                }
            }
        work.texels = std::move(grown);
    }
}

struct Scene
{
    std::vector<SystemWork> systems;
    RayScene rays;
    int32_t totalClusters = 0;

    // The global cluster a ray hit lands on: -1 none (left the scene), -2 absorbed (a surface's back, or no cluster).
    int32_t ClusterHit(const float* direction, const RayHit& hit) const
    {
        if (!hit.hit)
            return -1;
        // hit.mesh indexes systems directly, which holds because RunGIPrecompute adds a mesh for
        // every system, in order.
        const SystemWork& work = systems[hit.mesh];
        const Triangle& tri = work.triangles[hit.triangle];
        // The stored normal marks the lit side, which may differ from the winding. A ray
        // travelling along it, or in the plane, has met the back.
        if (Dot(direction, tri.n) >= 0.0f)
            return -2;
        const float w0 = 1.0f - hit.u - hit.v;
        const float tx = w0 * tri.t[0][0] + hit.u * tri.t[1][0] + hit.v * tri.t[2][0];
        const float ty = w0 * tri.t[0][1] + hit.u * tri.t[1][1] + hit.v * tri.t[2][1];
        const int32_t x = std::clamp(int32_t(std::lround(tx)), 0, std::max(0, work.width - 1));
        const int32_t y = std::clamp(int32_t(std::lround(ty)), 0, std::max(0, work.height - 1));
        const auto found = work.clusterOfCell.find(CellKey(tri.face, x / work.k, y / work.k));
        // The rounded texel may belong to a cell no sample reached, for instance along a thin
        // triangle. The triangle's own cluster then stands in, and without one the hit is
        // absorbed.
        const int32_t local = found != work.clusterOfCell.end() && found->second >= 0 ? found->second : tri.fallbackCluster;
        return local >= 0 ? work.firstGlobal + local : -2;
    }
};

void OffsetOrigin(const float* p, const float* n, float* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = p[k] + n[k] * kRayOffset;
}
} // namespace

bool RunGIPrecompute(const std::vector<PrecomputeSystem>& systems, const std::vector<PrecomputeProbeSet>& probeSets, const PrecomputeSettings& settings,
                     PrecomputeResult& out)
{
    out = PrecomputeResult();
    Scene scene;
    if (!scene.rays.IsValid())
    {
        Geo::GeoReportError("GI precompute: the ray scene could not be made");
        return false;
    }
    scene.systems.resize(systems.size());
    out.systems.resize(systems.size());
    for (size_t s = 0; s < systems.size(); ++s)
    {
        SystemWork& work = scene.systems[s];
        // Compares with earlier systems that were themselves kept. If B overlaps A, and C overlaps
        // B but not A, then B is skipped and C stays.
        for (size_t other = 0; other < s && !work.skipped; ++other)
            if (!scene.systems[other].skipped &&
                (Overlaps(systems[s], systems[other]) || std::memcmp(systems[s].id.bytes, systems[other].id.bytes, 16) == 0))
                work.skipped = true;
        if (systems[s].width < 1 || systems[s].height < 1)
            work.skipped = true;
        if (work.skipped)
        {
            // The format has one placeholder, so the trailing 0 is ignored.
            Warn("GI precompute: system %d overlaps an earlier system or has no texels: skipped", int32_t(s), 0);
            ++out.warnings;
            out.systems[s].skipped = true;
        }
        else
            BuildClusters(systems[s], int32_t(s), settings, work, out.warnings);
        // Set for skipped systems too; they have no clusters and add nothing to the total, so the
        // global numbers stay contiguous and rise with the system index.
        work.firstGlobal = scene.totalClusters;
        scene.totalClusters += int32_t(work.clusters.size());
        std::vector<float> triangles;
        for (const Triangle& tri : work.triangles)
            for (const auto& p : tri.p)
                triangles.insert(triangles.end(), p, p + 3);
        // A skipped system adds an empty mesh, which keeps mesh numbers equal to system numbers.
        scene.rays.AddMesh(triangles);
    }
    scene.rays.Commit();

    // Rays from every cluster: counts of what they hit, the share that leaves the scene, the open directions.
    const int32_t rays = std::max(1, settings.raysPerCluster);
    // 1024 rays give a 32 by 32 grid. With 1000 rays the grid is 31 by 31, and the last 39 rays go
    // through the first 39 strata again.
    const int32_t strata = std::max(1, int32_t(std::sqrt(float(rays))));
    std::vector<std::vector<std::pair<int32_t, float>>> received(size_t(scene.totalClusters));  // per receiver: (source, weight)
    std::vector<float> area(size_t(scene.totalClusters));
    std::vector<float> sky(size_t(scene.totalClusters));
    std::vector<std::vector<uint32_t>> open(systems.size());
    // One bit per direction. The direction count must be a multiple of 32, or the last bits of one
    // cluster would land in the next one's words.
    const size_t words = size_t(kSampleDirectionCount) / 32;
    for (const SystemWork& work : scene.systems)
        for (size_t c = 0; c < work.clusters.size(); ++c)
            area[size_t(work.firstGlobal) + c] = float(work.clusters[c].area);
    // One counter per global cluster, reused for every sender. The touched list names the nonzero
    // ones, so the reset costs as much as the clusters hit and not as much as the whole scene.
    std::vector<int32_t> counts(size_t(scene.totalClusters), 0);
    std::vector<int32_t> touched;
    for (size_t s = 0; s < scene.systems.size(); ++s)
    {
        const SystemWork& work = scene.systems[s];
        open[s].assign(work.clusters.size() * words, 0);
        for (size_t c = 0; c < work.clusters.size(); ++c)
        {
            const Cluster& cluster = work.clusters[c];
            const int32_t self = work.firstGlobal + int32_t(c);
            const size_t sampleCount = cluster.samples.size() / 3;
            int32_t escaped = 0;
            for (int32_t r = 0; r < rays; ++r)
            {
                const uint32_t h = Hash(uint32_t(self) * 9781u + uint32_t(r) * 6271u + 1u);
                const int32_t stratum = r % (strata * strata);
                const float u1 = (float(stratum % strata) + Unit(h)) / float(strata);
                const float u2 = (float(stratum / strata) + Unit(Hash(h))) / float(strata);
                float direction[3], origin[3];
                // Capping u1 just below 1 keeps the ray at least slightly above the surface; at 1
                // it would run along the plane.
                CosineDirection(cluster.normal, std::fmin(u1, 0.999999f), u2, direction);
                // The start point is picked from the cluster's samples, so a large patch is not
                // judged from its centre alone. The modulo is well defined because a kept cluster
                // has positive area and hence at least one sample.
                OffsetOrigin(&cluster.samples[(size_t(Hash(h ^ 0x9e3779b9u)) % sampleCount) * 3], cluster.normal, origin);
                // Absorbed rays and hits on the cluster itself are counted nowhere, though they
                // stay in the divisor: their share of the energy reaches neither the sky nor
                // another cluster.
                const int32_t hit = scene.ClusterHit(direction, scene.rays.Cast(origin, direction));
                if (hit == -1)
                    ++escaped;
                else if (hit >= 0 && hit != self)
                {
                    if (counts[size_t(hit)]++ == 0)
                        touched.push_back(hit);
                }
            }
            sky[size_t(self)] = float(escaped) / float(rays);
            // The share of this cluster's energy that reaches j, spread over j's area: what j gathers per unit of B.
            for (int32_t j : touched)
            {
                const float formFactor = float(counts[size_t(j)]) / float(rays);
                // With 256 of 1024 rays, a sender of area 2 and a receiver of area 0.5, the weight
                // is 0.25 × 2 / 0.5 = 1. The entry is filed under the receiver, since the
                // transport payload is laid out by who gathers.
                received[size_t(j)].push_back({self, formFactor * area[size_t(self)] / area[size_t(j)]});
                counts[size_t(j)] = 0;
            }
            touched.clear();
            float centre[3];
            for (int k = 0; k < 3; ++k)
                centre[k] = float(cluster.position[k]);
            for (int32_t d = 0; d < kSampleDirectionCount; ++d)
            {
                float direction[3], origin[3];
                GetSampleDirection(d, kSampleDirectionCount, direction);
                // Directions behind the surface or in its plane keep their bit at 0, the same as
                // blocked ones.
                if (Dot(direction, cluster.normal) <= 0.0f)
                    continue;
                OffsetOrigin(centre, cluster.normal, origin);
                // Any hit closes the direction, backs included. Direction 37 is bit 5 of the
                // cluster's word 1.
                if (!scene.rays.Cast(origin, direction).hit)
                    open[s][c * words + size_t(d) / 32] |= 1u << (uint32_t(d) % 32);
            }
        }
    }

    // Which system a global cluster belongs to.
    std::vector<int32_t> systemOf(size_t(scene.totalClusters));
    for (size_t s = 0; s < scene.systems.size(); ++s)
        for (size_t c = 0; c < scene.systems[s].clusters.size(); ++c)
            systemOf[size_t(scene.systems[s].firstGlobal) + c] = int32_t(s);
    for (size_t s = 0; s < scene.systems.size(); ++s)
    {
        const SystemWork& work = scene.systems[s];
        PrecomputedSystem& files = out.systems[s];
        if (work.skipped)
            continue;
        files.clusterCount = int32_t(work.clusters.size());
        std::vector<ClusterRecord> records;
        for (size_t c = 0; c < work.clusters.size(); ++c)
        {
            ClusterRecord record{};
            for (int k = 0; k < 3; ++k)
            {
                record.position[k] = float(work.clusters[c].position[k]);
                record.normal[k] = work.clusters[c].normal[k];
            }
            record.area = float(work.clusters[c].area);
            record.skyFactor = std::clamp(sky[size_t(work.firstGlobal) + c], 0.0f, 1.0f);
            records.push_back(record);
        }
        // The records' order defines the local cluster index that the visibility words, transport
        // links, gather entries and probe samples all refer to.
        AppendClusterPayload(files.clusters, records);
        AppendVisibilityPayload(files.visibility, work.clusters.size(), open[s]);
        // The systems this one gathers from: itself first, then the others in the order they are met.
        std::vector<Geo::GeoGuid> dependencies{Geo::GeoGuid::FromBytes(systems[s].id.bytes)};
        std::map<int32_t, uint32_t> dependencyOf{{int32_t(s), 0}};
        // Holds one entry more than there are clusters: the links of cluster c run from
        // linkStart[c] up to linkStart[c + 1]. Clusters with 3, 0 and 2 links give 0, 3, 3, 5.
        std::vector<uint32_t> linkStart{0};
        std::vector<TransportLink> links;
        for (size_t c = 0; c < work.clusters.size(); ++c)
        {
            std::vector<std::pair<int32_t, float>>& from = received[size_t(work.firstGlobal) + c];
            std::sort(from.begin(), from.end());
            for (const auto& [source, weight] : from)
            {
                const int32_t owner = systemOf[size_t(source)];
                auto found = dependencyOf.find(owner);
                if (found == dependencyOf.end())
                {
                    found = dependencyOf.emplace(owner, uint32_t(dependencies.size())).first;
                    dependencies.push_back(Geo::GeoGuid::FromBytes(systems[size_t(owner)].id.bytes));
                }
                // The source is stored as an index into its own system, paired with that system's
                // place in the dependency list, so the link does not depend on the global
                // numbering.
                links.push_back({found->second, uint32_t(source - scene.systems[size_t(owner)].firstGlobal), weight});
            }
            linkStart.push_back(uint32_t(links.size()));
        }
        AppendTransportPayload(files.transport, dependencies, linkStart, links);
        std::vector<uint32_t> gatherStart{0};
        std::vector<GatherEntry> gather;
        for (const std::vector<TexelShare>& texel : work.texels)
        {
            // A texel's list names the same cluster many times, once per sample that reached it.
            // The map adds these up and orders them by cluster: areas 0.2 and 0.1 for cluster 4
            // and 0.1 for cluster 7 become weights 0.75 and 0.25. An empty texel has no shares, so
            // the division by total is not reached.
            float total = 0.0f;
            std::map<int32_t, float> shares;
            for (const TexelShare& share : texel)
            {
                shares[share.cluster] += share.area;
                total += share.area;
            }
            for (const auto& [cluster, share] : shares)
                gather.push_back({uint32_t(cluster), std::clamp(share / total, 0.0f, 1.0f)});
            gatherStart.push_back(uint32_t(gather.size()));
        }
        AppendGatherPayload(files.gather, systems[s].width, systems[s].height, gatherStart, gather);
    }

    // Probes: the cluster each sees in each sample direction (its system numbered among every system given).
    for (const PrecomputeProbeSet& set : probeSets)
    {
        ProbeVisibility visibility;
        visibility.probeCount = int32_t(set.positions.size());
        visibility.directionCount = kSampleDirectionCount;
        // Skipped systems are listed as well, so that a system's index can serve directly as its
        // dependency index in the samples.
        for (const PrecomputeSystem& system : systems)
            visibility.dependencies.push_back(Geo::GeoGuid::FromBytes(system.id.bytes));
        for (const auto& position : set.positions)
            for (int32_t d = 0; d < kSampleDirectionCount; ++d)
            {
                float direction[3];
                GetSampleDirection(d, kSampleDirectionCount, direction);
                const int32_t hit = scene.ClusterHit(direction, scene.rays.Cast(position.data(), direction));
                // Stays at -1 both for rays that leave the scene and for those that end on a
                // surface's back; the two are not told apart here.
                ProbeSample sample{-1, 0};
                if (hit >= 0)
                {
                    const int32_t owner = systemOf[size_t(hit)];
                    sample = {owner, uint32_t(hit - scene.systems[size_t(owner)].firstGlobal)};
                }
                // Samples are stored probe by probe, so direction d of probe p is at p ×
                // directionCount + d.
                visibility.samples.push_back(sample);
            }
        out.probeSets.emplace_back();
        AppendProbeVisibilityPayload(out.probeSets.back(), visibility);
    }
    return true;
}
} // namespace Enlighten
