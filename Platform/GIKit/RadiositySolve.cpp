/*
 * Solves the exchange of diffuse light between the clusters of all systems by repeated gathering,
 * and turns the result into lightmap texels and probe coefficients. SetSystems lays clusters and
 * links out in flat arrays under one global cluster number, SetLighting fills the light and
 * material terms per cluster, Iterate gathers until the change is small, and WriteOutputs encodes
 * the result. SetSystems must come first and clears the lighting, and probe views hold global
 * cluster numbers, so a changed set of systems needs SetProbeSets and SetLighting again.
 */
#include "Platform/GIKit/RadiositySolve.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include "Platform/GIKit/GeoAllocator.h"
#include "Platform/GIKit/InputLightFalloff.h"

namespace Enlighten
{
namespace
{
const float kPi = 3.14159265f;

// Runs body(threadIndex, threadCount) on every thread of the group (or once on the caller without one).
template<class Body>
void RunOnGroup(IThreadGroup* group, const Body& body)
{
    // One worker is shared by all processors, and the thread index alone tells them apart. Worker,
    // body and processors live on the caller's stack, so ExecuteTasks has to finish the tasks
    // before it returns.
    struct Tasks : ITaskWorker
    {
        const Body* body;
        int32_t count;
        bool RunTask(int32_t threadIndex) override
        {
            (*body)(threadIndex, count);
            return false;
        }
    };
    // A group that reports no threads still gets one task. Iterate sizes its per-thread results by
    // the same rule, and the two must stay in step or a thread index could pass the end of that
    // array.
    const int32_t threads = group != nullptr && group->GetNumThreads() > 0 ? group->GetNumThreads() : 1;
    Tasks tasks;
    tasks.body = &body;
    tasks.count = threads;
    if (group == nullptr)
    {
        tasks.RunTask(0);
        return;
    }
    std::vector<TaskProcessor> processors(static_cast<size_t>(threads));
    for (int32_t i = 0; i < threads; ++i)
    {
        processors[size_t(i)].m_Worker = &tasks;
        processors[size_t(i)].m_ThreadIndex = i;
    }
    group->ExecuteTasks(processors.data(), "Enlighten Solvers");
}

// Cuts total into consecutive ranges without gaps or overlap: 10 items over 3 threads give 0..3,
// 3..6 and 6..10, ends excluded. With fewer items than threads some ranges are empty.
void Range(size_t total, int32_t index, int32_t count, size_t& begin, size_t& end)
{
    begin = total * size_t(index) / size_t(count);
    end = total * size_t(index + 1) / size_t(count);
}

float Luminance(const float* rgb) { return 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2]; }

// The table's 16 entries are spread evenly over 0..1 and blended linearly: 0.5 becomes 7.5,
// halfway between entries 7 and 8. From 1 on the light is out of range and gives nothing.
float Falloff(const float* table, float normalisedDistance)
{
    if (normalisedDistance >= 1.0f)
        return 0.0f;
    const float x = std::fmax(0.0f, normalisedDistance) * 15.0f;
    // Index 14 is the last that still has a right-hand neighbour.
    const int i = std::min(14, int(x));
    const float t = x - float(i);
    return table[i] * (1.0f - t) + table[i + 1] * t;
}

// Both encodings fill exactly four bytes, so the caller can step through texels without knowing
// the format.
void EncodeTexel(bool rgb9e5, const float rgb[3], uint8_t out[4])
{
    if (rgb9e5)
    {
        const uint32_t packed = EncodeRGB9E5(rgb[0], rgb[1], rgb[2]);
        std::memcpy(out, &packed, 4);
    }
    else
        EncodeRGBM(rgb[0], rgb[1], rgb[2], out);
}
} // namespace

// Adds to sh, so the caller clears it first; it holds nine coefficients per channel, all of red
// before green and blue. The constants for evaluation are already included, so irradiance over π
// at a normal is the sum of the coefficients times the plain polynomials 1, y, z, x, xy, yz, 3z² -
// 1, xz and x² - y².
void AddRadianceToProbe(const float d[3], const float radiance[3], float solidAngle, float sh[27])
{
    const float x = d[0], y = d[1], z = d[2];
    // Each basis function times itself (the projection and the evaluation) times its band's cosine-lobe factor over π.
    const float basis[9] = {0.0795775f,           0.1591549f * y,       0.1591549f * z,
                            0.1591549f * x,       0.2984155f * x * y,   0.2984155f * y * z,
                            0.0248680f * (3.0f * z * z - 1.0f), 0.2984155f * x * z, 0.0746039f * (x * x - y * y)};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sh[c * 9 + k] += radiance[c] * solidAngle * basis[k];
}

float RadiositySolver::ClampValue(float v) const
{
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    // Infinity falls through to the upper limit.
    if (!(v >= 0.0f))
        return 0.0f;
    return v > kMaxSolveValue ? kMaxSolveValue : v;
}

void RadiositySolver::SetSystems(BaseSystem* const* systems, size_t count)
{
    // The last radiosity of systems that stay, so a change of the set does not start every system from black.
    std::map<Geo::GeoGuid, std::vector<float>> kept;
    // Sizes and IDs come from the solver's own arrays, not from the old system pointers, whose
    // objects may be gone by now. The last system has no successor in m_First, so its clusters end
    // at m_Area.size().
    for (size_t s = 0; s < m_Systems.size(); ++s)
    {
        const size_t first = size_t(m_First[s]);
        const size_t n = (s + 1 < m_First.size() ? size_t(m_First[s + 1]) : m_Area.size()) - first;
        kept[m_FirstOwner[s]].assign(m_B.begin() + std::ptrdiff_t(first * 3), m_B.begin() + std::ptrdiff_t((first + n) * 3));
    }
    m_Systems.assign(systems, systems + count);
    m_First.clear();
    m_FirstOwner.clear();
    std::map<Geo::GeoGuid, size_t> index;
    size_t total = 0;
    for (size_t s = 0; s < count; ++s)
    {
        m_First.push_back(int32_t(total));
        m_FirstOwner.push_back(systems[s]->GetId());
        // If two systems share an ID, emplace keeps the first, and links to that ID lead there.
        index.emplace(systems[s]->GetId(), s);
        total += systems[s]->GetClusters().clusters.size();
    }
    m_Position.assign(total * 3, 0.0f);
    m_Normal.assign(total * 3, 0.0f);
    m_Area.assign(total, 0.0f);
    m_Sky.assign(total, 0.0f);
    m_B.assign(total * 3, 0.0f);
    m_BNext.assign(total * 3, 0.0f);
    m_H.assign(total * 3, 0.0f);
    // One entry more than there are clusters, so that the links of cluster i are the range from
    // entry i to entry i + 1 for the last cluster too.
    m_LinkStart.assign(total + 1, 0);
    m_LinkSource.clear();
    m_LinkWeight.clear();
    for (size_t s = 0; s < count; ++s)
    {
        const std::vector<ClusterRecord>& clusters = systems[s]->GetClusters().clusters;
        const size_t first = size_t(m_First[s]);
        for (size_t i = 0; i < clusters.size(); ++i)
        {
            std::memcpy(&m_Position[(first + i) * 3], clusters[i].position, 12);
            std::memcpy(&m_Normal[(first + i) * 3], clusters[i].normal, 12);
            m_Area[first + i] = clusters[i].area;
            m_Sky[first + i] = clusters[i].skyFactor;
        }
        // Old radiosity is taken over when the cluster count is unchanged; with another count the
        // values could not be matched to clusters, and the system starts from black.
        const auto found = kept.find(systems[s]->GetId());
        if (found != kept.end() && found->second.size() == clusters.size() * 3)
            std::copy(found->second.begin(), found->second.end(), m_B.begin() + std::ptrdiff_t(first * 3));
        SolutionSpace* space = systems[s]->GetCurrentSolutionSpace();
        const SystemTransport* transport = space != nullptr ? space->transport.get() : nullptr;
        // Without a transport that has one start per cluster plus the end, the system gets no
        // links. Its clusters still take direct light, environment and emission.
        const bool usable = transport != nullptr && transport->linkStart.size() == clusters.size() + 1;
        for (size_t i = 0; i < clusters.size(); ++i)
        {
            if (usable)
                for (uint32_t l = transport->linkStart[i]; l < transport->linkStart[i + 1]; ++l)
                {
                    const TransportLink& link = transport->links[l];
                    const auto source = index.find(transport->dependencies[link.dependency]);
                    // A link to a system that is not in the set, or to a cluster that system does
                    // not have, is left out. The light it would carry is missing, but no index
                    // runs past the arrays.
                    if (source == index.end() || link.cluster >= systems[source->second]->GetClusters().clusters.size())
                        continue;
                    // Local cluster 3 of a system that starts at 40 becomes global cluster 43, so
                    // gathering needs no lookup of systems.
                    m_LinkSource.push_back(uint32_t(m_First[source->second]) + link.cluster);
                    m_LinkWeight.push_back(link.weight);
                }
            // Written for clusters without links as well, which gives them an empty range.
            m_LinkStart[first + i + 1] = uint32_t(m_LinkSource.size());
        }
    }
    // The lighting terms are black until SetLighting runs again; iterating before that would let
    // the radiosity kept above fade.
    m_Albedo.assign(total * 3, 0.0f);
    m_Emission.assign(total * 3, 0.0f);
    m_Direct.assign(total * 3, 0.0f);
    m_Environment.assign(total * 3, 0.0f);
    m_Converged = false;
    m_LastChange = 0.0f;
}

void RadiositySolver::SetProbeSets(BaseProbeSet* const* probeSets, size_t count)
{
    std::map<Geo::GeoGuid, size_t> index;
    for (size_t s = 0; s < m_Systems.size(); ++s)
        index.emplace(m_Systems[s]->GetId(), s);
    m_ProbeSets.clear();
    for (size_t p = 0; p < count; ++p)
    {
        ProbeSetView view{probeSets[p], {}};
        const ProbeVisibility& visibility = probeSets[p]->GetVisibility();
        view.sampleCluster.reserve(visibility.samples.size());
        for (const ProbeSample& sample : visibility.samples)
        {
            // Three cases share this number: 0 or more is a global cluster, -1 a sample without a
            // dependency, which sees the environment, and -2 a sample whose system or cluster is
            // not in the set. The last must stay apart from -1, or a missing wall would shine with
            // the sky's light.
            int32_t cluster = -1;
            if (sample.dependency >= 0)
            {
                const auto found = index.find(visibility.dependencies[size_t(sample.dependency)]);
                cluster = found != index.end() && sample.cluster < m_Systems[found->second]->GetClusters().clusters.size()
                              ? m_First[found->second] + int32_t(sample.cluster)
                              : -2;
            }
            view.sampleCluster.push_back(cluster);
        }
        m_ProbeSets.push_back(std::move(view));
    }
}

void RadiositySolver::SetLighting(const std::vector<InputLight>& lights, const SolveSettings& settings)
{
    m_Settings = settings;
    float defaultFalloff[16];
    GetDefaultInputLightFalloffTable(defaultFalloff);
    // Lights as the solve takes them: finite, bounded colours, unit directions.
    struct Light
    {
        InputLight record;
        float toLight[3];
        int32_t direction;
    };
    std::vector<Light> usable;
    for (const InputLight& light : lights)
    {
        Light l{light, {0, 0, 0}, 0};
        bool clamped = false;
        for (int c = 0; c < 3; ++c)
        {
            const float v = light.colour[c];
            if (!std::isfinite(v) || v > kMaxSolveValue || v < 0.0f)
            {
                clamped = true;
                // NaN and negative values become 0, infinity and values beyond the limit become
                // the limit; the other channels keep their values.
                l.record.colour[c] = std::isnan(v) || v < 0.0f ? 0.0f : kMaxSolveValue;
            }
        }
        // The counter goes up once per clamped light and call, however many channels were bad. It
        // is not reset here, so the message appears for the first such light and not on each
        // lighting update.
        if (clamped && m_ClampedLights++ == 0)
        {
            char message[160];
            std::snprintf(message, sizeof message, "GI solve: a light's colour is not finite or beyond %g; it is clamped", double(kMaxSolveValue));
            Geo::GeoReportError(message);
        }
        const float* d = light.direction;
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A point light needs no direction. For the others a zero or non-finite length cannot be
        // normalised, and the light is dropped.
        if (light.type != kInputLightPoint && !(length > 0.0f && std::isfinite(length)))
            continue;
        if (light.type != kInputLightDirectional && !(std::isfinite(light.position[0]) && std::isfinite(light.position[1]) && std::isfinite(light.position[2])))
            continue;
        // Points back at the light: a light travelling along (0, 0, -1) gets (0, 0, 1). For a
        // point light it stays zero, and both it and the sample direction are replaced per cluster
        // below.
        if (light.type != kInputLightPoint)
            for (int k = 0; k < 3; ++k)
                l.toLight[k] = -d[k] / length;
        l.direction = NearestSampleDirection(l.toLight, kSampleDirectionCount);
        usable.push_back(l);
    }
    const size_t total = m_Area.size();
    for (size_t s = 0; s < m_Systems.size(); ++s)
    {
        const BaseSystem& system = *m_Systems[s];
        // Starts out black, which is what remains when no callback is set.
        float environment[3] = {0, 0, 0};
        if (settings.environmentOf)
            settings.environmentOf(system.GetEnvironmentId(), environment);
        const SystemAlbedoData& data = system.GetAlbedoData();
        float albedo[3], emission[3];
        for (int c = 0; c < 3; ++c)
        {
            // An albedo above 1 would add energy at each bounce and keep the solve from settling.
            // A missing buffer counts as black.
            albedo[c] = data.albedoBuffer != nullptr ? std::clamp(data.albedoBuffer->albedo.rgba[c], 0.0f, 1.0f) : 0.0f;
            emission[c] = data.emissiveBuffer != nullptr ? ClampValue(data.emissiveBuffer->emission.rgba[c]) : 0.0f;
            environment[c] = ClampValue(environment[c]);
        }
        const size_t first = size_t(m_First[s]);
        const size_t end = s + 1 < m_First.size() ? size_t(m_First[s + 1]) : total;
        const SystemClusters& clusters = system.GetClusters();
        for (size_t i = first; i < end; ++i)
        {
            const float* p = &m_Position[i * 3];
            const float* n = &m_Normal[i * 3];
            float direct[3] = {0, 0, 0};
            for (const Light& light : usable)
            {
                float l[3] = {light.toLight[0], light.toLight[1], light.toLight[2]};
                float attenuation = 1.0f;
                int32_t direction = light.direction;
                if (light.record.type != kInputLightDirectional)
                {
                    float v[3];
                    for (int k = 0; k < 3; ++k)
                        v[k] = light.record.position[k] - p[k];
                    const float distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                    // A cluster exactly at the light has no direction to it, and a range of zero
                    // or less cannot be divided by.
                    if (!(distance > 0.0f) || !(light.record.range > 0.0f))
                        continue;
                    for (int k = 0; k < 3; ++k)
                        l[k] = v[k] / distance;
                    attenuation = Falloff(light.record.falloffTable != nullptr ? light.record.falloffTable : defaultFalloff, distance / light.record.range);
                    if (light.record.type == kInputLightSpot)
                    {
                        // Both vectors point towards the light, so the cosine is 1 on the spot's
                        // axis and falls off to the sides.
                        const float cosine = l[0] * light.toLight[0] + l[1] * light.toLight[1] + l[2] * light.toLight[2];
                        const float outer = std::cos(light.record.outerAngle * 0.5f);
                        const float inner = std::cos(std::fmax(light.record.innerAngle, 0.0f) * 0.5f);
                        // The angles are full cone angles in radians, hence the halves above.
                        // Outer 90 and inner 60 degrees give cosines 0.707 and 0.866, and a
                        // cluster at cosine 0.787 gets about half the light. If the inner cone is
                        // not narrower than the outer, the edge is hard, which also avoids
                        // dividing by zero.
                        attenuation *= inner > outer ? std::clamp((cosine - outer) / (inner - outer), 0.0f, 1.0f) : float(cosine >= outer);
                    }
                    if (attenuation <= 0.0f)
                        continue;
                    // The way to a nearby light differs from cluster to cluster, so the sample
                    // direction is looked up anew.
                    direction = NearestSampleDirection(l, kSampleDirectionCount);
                }
                const float cosine = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
                // Clusters turned away from the light get nothing. Occlusion is asked for the
                // nearest sample direction, not the exact one, and by the cluster's number within
                // its own system, hence i - first.
                if (cosine <= 0.0f || !clusters.IsOpen(i - first, direction))
                    continue;
                for (int c = 0; c < 3; ++c)
                    direct[c] += light.record.colour[c] * attenuation * cosine;
            }
            for (int c = 0; c < 3; ++c)
            {
                // Each colour is bounded already, but the sum over many lights may pass the limit
                // again.
                m_Direct[i * 3 + c] = ClampValue(direct[c]);
                m_Environment[i * 3 + c] = environment[c] * m_Sky[i];
                m_Albedo[i * 3 + c] = albedo[c];
                m_Emission[i * 3 + c] = emission[c];
            }
        }
    }
    // The old change must not enter the ratio Iterate forms from two successive changes. The
    // radiosity itself is kept, so the solve goes on from the previous lighting's result.
    m_Converged = false;
    m_LastChange = 0.0f;
}

// Gathers one bounce for the clusters in the range and returns the largest change of a channel. It
// reads m_B and writes m_BNext and m_H within its own range, so threads need no lock and the
// result does not depend on how the clusters were divided.
float RadiositySolver::IterateRange(size_t begin, size_t end)
{
    float change = 0.0f;
    const float bounce = m_Settings.bounceScale;
    for (size_t i = begin; i < end; ++i)
    {
        float gathered[3] = {0, 0, 0};
        for (uint32_t l = m_LinkStart[i]; l < m_LinkStart[i + 1]; ++l)
        {
            const float* b = &m_B[size_t(m_LinkSource[l]) * 3];
            const float w = m_LinkWeight[l];
            gathered[0] += w * b[0];
            gathered[1] += w * b[1];
            gathered[2] += w * b[2];
        }
        for (int c = 0; c < 3; ++c)
        {
            const size_t k = i * 3 + size_t(c);
            // Holds the light that arrives indirectly, without direct light, and is what the
            // lightmap shows. Direct light enters in the next line: with albedo 0.5, direct 1, h
            // 0.4 and no emission the cluster sends out 0.7.
            const float h = ClampValue(m_Environment[k] + bounce * gathered[c]);
            const float b = ClampValue(m_Emission[k] + m_Albedo[k] * (m_Direct[k] + h));
            m_H[k] = h;
            change = std::fmax(change, std::fabs(b - m_B[k]));
            m_BNext[k] = b;
        }
    }
    return change;
}

// Runs at most budget passes and returns whether the solve has converged, so the work can be
// spread over several calls. Once converged it returns at once until SetSystems or SetLighting
// clears the flag.
bool RadiositySolver::Iterate(int32_t budget, IThreadGroup* group)
{
    if (m_Converged)
        return true;
    const size_t total = m_Area.size();
    // One slot per thread, so that the threads never write to a shared maximum.
    std::vector<float> changes(size_t(group != nullptr && group->GetNumThreads() > 0 ? group->GetNumThreads() : 1), 0.0f);
    const auto pass = [&]() {
        std::fill(changes.begin(), changes.end(), 0.0f);
        RunOnGroup(group, [&](int32_t thread, int32_t threads) {
            size_t begin, end;
            Range(total, thread, threads, begin, end);
            changes[size_t(thread)] = IterateRange(begin, end);
        });
        // After the swap m_B is the newest radiosity and m_BNext the one before it; the
        // extrapolation below relies on that difference.
        m_B.swap(m_BNext);
        ++m_IterationsRun;
        return *std::max_element(changes.begin(), changes.end());
    };
    for (int32_t k = 0; k < budget; ++k)
    {
        const float change = pass();
        const float brightest = m_B.empty() ? 0.0f : *std::max_element(m_B.begin(), m_B.end());
        const float previous = m_LastChange;
        m_LastChange = change;
        // The threshold is relative to the brightest value, so dim and bright scenes stop at the
        // same relative accuracy. A black scene has change 0 against threshold 0 and converges in
        // its first pass.
        if (change > brightest * kConvergenceShare)
            continue;
        m_Converged = true;
        // The bounces still to come shrink by about the ratio of the last two changes: their sum is added at once
        // (and gathered once more), so stopping at the threshold does not lose the light they carry.
        const float ratio = previous > 0.0f ? std::clamp(change / previous, 0.0f, 0.9f) : 0.0f;
        // The ratio is 0 when there is no earlier change to compare with or nothing changed, and
        // then nothing is added.
        if (ratio > 0.0f)
        {
            // Sum of the series ratio + ratio² + ...: at ratio 0.5 it is 1, so a last change of
            // 0.01 adds 0.01 more. The cap of 0.9 on the ratio limits it to 9 times the last
            // change.
            const float tail = ratio / (1.0f - ratio);
            for (size_t i = 0; i < m_B.size(); ++i)
                m_B[i] = ClampValue(m_B[i] + (m_B[i] - m_BNext[i]) * tail);
            // Refreshes m_H from the corrected radiosity, since the lightmap is written from m_H
            // and not from m_B.
            pass();
        }
        break;
    }
    return m_Converged;
}

// Spreads one system's cluster results over the texels of its textures, using the transport's
// gather weights. It reads the solver's shared arrays and writes to its own system, so different
// systems can be written at the same time.
void RadiositySolver::WriteSystem(size_t index)
{
    BaseSystem& system = *m_Systems[index];
    SolutionSpace* space = system.GetCurrentSolutionSpace();
    if (space == nullptr)
        return;
    const SystemTransport* transport = space->transport.get();
    const size_t first = size_t(m_First[index]);
    const size_t clusterCount = system.GetClusters().clusters.size();
    // The gather lists are indexed by texel and cluster, so they are used when both sizes match.
    // Otherwise the texels are written without light, not left with their old contents.
    const bool gathers = transport != nullptr && transport->width == space->width && transport->height == space->height &&
                         transport->linkStart.size() == clusterCount + 1;
    const bool rgb9e5 = space->format == kSolutionRGB9E5;
    const float scale = m_Settings.indirectOutputScale;
    // The dominant incoming direction of each cluster: its sources' brightness along the way to them, and the
    // environment's along the normal.
    std::vector<float> directions;
    if (m_Settings.directional && gathers)
    {
        // Four floats per cluster: a unit direction and its strength.
        directions.assign(clusterCount * 4, 0.0f);
        for (size_t i = 0; i < clusterCount; ++i)
        {
            const size_t g = first + i;
            // Begins with the environment's brightness as a vector along the normal; sum collects
            // the lengths of all vectors added to v.
            float v[3], sum = Luminance(&m_Environment[g * 3]);
            for (int k = 0; k < 3; ++k)
                v[k] = m_Normal[g * 3 + k] * sum;
            for (uint32_t l = m_LinkStart[g]; l < m_LinkStart[g + 1]; ++l)
            {
                const size_t j = m_LinkSource[l];
                float d[3];
                for (int k = 0; k < 3; ++k)
                    d[k] = m_Position[j * 3 + k] - m_Position[g * 3 + k];
                const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                const float weight = m_LinkWeight[l] * Luminance(&m_B[j * 3]);
                if (!(length > 0.0f) || weight <= 0.0f)
                    continue;
                for (int k = 0; k < 3; ++k)
                    v[k] += d[k] / length * weight;
                sum += weight;
            }
            const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            for (int k = 0; k < 3; ++k)
                directions[i * 4 + size_t(k)] = length > 0.0f ? v[k] / length : m_Normal[g * 3 + k];
            // Ratio of the summed vector's length to the sum of the lengths: 1 when all light
            // comes from one direction, 0 when it cancels out, and about 0.71 for two equal
            // sources at right angles.
            directions[i * 4 + 3] = sum > 0.0f ? std::fmin(1.0f, length / sum) : 0.0f;
        }
    }
    float mean[3] = {0, 0, 0};
    // A plain average over the clusters, whatever their areas, with the output scale included.
    // Without clusters the loop does not run, so there is no division by zero.
    for (size_t i = 0; i < clusterCount; ++i)
        for (int c = 0; c < 3; ++c)
            mean[c] += m_H[(first + i) * 3 + size_t(c)] * scale / float(clusterCount);
    system.SetLastIrradiance(mean);
    for (int t = 0; t < 2; ++t)
    {
        // Texture 0 takes the irradiance, texture 1 the direction, written when the settings ask
        // for it.
        if (t == 1 && !m_Settings.directional)
            break;
        IGpuTextureUpdater* updater = space->textures[t] != nullptr ? space->textures[t]->GetTextureUpdater() : nullptr;
        // Skips just this texture; the other one can still be written.
        if (updater == nullptr || updater->GetTextureData() == nullptr || space->width <= 0 || space->height <= 0)
            continue;
        updater->BeginTextureUpdate();
        uint8_t* row = static_cast<uint8_t*>(updater->GetTextureData());
        // Rows advance by the texture's own pitch, which may be larger than width times 4.
        for (int32_t y = 0; y < space->height; ++y, row += updater->GetRowPitch())
            for (int32_t x = 0; x < space->width; ++x)
            {
                const size_t texel = size_t(y) * size_t(space->width) + size_t(x);
                float value[4] = {0, 0, 0, 0};
                if (gathers)
                    for (uint32_t e = transport->gatherStart[texel]; e < transport->gatherStart[texel + 1]; ++e)
                    {
                        const GatherEntry& entry = transport->gather[e];
                        // Entries name clusters within the system: m_H is global and needs the
                        // offset first, while directions was built for this system alone.
                        const float* source = t == 0 ? &m_H[(first + entry.cluster) * 3] : &directions[size_t(entry.cluster) * 4];
                        for (int k = 0; k < (t == 0 ? 3 : 4); ++k)
                            value[k] += entry.weight * source[k];
                    }
                uint8_t* out = row + x * 4;
                if (t == 0)
                {
                    // Scaled before clamping, so the encoder receives values within the limit
                    // whatever the scale is.
                    for (int k = 0; k < 3; ++k)
                        value[k] = ClampValue(value[k] * scale);
                    EncodeTexel(rgb9e5, value, out);
                    continue;
                }
                // Directionality: the direction as 0..255 per axis, its strength in alpha (a texel without light
                // keeps the neutral value).
                const float length = std::sqrt(value[0] * value[0] + value[1] * value[1] + value[2] * value[2]);
                // Maps -1..1 to 0..255: the direction (0, 0, 1) is stored as 128, 128, 255. The
                // blend of several clusters is shorter than a unit vector, so it is normalised
                // first.
                for (int k = 0; k < 3; ++k)
                    out[k] = uint8_t(std::lround(std::clamp(length > 0.0f ? value[k] / length * 0.5f + 0.5f : 0.5f, 0.0f, 1.0f) * 255.0f));
                out[3] = uint8_t(std::lround(std::clamp(length > 0.0f ? value[3] : 1.0f, 0.0f, 1.0f) * 255.0f));
            }
        updater->EndTextureUpdate();
    }
    // Set after the texels are written: with release order, a thread that reads the flag with
    // acquire also sees them. It has to precede CommitSolution.
    space->hasResultToCommit.store(true, std::memory_order_release);
    system.NoteInputLightingSolved();
    system.CommitSolution();
}

void RadiositySolver::WriteProbeSet(size_t index)
{
    const ProbeSetView& view = m_ProbeSets[index];
    BaseProbeSet& probeSet = *view.probeSet;
    float environment[3] = {0, 0, 0};
    if (m_Settings.environmentOf)
        m_Settings.environmentOf(probeSet.GetEnvironmentId(), environment);
    for (float& v : environment)
        v = ClampValue(v);
    const ProbeVisibility& visibility = probeSet.GetVisibility();
    // A set without its own direction count falls back to the default, so the division below never
    // meets zero.
    const int32_t directions = visibility.directionCount > 0 ? visibility.directionCount : kSampleDirectionCount;
    // Each direction stands for an equal part of the full sphere.
    const float solidAngle = 4.0f * kPi / float(directions);
    {
        // Held until the convergence flag is set as well, so whoever takes this lock finds
        // complete probes and the flag that belongs to them.
        std::lock_guard<std::mutex> lock(probeSet.GetStagingLock());
        float* out = probeSet.GetStaging();
        for (int32_t p = 0; p < probeSet.GetProbeCount(); ++p, out += 27)
        {
            // AddRadianceToProbe accumulates, so the previous solve's values must be cleared.
            std::memset(out, 0, 27 * sizeof(float));
            for (int32_t d = 0; d < directions; ++d)
            {
                const size_t sample = size_t(p) * size_t(directions) + size_t(d);
                // Samples lie probe after probe, with all directions of one together. A probe or
                // sample beyond the visibility data counts as -1 and sees the environment.
                const int32_t cluster = p < visibility.probeCount && sample < view.sampleCluster.size() ? view.sampleCluster[sample] : -1;
                const float black[3] = {0, 0, 0};
                const float* radiance = cluster >= 0 ? &m_B[size_t(cluster) * 3] : cluster == -1 ? environment : black;
                float direction[3];
                // The index and count must be those the visibility samples were made with, or
                // light would be added from the wrong side.
                GetSampleDirection(d, directions, direction);
                AddRadianceToProbe(direction, radiance, solidAngle, out);
            }
            for (int k = 0; k < 27; ++k)
                out[k] *= m_Settings.indirectOutputScale;
        }
        probeSet.SetStagedConverged(m_Converged);
    }
    probeSet.NoteOutputWritten();
}

void RadiositySolver::WriteOutputs(IThreadGroup* group)
{
    // Threads take every n-th item: 5 systems on 2 threads are split into 0, 2, 4 and 1, 3. No
    // item is written by two threads, and neighbouring large systems are spread out.
    RunOnGroup(group, [this](int32_t thread, int32_t threads) {
        for (size_t i = size_t(thread); i < m_Systems.size(); i += size_t(threads))
            WriteSystem(i);
        for (size_t i = size_t(thread); i < m_ProbeSets.size(); i += size_t(threads))
            WriteProbeSet(i);
    });
}
} // namespace Enlighten
