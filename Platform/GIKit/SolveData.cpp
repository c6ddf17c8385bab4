/*
 * Turns block payloads into checked vectors for clusters, transport, gather and probe visibility,
 * and writes the same layouts back out. Each reader finds its block by type, steps through it with
 * a bounds-checked cursor, tests tag, counts and values, and hands over the result only once
 * everything has passed. The append functions emit the fields in the order the readers take them,
 * so a layout change has to be made on both sides together. The sample directions are computed
 * here too, since the visibility bits and probe samples are indexed by them.
 */
#include "Platform/GIKit/SolveData.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "Platform/GIKit/GeoAllocator.h"

namespace Enlighten
{
namespace
{
// Reads plain values off a payload, refusing to pass its end.
class PayloadReader
{
public:
    // A null pointer or a length of zero or less gives an empty reader, so the first read of a
    // value fails and nothing is dereferenced.
    PayloadReader(const void* data, int64_t length) : m_Data(static_cast<const uint8_t*>(data)), m_Left(data != nullptr && length > 0 ? length : 0) {}

    template<class T>
    bool Read(T& value)
    {
        return ReadArray(&value, 1);
    }
    template<class T>
    bool ReadArray(T* values, uint64_t count)
    {
        // This product could wrap for a huge count, but it is used only after the test below,
        // which divides instead. With 10 bytes left and a 4-byte T, 10 / 4 = 2, so a count of 3 is
        // refused and the cursor stays put.
        const uint64_t bytes = count * sizeof(T);
        if (count > uint64_t(m_Left) / sizeof(T))
            return false;
        if (bytes > 0)
            std::memcpy(static_cast<void*>(values), m_Data, size_t(bytes));
        m_Data += bytes;
        m_Left -= int64_t(bytes);
        return true;
    }
    // Whether count records of T could still follow (checked before anything is allocated).
    template<class T>
    bool Holds(uint64_t count) const
    {
        return count <= uint64_t(m_Left) / sizeof(T);
    }
    // Readers ask this last, so a payload with surplus bytes is refused as well as a short one.
    bool AtEnd() const { return m_Left == 0; }

private:
    const uint8_t* m_Data;
    int64_t m_Left;
};

// Returns false in every case, so a reader can report and leave in one statement.
bool Fail(const char* what)
{
    char message[160];
    std::snprintf(message, sizeof message, "GI transport data refused: %s is corrupt", what);
    Geo::GeoReportError(message);
    return false;
}

bool Finite(float v) { return std::isfinite(v); }

// The first match wins. A block of the right type with no payload or no length counts as absent.
const DataBlock* FindBlock(const DataBlock* blocks, size_t count, uint16_t type)
{
    for (size_t i = 0; i < count; ++i)
        if (blocks[i].type == type && blocks[i].length > 0 && blocks[i].payload != nullptr)
            return &blocks[i];
    return nullptr;
}

// Offsets that start at 0, never fall and end at the entry count.
bool ValidOffsets(const std::vector<uint32_t>& start, size_t entries)
{
    // Entry i owns the range start[i] to start[i + 1]. With 5 entries, {0, 2, 2, 5} passes and its
    // second range is empty. A last offset equal to the entry count, with none falling, keeps
    // every range inside the entries.
    if (start.empty() || start.front() != 0 || start.back() != entries)
        return false;
    for (size_t i = 1; i < start.size(); ++i)
        if (start[i] < start[i - 1])
            return false;
    return true;
}

// The count is tested against the bytes left before the resize, so a corrupt count cannot trigger
// a huge allocation.
bool ReadGuids(PayloadReader& reader, uint32_t count, std::vector<Geo::GeoGuid>& out)
{
    if (!reader.Holds<Geo::GeoGuid>(count))
        return false;
    out.resize(count);
    return reader.ReadArray(out.data(), count);
}

// Copies the in-memory bytes, so T must be trivially copyable and its layout is the stored format.
// values must not point into out, because the resize may move that buffer.
template<class T>
void AppendRaw(std::vector<uint8_t>& out, const T* values, size_t count)
{
    const size_t at = out.size();
    out.resize(at + count * sizeof(T));
    if (count > 0)
        std::memcpy(out.data() + at, values, count * sizeof(T));
}

template<class T>
void AppendValue(std::vector<uint8_t>& out, T value)
{
    AppendRaw(out, &value, 1);
}
} // namespace

namespace
{
// count must be positive, as it divides. The half-step offset keeps directions off the poles: for
// a count of 4, z runs 0.75, 0.25, -0.25, -0.75.
void SpiralDirection(int32_t index, int32_t count, float out[3])
{
    // The golden-angle spiral: equal-area bands in z, the azimuth turned by the golden angle each step.
    const float z = 1.0f - (2.0f * float(index) + 1.0f) / float(count);
    // The clamp keeps a rounding error below zero from making the root NaN.
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    const float phi = float(index) * 2.39996323f;
    out[0] = r * std::cos(phi);
    out[1] = r * std::sin(phi);
    out[2] = z;
}

// The fixed set, made once: the solve looks directions up for every cluster and light.
struct SampleDirections
{
    float xyz[kSampleDirectionCount][3];
    SampleDirections()
    {
        for (int32_t i = 0; i < kSampleDirectionCount; ++i)
            SpiralDirection(i, kSampleDirectionCount, xyz[i]);
    }
};

// The table is built on the first call; the language makes that initialisation safe when several
// threads arrive at once.
const SampleDirections& FixedDirections()
{
    static const SampleDirections directions;
    return directions;
}
} // namespace

void GetSampleDirection(int32_t index, int32_t count, float out[3])
{
    // Other counts, and indices outside the table, go through the formula on each call.
    if (count == kSampleDirectionCount && index >= 0 && index < count)
    {
        std::memcpy(out, FixedDirections().xyz[index], 3 * sizeof(float));
        return;
    }
    SpiralDirection(index, count, out);
}

int32_t NearestSampleDirection(const float direction[3], int32_t count)
{
    int32_t best = 0;
    // Below any dot product of two unit vectors, so the first direction is always taken. The
    // strict comparison keeps the lowest index on a tie.
    float bestDot = -2.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        float d[3];
        GetSampleDirection(i, count, d);
        const float dot = d[0] * direction[0] + d[1] * direction[1] + d[2] * direction[2];
        if (dot > bestDot)
        {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

bool SystemClusters::IsOpen(size_t cluster, int32_t direction) const
{
    if (openDirections.empty())
        return true;
    const size_t words = size_t(kSampleDirectionCount) / 32;
    // Four words per cluster: cluster 2, direction 37 reads word 2 × 4 + 1 = 9, bit 5. Neither
    // argument is range-checked, so the caller must keep both in bounds.
    return (openDirections[cluster * words + size_t(direction) / 32] >> (uint32_t(direction) % 32)) & 1u;
}

bool ReadSystemClusters(const InputWorkspace& workspace, const PrecomputedVisibilityData* visibility, SystemClusters& out)
{
    // Cleared first, so a refused block never leaves records from an earlier read.
    out = SystemClusters();
    const DataBlock* block = FindBlock(workspace.m_Optional, 3, kClusterBlockType);
    if (block == nullptr)
        return true;
    PayloadReader reader(block->payload, block->length);
    uint32_t tag = 0, count = 0;
    if (!reader.Read(tag) || tag != kClusterBlockTag || !reader.Read(count) || !reader.Holds<ClusterRecord>(count))
        return Fail("the input workspace's clusters block");
    std::vector<ClusterRecord> clusters(count);
    if (!reader.ReadArray(clusters.data(), count) || !reader.AtEnd())
        return Fail("the input workspace's clusters block");
    for (const ClusterRecord& c : clusters)
    {
        bool finite = Finite(c.area) && Finite(c.skyFactor);
        for (int k = 0; k < 3; ++k)
            finite = finite && Finite(c.position[k]) && Finite(c.normal[k]);
        if (!finite || !(c.area > 0.0f) || c.skyFactor < 0.0f || c.skyFactor > 1.0f)
            return Fail("a cluster of the input workspace");
    }
    // Visibility is optional: without it openDirections stays empty, which IsOpen takes as open
    // everywhere. When present, it must have been made for the same cluster count and direction
    // count, or the bit indexing would not fit.
    if (visibility != nullptr && visibility->m_Length > 0)
    {
        PayloadReader vis(visibility->m_Data, visibility->m_Length);
        uint32_t visTag = 0, visCount = 0, directions = 0;
        const uint64_t words = uint64_t(count) * uint64_t(kSampleDirectionCount / 32);
        if (!vis.Read(visTag) || visTag != kVisibilityTag || !vis.Read(visCount) || !vis.Read(directions) || visCount != count ||
            directions != uint32_t(kSampleDirectionCount) || !vis.Holds<uint32_t>(words))
            return Fail("the system's visibility data");
        out.openDirections.resize(size_t(words));
        if (!vis.ReadArray(out.openDirections.data(), words) || !vis.AtEnd())
        {
            // These words were read straight into out, so they are dropped here to leave it empty
            // on failure.
            out.openDirections.clear();
            return Fail("the system's visibility data");
        }
    }
    out.clusters = std::move(clusters);
    return true;
}

bool ReadSystemTransport(const RadSystemCore& core, SystemTransport& out)
{
    out = SystemTransport();
    // Either block may sit in either of these two places; the lookup goes by type alone.
    const DataBlock blocks[2] = {core.m_RadiosityPrecomp, core.m_Optional[1]};
    const DataBlock* transport = FindBlock(blocks, 2, kTransportBlockType);
    const DataBlock* gather = FindBlock(blocks, 2, kGatherBlockType);
    // Having neither block is valid and leaves linkStart and gatherStart without even their
    // leading 0, so test for empty before taking size() - 1.
    if (transport == nullptr && gather == nullptr)
        return true;
    if (transport == nullptr || gather == nullptr)
        return Fail("the radiosity core (a transport block without its gather block)");
    // Filled aside and moved to out at the end, so a failure in the second block does not leave
    // the first one's data behind.
    SystemTransport read;
    {
        PayloadReader reader(transport->payload, transport->length);
        uint32_t tag = 0, clusters = 0, dependencies = 0, links = 0;
        // The short-circuit order matters: each count is used only after its own read succeeded.
        // The cluster count is widened before adding 1, since 0xFFFFFFFF + 1 would wrap to 0 in 32
        // bits.
        if (!reader.Read(tag) || tag != kTransportBlockTag || !reader.Read(clusters) || !reader.Read(dependencies) || !reader.Read(links) ||
            dependencies == 0 || !ReadGuids(reader, dependencies, read.dependencies) || !reader.Holds<uint32_t>(uint64_t(clusters) + 1))
            return Fail("the radiosity core's transport block");
        read.linkStart.resize(size_t(clusters) + 1);
        if (!reader.ReadArray(read.linkStart.data(), read.linkStart.size()) || !reader.Holds<TransportLink>(links))
            return Fail("the radiosity core's transport block");
        read.links.resize(links);
        if (!reader.ReadArray(read.links.data(), links) || !reader.AtEnd() || !ValidOffsets(read.linkStart, links))
            return Fail("the radiosity core's transport block");
        // The range of link.cluster is not tested, as it may index another system's clusters; code
        // that resolves a link has to bound it.
        for (const TransportLink& link : read.links)
            if (link.dependency >= dependencies || !Finite(link.weight) || link.weight < 0.0f || link.weight > 1e4f)
                return Fail("a link of the radiosity core");
    }
    {
        PayloadReader reader(gather->payload, gather->length);
        uint32_t tag = 0, entries = 0;
        int32_t width = 0, height = 0;
        // Negative sizes must be refused before the casts below, which would turn them into
        // enormous texel counts.
        if (!reader.Read(tag) || tag != kGatherBlockTag || !reader.Read(width) || !reader.Read(height) || !reader.Read(entries) ||
            width != core.OutputWidth() || height != core.OutputHeight() || width < 0 || height < 0)
            return Fail("the radiosity core's gather block");
        const uint64_t texels = uint64_t(width) * uint64_t(height);
        if (!reader.Holds<uint32_t>(texels + 1))
            return Fail("the radiosity core's gather block");
        read.width = width;
        read.height = height;
        read.gatherStart.resize(size_t(texels) + 1);
        if (!reader.ReadArray(read.gatherStart.data(), read.gatherStart.size()) || !reader.Holds<GatherEntry>(entries))
            return Fail("the radiosity core's gather block");
        read.gather.resize(entries);
        if (!reader.ReadArray(read.gather.data(), entries) || !reader.AtEnd() || !ValidOffsets(read.gatherStart, entries))
            return Fail("the radiosity core's gather block");
        // Gather entries index this system's own clusters, so the transport block has to be parsed
        // first. linkStart holds at least one offset by now, so the subtraction cannot wrap.
        const uint32_t clusterCount = uint32_t(read.linkStart.size() - 1);
        for (const GatherEntry& entry : read.gather)
            if (entry.cluster >= clusterCount || !Finite(entry.weight) || entry.weight < 0.0f || entry.weight > 1.0f)
                return Fail("a texel of the radiosity core's gather block");
    }
    out = std::move(read);
    return true;
}

bool ReadProbeVisibility(const RadProbeSetCore& core, ProbeVisibility& out)
{
    out = ProbeVisibility();
    const DataBlock* block = FindBlock(core.m_Blocks, 5, kProbeVisibilityBlockType);
    if (block == nullptr)
        return true;
    PayloadReader reader(block->payload, block->length);
    uint32_t tag = 0, probes = 0, directions = 0, dependencies = 0;
    // Compared as 64-bit signed values, so a negative probe count in the core cannot match a large
    // unsigned one.
    if (!reader.Read(tag) || tag != kProbeVisibilityTag || !reader.Read(probes) || !reader.Read(directions) || !reader.Read(dependencies) ||
        int64_t(probes) != int64_t(core.ProbeCount()) || directions == 0 || directions > 4096)
        return Fail("the probe set's visibility block");
    ProbeVisibility read;
    const uint64_t samples = uint64_t(probes) * directions;
    // Unlike transport, an empty dependency list is accepted: every sample may then only be -1.
    if (!ReadGuids(reader, dependencies, read.dependencies) || !reader.Holds<ProbeSample>(samples))
        return Fail("the probe set's visibility block");
    read.samples.resize(size_t(samples));
    if (!reader.ReadArray(read.samples.data(), samples) || !reader.AtEnd())
        return Fail("the probe set's visibility block");
    // With 2 dependencies, -1, 0 and 1 pass. The sample's cluster is not tested here and needs a
    // bound where it is resolved.
    for (const ProbeSample& s : read.samples)
        if (s.dependency < -1 || s.dependency >= int32_t(dependencies))
            return Fail("a sample of the probe set's visibility block");
    read.probeCount = int32_t(probes);
    read.directionCount = int32_t(directions);
    out = std::move(read);
    return true;
}

void AppendClusterPayload(std::vector<uint8_t>& out, const std::vector<ClusterRecord>& clusters)
{
    AppendValue(out, kClusterBlockTag);
    AppendValue(out, uint32_t(clusters.size()));
    AppendRaw(out, clusters.data(), clusters.size());
}

// openDirections must hold four words per cluster, because the reader derives the word count from
// clusterCount.
void AppendVisibilityPayload(std::vector<uint8_t>& out, size_t clusterCount, const std::vector<uint32_t>& openDirections)
{
    AppendValue(out, kVisibilityTag);
    AppendValue(out, uint32_t(clusterCount));
    AppendValue(out, uint32_t(kSampleDirectionCount));
    AppendRaw(out, openDirections.data(), openDirections.size());
}

void AppendTransportPayload(std::vector<uint8_t>& out, const std::vector<Geo::GeoGuid>& dependencies, const std::vector<uint32_t>& linkStart,
                            const std::vector<TransportLink>& links)
{
    AppendValue(out, kTransportBlockTag);
    // linkStart carries one offset more than there are clusters, so three offsets are written as 2
    // clusters. A system with no clusters still needs the single offset 0, which the reader
    // expects.
    AppendValue(out, uint32_t(linkStart.empty() ? 0 : linkStart.size() - 1));
    AppendValue(out, uint32_t(dependencies.size()));
    AppendValue(out, uint32_t(links.size()));
    AppendRaw(out, dependencies.data(), dependencies.size());
    AppendRaw(out, linkStart.data(), linkStart.size());
    AppendRaw(out, links.data(), links.size());
}

// gatherStart needs width × height + 1 offsets; a 4 × 2 output takes 9.
void AppendGatherPayload(std::vector<uint8_t>& out, int32_t width, int32_t height, const std::vector<uint32_t>& gatherStart,
                         const std::vector<GatherEntry>& gather)
{
    AppendValue(out, kGatherBlockTag);
    AppendValue(out, width);
    AppendValue(out, height);
    AppendValue(out, uint32_t(gather.size()));
    AppendRaw(out, gatherStart.data(), gatherStart.size());
    AppendRaw(out, gather.data(), gather.size());
}

// The sample count is not stored: the reader expects exactly probeCount × directionCount samples,
// with 1 to 4096 directions.
void AppendProbeVisibilityPayload(std::vector<uint8_t>& out, const ProbeVisibility& visibility)
{
    AppendValue(out, kProbeVisibilityTag);
    AppendValue(out, uint32_t(visibility.probeCount));
    AppendValue(out, uint32_t(visibility.directionCount));
    AppendValue(out, uint32_t(visibility.dependencies.size()));
    AppendRaw(out, visibility.dependencies.data(), visibility.dependencies.size());
    AppendRaw(out, visibility.samples.data(), visibility.samples.size());
}
} // namespace Enlighten
