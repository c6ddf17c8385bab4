// The precomputed light transport the solver reads, as the content builder writes it into the kit's containers:
//   input workspace, block type 2 (clusters): one ClusterRecord per cluster (a patch of a system's surface);
//   visibility data: per cluster a bit per sample direction, set when a ray that way leaves the scene;
//   radiosity core, block type 10 (transport): per receiving cluster the clusters it gathers from and their weights;
//   radiosity core, block type 12 (gather): per output texel the clusters it takes its irradiance from;
//   probe-set core, block type 1 (probe visibility): per probe and sample direction the cluster a ray that way hits.
// Every reader checks counts against the block's length, indices against their ranges and numbers for being finite,
// so a truncated or flipped block is refused whole (logged) rather than read past or turned into NaN.
#pragma once
#include <cstdint>
#include <vector>
#include "Platform/GIKit/GeoGuid.h"
#include "Platform/GIKit/PrecomputedRecords.h"

namespace Enlighten
{
// The fixed sample directions of visibility and probes: a spiral over the sphere, each direction of equal solid angle.
const int32_t kSampleDirectionCount = 128;
void GetSampleDirection(int32_t index, int32_t count, float out[3]);
// The index of the sample direction closest to the unit vector.
int32_t NearestSampleDirection(const float direction[3], int32_t count);

const uint16_t kClusterBlockType = 2;
const uint16_t kTransportBlockType = 10;
const uint16_t kGatherBlockType = 12;
const uint16_t kProbeVisibilityBlockType = 1;
const uint32_t kClusterBlockTag = 0x31534C43u;     // "CLS1"
const uint32_t kTransportBlockTag = 0x314E5254u;   // "TRN1"
const uint32_t kGatherBlockTag = 0x31485447u;      // "GTH1"
const uint32_t kVisibilityTag = 0x31534956u;       // "VIS1"
const uint32_t kProbeVisibilityTag = 0x31425250u;  // "PRB1"

struct ClusterRecord
{
    float position[3];
    float normal[3];
    float area;
    float skyFactor;  // the share of the cosine-weighted hemisphere that sees the environment, 0..1
};
static_assert(sizeof(ClusterRecord) == 32);

struct TransportLink
{
    uint32_t dependency;  // index into the core's system list (0 is the system itself)
    uint32_t cluster;
    float weight;
};
static_assert(sizeof(TransportLink) == 12);

struct GatherEntry
{
    uint32_t cluster;
    float weight;
};

struct ProbeSample
{
    int32_t dependency;  // -1: the ray leaves the scene (the environment)
    uint32_t cluster;
};

struct SystemClusters
{
    std::vector<ClusterRecord> clusters;
    // kSampleDirectionCount / 32 words per cluster (empty: every direction open).
    std::vector<uint32_t> openDirections;
    bool IsOpen(size_t cluster, int32_t direction) const;
};

struct SystemTransport
{
    std::vector<Geo::GeoGuid> dependencies;
    std::vector<uint32_t> linkStart;  // cluster count + 1 offsets into links
    std::vector<TransportLink> links;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> gatherStart;  // width × height + 1 offsets into gather
    std::vector<GatherEntry> gather;
};

struct ProbeVisibility
{
    int32_t probeCount = 0;
    int32_t directionCount = 0;
    std::vector<Geo::GeoGuid> dependencies;
    std::vector<ProbeSample> samples;  // probe-major
};

// Each reads its records; false (reported with the record's name) when a block is missing, short or inconsistent.
// A system with no clusters block reads as one without clusters (true): it is lit by nothing.
bool ReadSystemClusters(const InputWorkspace& workspace, const PrecomputedVisibilityData* visibility, SystemClusters& out);
bool ReadSystemTransport(const RadSystemCore& core, SystemTransport& out);
bool ReadProbeVisibility(const RadProbeSetCore& core, ProbeVisibility& out);

// The payloads as the readers take them (the content builder's side).
void AppendClusterPayload(std::vector<uint8_t>& out, const std::vector<ClusterRecord>& clusters);
void AppendVisibilityPayload(std::vector<uint8_t>& out, size_t clusterCount, const std::vector<uint32_t>& openDirections);
void AppendTransportPayload(std::vector<uint8_t>& out, const std::vector<Geo::GeoGuid>& dependencies, const std::vector<uint32_t>& linkStart,
                            const std::vector<TransportLink>& links);
void AppendGatherPayload(std::vector<uint8_t>& out, int32_t width, int32_t height, const std::vector<uint32_t>& gatherStart,
                         const std::vector<GatherEntry>& gather);
void AppendProbeVisibilityPayload(std::vector<uint8_t>& out, const ProbeVisibility& visibility);
} // namespace Enlighten
