/*
 * Sorts a camera's draw records, expands them into a flat list of passes, and runs that list
 * through a draw batcher. Entries refer to records by index, so sorting must come before the
 * entries are built, and the records must stay put until the draw returns. Sorting and drawing
 * borrow working arrays kept between frames, while the jobs share the global pass state and one
 * set of batcher lists, which works because they run in turn on the calling thread.
 */
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderLoops/ForwardLightingHooks.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Shaders/RuntimeShader.h"

// Grouping by shader and then material puts equal materials side by side, which lets RunForwardJob
// keep a batch open across records. Distance decides only within one material, so a near object
// can draw after a far one that has another material.
bool OpaqueRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    // A material without a shader sorts as shader ID 0.
    const int32_t shaderA = a.material->GetShader() != nullptr ? a.material->GetShader()->GetInstanceID() : 0;
    const int32_t shaderB = b.material->GetShader() != nullptr ? b.material->GetShader()->GetInstanceID() : 0;
    if (shaderA != shaderB)
        return shaderA < shaderB;
    if (a.material != b.material)
        return a.material->GetInstanceID() < b.material->GetInstanceID();
    if (a.distance != b.distance)
        return a.distance < b.distance;
    // The sequence settles full ties, because neither std::partition nor std::sort keeps the
    // incoming order of equal records.
    return a.sequence < b.sequence;
}

// Queue, layer and order outrank distance: a record in queue 3000 at distance 5 draws before one
// in queue 3100 at distance 50. SortTransparentRecords encodes this same order in integer keys, so
// a change here must be made in CompactKey and the wide keys too.
bool TransparentRecordBefore(const VisibleDrawRecord& a, const VisibleDrawRecord& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.sortingLayer != b.sortingLayer)
        return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    return a.sequence < b.sequence;
}

namespace
{
// Flipping the sign bit makes signed order match unsigned order: -1 becomes 0x7FFFFFFF, 0 becomes
// 0x80000000 and 1 becomes 0x80000001.
uint32_t OrderedBits(int32_t value)
{
    return uint32_t(value) ^ 0x80000000u;
}

// Float bits that compare as unsigned integers in the order of the floats (-0 taken as +0).
uint32_t OrderedBits(float value)
{
    // Adding +0 turns -0 into +0; without it the two would get different keys although the
    // comparator finds them equal.
    value += 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // Negative floats grow in magnitude as their bits grow, so all their bits are inverted; the
    // others only gain the top bit. For example, -1.0f (0xBF800000) gives 0x407FFFFF, below the
    // 0xBF800000 that 1.0f gives.
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// TransparentRecordBefore through integer keys, so that the sort compares and moves small integers
// instead of records. When queue, sorting layer and order fit (the usual case), one 64-bit word
// holds the queue, layer and order, the top 22 bits of the distance and the record's index; records
// whose distances differ only below those bits may come out in index order, so each run of keys
// equal above the index is ordered again with the comparator. Otherwise two full words and the index
// are sorted.
const int kCompactIndexBits = 14;

// The limits match the field widths in CompactKey: 4096 queues (2501 to 6596) fill 12 bits, and
// 256 layers and 256 orders fill 8 bits each. A value outside them would spill into a neighbouring
// field and break the order.
bool FitsCompactKey(const VisibleDrawRecord& r)
{
    return r.queue > kLastOpaqueQueue && r.queue <= kLastOpaqueQueue + 4096 && r.sortingLayer >= -128 && r.sortingLayer < 128 &&
           r.sortingOrder >= -128 && r.sortingOrder < 128;
}

uint64_t CompactKey(const VisibleDrawRecord& r, size_t index)
{
    // Inverting the ordered bits gives the larger distance the smaller key, so an ascending sort
    // puts farther records first.
    const uint32_t farther = ~OrderedBits(r.distance);
    // From the top: 12 bits of queue, 8 of layer, 8 of order, 22 of distance and 14 of index.
    // Queue 3000 is stored as 499, and layer 0 as 128. The shift by 10 drops the lowest distance
    // bits, so 100.0 and 100.001 share a distance field.
    return uint64_t(r.queue - kLastOpaqueQueue - 1) << 52 | uint64_t(uint32_t(r.sortingLayer + 128)) << 44 |
           uint64_t(uint32_t(r.sortingOrder + 128)) << 36 | uint64_t(farther >> 10) << kCompactIndexBits | uint64_t(index);
}

struct WideSortKey
{
    uint64_t high;  // queue, sorting layer
    uint64_t low;   // sorting order, farther first
    uint32_t index;
};

// The loop's working arrays, kept from frame to frame so that a steady frame sorts and draws without
// allocating. Each set is lent to one user at a time; a user that finds it out (a camera drawn from inside
// a draw, another thread) works with arrays of its own, made and freed as before.
struct SortScratch
{
    dynamic_array<uint64_t> keys{kMemRenderer};
    dynamic_array<WideSortKey> wideKeys{kMemRenderer};
    dynamic_array<uint64_t> gathered{kMemRenderer};
};
struct DrawScratch
{
    dynamic_array<ForwardDrawEntry> entries{kMemRenderer};
    DrawBatcher::Lists batcher;
};

// The flag is true while a LentScratch or FreeKept holds the arrays; nobody else may touch them
// during that time.
template<class Scratch>
struct KeptScratch
{
    Scratch arrays;
    std::atomic<bool> out{false};
};
KeptScratch<SortScratch> s_KeptSort;
KeptScratch<DrawScratch> s_KeptDraw;

// The kept set while this lives, or one of its own when the kept one is out.
template<class Scratch>
class LentScratch
{
public:
    explicit LentScratch(KeptScratch<Scratch>& kept) : m_Kept(kept)
    {
        bool out = false;
        // The exchange succeeds for one taker only. Its acquire pairs with the release in the
        // destructor, so a borrower on another thread sees the arrays as the previous one left
        // them. Their old contents are still there, so every user sets the size before reading.
        m_Borrowed = m_Kept.out.compare_exchange_strong(out, true, std::memory_order_acquire);
    }
    ~LentScratch()
    {
        // Only the borrower may clear the flag; a user working in its own arrays would otherwise
        // hand out a set that someone else still holds.
        if (m_Borrowed)
            m_Kept.out.store(false, std::memory_order_release);
    }
    // A copy would return the loan a second time, while the arrays might already be lent to
    // another user.
    LentScratch(const LentScratch&) = delete;
    LentScratch& operator=(const LentScratch&) = delete;
    Scratch& Get() { return m_Borrowed ? m_Kept.arrays : m_Own; }

private:
    KeptScratch<Scratch>& m_Kept;
    bool m_Borrowed = false;
    Scratch m_Own;
};

// Takes the loan itself while it replaces the arrays, so no sort or draw can borrow them halfway
// through. If they are out, it returns at once and they stay kept.
template<class Scratch>
void FreeKept(KeptScratch<Scratch>& kept)
{
    bool out = false;
    if (!kept.out.compare_exchange_strong(out, true, std::memory_order_acquire))
        return;
    kept.arrays = Scratch();
    kept.out.store(false, std::memory_order_release);
}

// The records in the order of the indices: gathered into raw scratch memory (records are plain data,
// so nothing is constructed there), then copied back.
template<class IndexOf>
void GatherSorted(VisibleDrawRecord* begin, size_t count, IndexOf indexOf, dynamic_array<uint64_t>& storage)
{
    static_assert(std::is_trivially_copyable<VisibleDrawRecord>::value, "records are copied as bytes");
    // Rounds the byte count up to whole 64-bit words: 132 bytes of records need 17 words.
    storage.resize_uninitialized((count * sizeof(VisibleDrawRecord) + sizeof(uint64_t) - 1) / sizeof(uint64_t));
    VisibleDrawRecord* sorted = reinterpret_cast<VisibleDrawRecord*>(storage.data());
    // Goes through separate storage because writing in place would overwrite records that a later
    // index still has to read.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(sorted + i), begin + indexOf(i), sizeof(VisibleDrawRecord));
    std::memcpy(static_cast<void*>(begin), sorted, count * sizeof(VisibleDrawRecord));
}

void SortTransparentRecords(VisibleDrawRecord* begin, VisibleDrawRecord* end)
{
    const size_t count = size_t(end - begin);
    if (count < 2)
        return;
    LentScratch<SortScratch> scratch(s_KeptSort);
    dynamic_array<uint64_t>& gathered = scratch.Get().gathered;
    // The index field has 14 bits, so the compact keys serve at most 16383 records; larger sets go
    // straight to the wide keys.
    if (count < (size_t(1) << kCompactIndexBits))
    {
        dynamic_array<uint64_t>& keys = scratch.Get().keys;
        keys.resize_uninitialized(count);
        bool compact = true;
        // The first record that does not fit ends the loop, and the keys made so far are dropped
        // in favour of the wide path.
        for (size_t i = 0; i < count && compact; ++i)
        {
            compact = FitsCompactKey(begin[i]);
            keys[i] = CompactKey(begin[i], i);
        }
        if (compact)
        {
            std::sort(keys.begin(), keys.end());
            // Keys equal above the index hold distances closer than the key keeps: the comparator orders
            // each such run (short, and rare for distinct distances).
            constexpr uint64_t indexMask = (uint64_t(1) << kCompactIndexBits) - 1;
            // Reads the records through the index in each key, so they must not move until
            // GatherSorted has run.
            auto before = [begin](uint64_t x, uint64_t y) { return TransparentRecordBefore(begin[x & indexMask], begin[y & indexMask]); };
            // Finds each run by its second key. With equal keys at 3, 4 and 5, i stops at 4,
            // runEnd becomes 6, and positions 3 to 5 are sorted. Setting i to 5 makes the loop go
            // on at 6, whose key is already known to differ from the one before.
            for (size_t i = 1; i < count; ++i)
            {
                if ((keys[i] >> kCompactIndexBits) != (keys[i - 1] >> kCompactIndexBits))
                    continue;
                size_t runEnd = i + 1;
                while (runEnd < count && (keys[runEnd] >> kCompactIndexBits) == (keys[i] >> kCompactIndexBits))
                    ++runEnd;
                std::sort(keys.begin() + (i - 1), keys.begin() + runEnd, before);
                i = runEnd - 1;
            }
            GatherSorted(begin, count, [&](size_t i) { return size_t(keys[i] & indexMask); }, gathered);
            return;
        }
    }
    dynamic_array<WideSortKey>& keys = scratch.Get().wideKeys;
    keys.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const VisibleDrawRecord& r = begin[i];
        // Each value keeps its full 32 bits here, so this path has no range limits and needs no
        // second pass over runs of equal keys.
        keys[i] = WideSortKey{uint64_t(OrderedBits(r.queue)) << 32 | OrderedBits(r.sortingLayer),
                              uint64_t(OrderedBits(r.sortingOrder)) << 32 | ~OrderedBits(r.distance), uint32_t(i)};
    }
    std::sort(keys.begin(), keys.end(), [begin](const WideSortKey& a, const WideSortKey& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        // Ties fall back to the sequence, as in the comparator, so both paths give the same order.
        return begin[a.index].sequence < begin[b.index].sequence;
    });
    GatherSorted(begin, count, [&](size_t i) { return size_t(keys[i].index); }, gathered);
}
}  // namespace

void SortDrawRecords(dynamic_array<VisibleDrawRecord>& records)
{
    // Splitting first lets each band use its own order. The sorts move records within the array
    // without resizing it, so the middle pointer stays valid.
    VisibleDrawRecord* const middle =
        std::partition(records.begin(), records.end(), [](const VisibleDrawRecord& r) { return r.queue <= kLastOpaqueQueue; });
    std::sort(records.begin(), middle, &OpaqueRecordBefore);
    SortTransparentRecords(middle, records.end());
}

void DrawRecordNode(GfxDevice& device, const CullResults& results, const VisibleDrawRecord& record, uint32_t channels)
{
    DrawNodeWithChannels(device, results.nodes, record.nodeIndex, record.subMesh, channels);
}

int DrawForwardRecords(GfxDevice& device, const CullResults& results)
{
    return DrawForwardRecordRange(device, results, 0, results.records.size());
}

// Decides whether a pass gets an entry. AppendForwardDrawEntries calls it both to count and to
// emit, so the two loops agree on which passes take part.
bool ForwardAcceptPass(int passType, bool hasAddLights, const Material& material)
{
    if (passType != kLightModeAlways && passType != kLightModeForwardBase && passType != kLightModeForwardAdd)
        return false;
    if (passType == kLightModeForwardAdd && !hasAddLights)
        return false;
    if (const SharedMaterialData* shared = material.GetSharedData())
    {
        // The type check above leaves only three possible values here, which keeps the index
        // within the pass types this loop handles.
        const int32_t tag = ShaderTagNames::LightModeTagIds()[passType];
        for (int32_t disabled : shared->m_DisabledPasses)
            if (disabled == tag)
                return false;
    }
    return true;
}

namespace
{
// The entries of one record; true when one of them grabs the screen.
bool AppendForwardDrawEntries(const CullResults& results, size_t r, dynamic_array<ForwardDrawEntry>& entries)
{
    Material* material = results.records[r].material;
    // A missing material, runtime form or valid active subshader gives the record no entries, so
    // it is skipped without stopping the others.
    Shader* shader = material != nullptr ? material->ShaderOrErrorShader() : nullptr;
    RuntimeShader* form = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (form == nullptr || form->activeSubShader < 0 || form->activeSubShader >= form->SubShaderCount())
        return false;
    bool grab = false;
    const RuntimeSubShader& subShader = form->GetSubShader(form->activeSubShader);
    const ForwardLightingHooks* lighting = GetForwardLightingHooks();
    // The light index has 8 bits in the entry, so the count is held to 255: with 300 lights,
    // indices 0 to 254 are drawn. Without hooks the count is 0 and additive passes drop out.
    const int addLights = lighting != nullptr ? std::clamp(lighting->additionalLightCount(results, results.records[r].nodeIndex), 0, 255) : 0;
    const bool hasAddLights = addLights > 0;
    // Counting stops at two because the multi-pass flag only needs to know whether there is more
    // than one accepted pass. It counts passes, not lights: a lone additive pass repeated for
    // three lights does not set the flag.
    int accepted = 0;
    for (int32_t p = 0; p < subShader.passCount && size_t(p) < subShader.passes.size() && accepted < 2; ++p)
        accepted += ForwardAcceptPass(subShader.passes[size_t(p)]->state.lightMode, hasAddLights, *material) ? 1 : 0;
    bool first = true;
    for (int32_t p = 0; p < subShader.passCount && size_t(p) < subShader.passes.size(); ++p)
    {
        const ShaderPass& pass = *subShader.passes[size_t(p)];
        if (!ForwardAcceptPass(pass.state.lightMode, hasAddLights, *material))
            continue;
        uint32_t flags = uint32_t(p & 0xFF) | (uint32_t(pass.state.lightMode & 0xFF) << 8);
        flags |= first ? kForwardEntryFirstPass : 0u;
        flags |= accepted >= 2 ? kForwardEntryMultiPass : 0u;
        if (pass.kind == kShaderPassGrab)
        {
            flags |= kForwardEntryGrab;
            grab = true;
        }
        // One additive pass per extra per-pixel light, its index in bits 16-23.
        const int repeats = pass.state.lightMode == kLightModeForwardAdd ? addLights : 1;
        // A base pass 0 and an additive pass 1 with two lights give the flags 0x03000400,
        // 0x02000501 and 0x02010501. The first-pass bit is cleared after one entry, so repeats for
        // further lights never carry it.
        for (int light = 0; light < repeats; ++light)
        {
            entries.push_back(ForwardDrawEntry{int32_t(r), flags | (uint32_t(light) << 16)});
            flags &= ~uint32_t(kForwardEntryFirstPass);
        }
        first = false;
    }
    return grab;
}
}  // namespace

bool BuildForwardDrawEntries(const CullResults& results, size_t begin, size_t end, dynamic_array<ForwardDrawEntry>& entries)
{
    entries.resize_uninitialized(0);
    bool grab = false;
    end = std::min(end, results.records.size());
    // The operator does not short-circuit, so records after a grabbing one still append their
    // entries.
    for (size_t r = begin; r < end; ++r)
        grab |= AppendForwardDrawEntries(results, r, entries);
    return grab;
}

bool BuildForwardDrawEntriesOf(const CullResults& results, const int32_t* records, size_t count, dynamic_array<ForwardDrawEntry>& entries)
{
    entries.resize_uninitialized(0);
    bool grab = false;
    for (size_t i = 0; i < count; ++i)
        if (records[i] >= 0 && size_t(records[i]) < results.records.size())
            grab |= AppendForwardDrawEntries(results, size_t(records[i]), entries);
    return grab;
}

// With 1000 entries and 4 workers a share is 251, which gives 4 jobs. With 300 entries the share
// of 76 is raised to 128, which gives 3. No entries still give one job, which then draws nothing.
int ForwardJobCount(size_t entryCount, bool grab, int workers)
{
    if (grab || entryCount == 0)
        return 1;
    const size_t jobs = size_t(std::max(workers, 1));
    const size_t perJob = std::max(entryCount / jobs + 1, size_t(kForwardEntriesPerJobMinimum));
    return int((entryCount + perJob - 1) / perJob);
}

namespace
{
// What consecutive entries must share to stay in one batch. The default pass of -1 matches no
// entry, so the first entry of a job always applies its pass before anything is added.
struct ForwardDrawKey
{
    const Material* material = nullptr;
    int32_t pass = -1;
    uint32_t state = 0;
};

// The state word of a draw: the odd-negative-scale bit and the LOD-fade bits of its node.
uint32_t DrawStateWord(const RenderNode& node)
{
    // A fade of -0.25 sets bits 16 and 17, and 0.25 sets bit 16 alone. Only the presence and sign
    // of the fade count, so nodes with different amounts of the same sign do not break a batch.
    return ((node.transformType & kTransformOddNegativeScale) != 0 ? 1u << 15 : 0u) | (node.lodFade != 0.0f ? 1u << 16 : 0u) |
           (node.lodFade < 0.0f ? 1u << 17 : 0u);
}

// Reports the first difference found, and a scale change is named ahead of a fade change when both
// happen. The reason goes to the batcher's flush; any value but none makes the caller apply the
// pass again.
int DrawStateChange(const ForwardDrawKey& current, const ForwardDrawKey& previous)
{
    if (current.material != previous.material)
        return kBatchBreakMaterial;
    if (current.pass != previous.pass)
        return kBatchBreakPass;
    if (current.state != previous.state)
        return ((current.state ^ previous.state) & (1u << 15)) != 0 ? kBatchBreakOddNegativeScale : kBatchBreakState;
    return kBatchBreakNone;
}
}  // namespace

ForwardJobStats RunForwardJob(GfxDevice& device, const CullResults& results, const ForwardDrawEntry* entries, size_t count, PassShaderState& passState,
                              GrabPassCache* grabs, DrawBatcher::Lists* keptLists)
{
    DrawBatcher batcher(device, results.nodes, true, keptLists);
    // Each job starts from a reset draw state, so its result does not depend on what the job
    // before it left behind.
    batcher.ResetDrawState();
    ForwardDrawKey previous;
    const ForwardLightingHooks* lighting = GetForwardLightingHooks();
    bool previousLit = false;
    for (size_t e = 0; e < count; ++e)
    {
        const ForwardDrawEntry& entry = entries[e];
        const VisibleDrawRecord& record = results.records[size_t(entry.record)];
        const RenderNode& node = results.nodes.nodes[size_t(record.nodeIndex)];
        const int passType = int(entry.flags >> 8 & 0xFF);
        // Lit passes carry the object's own light values: each draws alone.
        const bool lit = passType == kLightModeForwardAdd || (lighting != nullptr && passType == kLightModeForwardBase);
        const ForwardDrawKey key{record.material, int32_t(entry.flags & 0xFF), DrawStateWord(node)};
        // The entry after a lit one is forced to break as well; with an equal key it would
        // otherwise join that batch and draw with another object's light values.
        const int reason = lit || previousLit ? kBatchBreakForced : DrawStateChange(key, previous);
        batcher.SetNodeLODFade(node.lodFade);
        if (reason != kBatchBreakNone)
        {
            // The pending draws belong to the old pass, so they must go out before the scale state
            // and the new pass are set.
            batcher.Flush(reason);
            previous = key;
            batcher.SetOddNegativeScale((key.state & (1u << 15)) != 0);
            if (lit && lighting != nullptr)
            {
                // The light keywords pick the pass's variant; the global set is left as it was.
                const ShaderKeywordSet saved = passState.m_Keywords;
                // The base pass is told apart from light 0 of an additive pass by the index -1.
                const int32_t addIndex = passType == kLightModeForwardAdd ? int32_t(entry.flags >> 16 & 0xFF) : -1;
                lighting->setupPass(device, passState.m_Keywords, results, record.nodeIndex, addIndex);
                batcher.ApplyPass(*record.material, key.pass, passState, -1, grabs);
                passState.m_Keywords = saved;
            }
            else
                batcher.ApplyPass(*record.material, key.pass, passState, -1, grabs);
        }
        previousLit = lit;
        batcher.Add(record.nodeIndex, record.subMesh);
    }
    // The last batch has no following entry to flush it, so it goes out here, before the counts
    // are read.
    batcher.Flush();
    return ForwardJobStats{batcher.GetPassApplications(), batcher.GetBatchCount(), batcher.GetSingleDraws()};
}

int PrepareForwardGrabPasses(const CullResults& results, GrabPassCache& grabs)
{
    int grabbing = 0;
    const Material* previous = nullptr;
    for (const VisibleDrawRecord& record : results.records)
    {
        // Records without a material are passed over without resetting the previous one: A, none,
        // A asks A once, while A, B, A asks it twice.
        if (record.material == nullptr || record.material == previous)
            continue;
        previous = record.material;
        grabbing += record.material->PrepareGrabPasses(grabs);
    }
    return grabbing;
}

namespace
{
int RunForwardEntries(GfxDevice& device, const CullResults& results, const dynamic_array<ForwardDrawEntry>& entries, bool grab, int workers,
                      GrabPassCache* grabs, DrawBatcher::Lists& lists)
{
    if (workers < 0)
        workers = IsJobSystemInitialized() ? GetJobWorkerThreadCount() : 1;
    // The jobs record one after another on this thread (this device has no parallel recording);
    // each starts from a fresh draw state, as it would on its own device context.
    const int jobs = ForwardJobCount(entries.size(), grab, workers);
    // Splits the entries again by the final job count, rounded up: 300 entries in 3 jobs make 100
    // each, and 301 make 101, 101 and 99.
    const size_t perJob = jobs > 0 ? (entries.size() + size_t(jobs) - 1) / size_t(jobs) : 0;
    int applied = 0;
    for (int j = 0; j < jobs; ++j)
    {
        const size_t first = size_t(j) * perJob;
        // The last job takes what is left, and a start at or past the end gives a count of 0,
        // which also covers an empty list.
        const size_t count = first < entries.size() ? std::min(perJob, entries.size() - first) : 0;
        applied += RunForwardJob(device, results, entries.data() + first, count, *gPassShaderState, grabs, &lists).passApplications;
    }
    return applied;
}
}  // namespace

// The loan lasts until the draws return, since the jobs read the borrowed entries throughout. A
// camera drawn from inside one of these draws finds the set out and uses its own, so it cannot
// overwrite them.
int DrawForwardRecordRange(GfxDevice& device, const CullResults& results, size_t begin, size_t end, int workers, GrabPassCache* grabs)
{
    if (gPassShaderState == nullptr)
        return 0;
    LentScratch<DrawScratch> scratch(s_KeptDraw);
    const bool grab = BuildForwardDrawEntries(results, begin, end, scratch.Get().entries);
    return RunForwardEntries(device, results, scratch.Get().entries, grab, workers, grabs, scratch.Get().batcher);
}

// Differs from the range version only in how the entries are chosen: a record listed twice is
// drawn twice, and the list order is not sorted again.
int DrawForwardRecordList(GfxDevice& device, const CullResults& results, const int32_t* records, size_t count, int workers, GrabPassCache* grabs)
{
    if (gPassShaderState == nullptr)
        return 0;
    LentScratch<DrawScratch> scratch(s_KeptDraw);
    const bool grab = BuildForwardDrawEntriesOf(results, records, count, scratch.Get().entries);
    return RunForwardEntries(device, results, scratch.Get().entries, grab, workers, grabs, scratch.Get().batcher);
}

// The two sets are freed independently: if one is on loan, the other is still released.
void FreeKeptForwardLoopArrays()
{
    FreeKept(s_KeptSort);
    FreeKept(s_KeptDraw);
}
