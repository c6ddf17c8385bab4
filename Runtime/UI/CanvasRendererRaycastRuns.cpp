#include "Runtime/UI/CanvasRendererRaycastRuns.h"

#include "Runtime/BaseClasses/Transform/TransformQuietWrites.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatchTypes.h"
#include "Runtime/UI/CanvasElementChanges.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasRendererChanges.h"
#include "Runtime/UI/CanvasRendererRaycastSteps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace UI
{
namespace
{
using namespace raycast_steps;

enum class EntryKind : uint8_t
{
    kAskTheCaller, // no canvas renderer
    kNone,         // no depth, culled or no rectangle
    kBox,          // an element that turns nothing within its canvas: the kept box
    kOneByOne,     // the renderer's own test every time (a turned element, or one that was not current)
};

// One renderer of a kept run. The box is the rectangle in its canvas's space, widened on every side by room for the
// rounding of the sieve's point against the exact test's (far more than a few units in the last place of the values
// involved, far less than any rectangle worth touching); it is only a first sieve: a point near it is tested with the
// element's own arithmetic (ScaleOnlyRayHitsRect), so the answer is the one-renderer test's to the bit. What the loop
// reads for every entry comes first.
struct KeptEntry
{
    float x0, y0, x1, y1;
    float z; // the element's plane in its canvas's space
    EntryKind kind;
    int32_t depth;
    const Canvas* canvas;
    ElementScale scale;
    RectTransform::Rect rect;
};

// The kept boxes of a run sorted into the columns and rows of a grid over their extent: bit i of a column's (row's)
// mask is set when entry i's box reaches into it. An entry whose box holds a point lies in the point's column and row
// (a cell's index only grows with the coordinate, rounding included), so the entries of both masks are every entry the
// box test could pass, in the run's order; only those are tested. Made from the entries alone, so it stands while they
// do (MakeAndAnswer forgets it).
constexpr int kIndexCells = 16;
static_assert(kKeptRendererRun <= 64, "an entry is a bit of a 64-bit mask");
struct BoxIndex
{
    bool made;
    bool usable; // false when the extent is no finite, non-empty area (the boxes are then tested one by one)
    float x0, y0, x1, y1; // the extent of every box
    float toColumn, toRow; // cells per unit
    uint64_t columns[kIndexCells];
    uint64_t rows[kIndexCells];
};

struct KeptRun
{
    uint64_t elementChanges;
    uint64_t quietWrites;
    // The renderer change count (CanvasRendererChanges.h) at which every renderer of the run was last seen with nothing
    // but a colour waiting and active, when `renderersSettled`: while it stands, their answers need no look at them.
    uint64_t rendererChanges;
    bool renderersSettled;
    int32_t length; // of the run this place is for (-1: none yet)
    int32_t count;  // of the entries that may be used (-1: none)
    // The canvas of every entry when all are kept boxes of one canvas (the common run), else null.
    const Canvas* soleCanvas;
    // The caller's keys of the objects (their wrappers) when it gave them, else the first is null; with the stamp of
    // the caller's list they came from and their place in it (0: none).
    int64_t listStamp;
    int32_t listStart;
    BoxIndex index;
    const void* keys[kKeptRendererRun];
    Object* objects[kKeptRendererRun];
    KeptEntry entries[kKeptRendererRun];
};

constexpr size_t kKeptRuns = 16;
constexpr float kSieveRoom = 1e-4f;

// Whether the run may answer for these keys by them alone (the keys themselves still to be matched): every entry a kept
// box of one canvas, made at the counts that stand.
bool MayAnswerByKeys(const KeptRun& run, const void* const* keys, int32_t count)
{
    return run.keys[0] == keys[0] && run.length == count && run.count == count && run.soleCanvas != nullptr &&
           run.elementChanges == g_CanvasElementChanges.Current() && run.quietWrites == g_TransformQuietWrites.Current();
}

// A raycaster asks its runs in the same order every frame, a few per canvas: the runs are found by their first object
// and length among a few kept ones, and a new run takes the place of the one made longest ago.
struct KeptRuns
{
    dynamic_array<KeptRun> runs{kMemRenderer};
    size_t nextToReplace = 0;

    KeptRun& For(Object* const* objects, int32_t count)
    {
        if (runs.empty())
        {
            runs.resize_uninitialized(kKeptRuns, true);
            for (KeptRun& run : runs)
            {
                run.length = -1;
                run.count = -1;
                run.renderersSettled = false;
                run.listStamp = 0;
                run.index.made = false;
            }
        }
        for (KeptRun& run : runs)
            if (run.objects[0] == objects[0] && run.length == count)
                return run;
        KeptRun& replaced = runs[nextToReplace];
        nextToReplace = (nextToReplace + 1) % kKeptRuns;
        replaced.length = count;
        replaced.objects[0] = objects[0];
        replaced.keys[0] = nullptr;
        replaced.listStamp = 0;
        replaced.count = -1;
        replaced.renderersSettled = false;
        replaced.index.made = false;
        return replaced;
    }

    // The run kept for these keys that may answer from them alone, or null: found by the call's list stamp and place
    // when it has one (the stamp stands for the keys), else by comparing every key.
    // A list's runs are kept one after the other, so the search starts where the caller's last run was found.
    KeptRun* ByKeys(const void* const* keys, int32_t count, RendererRunCall& call)
    {
        const size_t n = runs.size();
        size_t i = size_t(call.nextKept) < n ? size_t(call.nextKept) : 0;
        for (size_t k = 0; k < n; ++k, i = i + 1 == n ? 0 : i + 1)
        {
            KeptRun& run = runs[i];
            if (!MayAnswerByKeys(run, keys, count))
                continue;
            const bool same = call.listStamp != 0 ? run.listStamp == call.listStamp && run.listStart == call.listStart
                                                  : std::memcmp(run.keys, keys, sizeof(void*) * size_t(count)) == 0;
            if (same)
            {
                call.nextKept = int32_t(i + 1 == n ? 0 : i + 1);
                return &run;
            }
        }
        return nullptr;
    }
};
thread_local KeptRuns t_Kept;
thread_local RendererRunReport t_Report;

// The kept runs this thread last answered for one stamped list, by their place in it (an index into t_Kept's runs, -1
// for none): the next call for the same stamp goes to them directly, each still checked as ByKeys checks it.
constexpr int32_t kListedRuns = 8;
struct KeptList
{
    int64_t stamp = 0;
    int32_t runs[kListedRuns];
};
thread_local KeptList t_List;

// The run answered for the call's list at its place, noted for the next call with the same stamp.
void NoteListedRun(const RendererRunCall& call, const KeptRun* run)
{
    if (call.listStamp == 0 || run == nullptr || call.listStart % kKeptRendererRun != 0 || call.listStart / kKeptRendererRun >= kListedRuns)
        return;
    if (t_List.stamp != call.listStamp)
    {
        t_List.stamp = call.listStamp;
        std::fill(std::begin(t_List.runs), std::end(t_List.runs), -1);
    }
    t_List.runs[call.listStart / kKeptRendererRun] = int32_t(run - t_Kept.runs.data());
}

CanvasRenderer* AsRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(CanvasRenderer::GetTypeRecordStatic()) ? static_cast<CanvasRenderer*>(object) : nullptr;
}

// The entry for the renderer, made from the one-renderer test's answer and how it was found; `hit` is that answer.
KeptEntry MakeEntry(Object* object, const Vector3f& origin, const Vector3f& direction, CanvasSpaceRay& ray, bool& hit)
{
    KeptEntry entry{};
    hit = false;
    CanvasRenderer* renderer = AsRenderer(object);
    if (renderer == nullptr)
    {
        entry.kind = EntryKind::kAskTheCaller;
        entry.depth = kRendererRunAskTheCaller;
        hit = true;
        return entry;
    }
    RendererRayPath path = RendererRayPath::kNone;
    hit = RaycastRendererRectangle(*renderer, origin, direction, ray, entry.depth, &path);
    entry.kind = path == RendererRayPath::kNone ? EntryKind::kNone : EntryKind::kOneByOne;
    if (path != RendererRayPath::kRecord)
        return entry;
    const CanvasRendererSlot& slot = renderer->GetSlot(false);
    const Matrix4x4f& m = slot.canvas->GetElements()[size_t(slot.elementIndex)].localToCanvas;
    RectTransform* rect = RectOfRenderer(*renderer);
    if (!IsScaleOnly(m) || rect == nullptr)
        return entry;
    // Already brought up to date by the test above: this read refreshes nothing.
    const RectTransform::Rect r = rect->ComputedRect();
    const float* e = m.m_Data;
    entry.scale = ElementScale{Vector3f(e[0], e[5], e[10]), Vector3f(e[12], e[13], e[14])};
    entry.rect = r;
    entry.canvas = slot.canvas;
    const float xa = e[12] + e[0] * r.x, xb = e[12] + e[0] * (r.x + r.width);
    const float ya = e[13] + e[5] * r.y, yb = e[13] + e[5] * (r.y + r.height);
    const float size = std::max({std::fabs(xa), std::fabs(xb), std::fabs(ya), std::fabs(yb), std::fabs(e[12]), std::fabs(e[13])});
    const float room = kSieveRoom * (1.0f + size);
    entry.x0 = std::min(xa, xb) - room;
    entry.x1 = std::max(xa, xb) + room;
    entry.y0 = std::min(ya, yb) - room;
    entry.y1 = std::max(ya, yb) + room;
    entry.z = e[14];
    if (std::isfinite(entry.x0) && std::isfinite(entry.x1) && std::isfinite(entry.y0) && std::isfinite(entry.y1) && std::isfinite(entry.z))
        entry.kind = EntryKind::kBox;
    return entry;
}

void Prepare(SieveRay& sieve, const Canvas& canvas, const Vector3f& origin, const Vector3f& direction)
{
    TakeRayIntoCanvas(canvas, origin, direction, sieve.ray);
    // An element list waiting for its rebuild may re-number its elements: its renderers go the one-renderer way.
    sieve.usable = (canvas.GetDirtyFlags() & kCanvasOrderDirty) == 0;
    const CanvasSpaceRay& r = sieve.ray;
    sieve.inverseZ = 1.0f / r.direction.z;
    sieve.straight = r.direction.x == 0.0f && r.direction.y == 0.0f && std::isfinite(sieve.inverseZ);
    sieve.originRoom = kSieveRoom * (std::fabs(r.origin.x) + std::fabs(r.origin.y));
    sieve.slopeRoom = kSieveRoom * (std::fabs(r.direction.x) + std::fabs(r.direction.y));
}

// The call's sieve, forgotten when an element changed or a transform was written quietly since it was made (the
// canvas's place may be one of them).
SieveRay& SieveOf(RendererRunCall& call)
{
    const uint64_t elementChanges = g_CanvasElementChanges.Current(), quietWrites = g_TransformQuietWrites.Current();
    if (call.elementChanges != elementChanges || call.quietWrites != quietWrites)
    {
        call.sieve.ray.canvas = nullptr;
        call.elementChanges = elementChanges;
        call.quietWrites = quietWrites;
    }
    return call.sieve;
}

// The kept box's answer: false when the point is clearly outside, else the element's exact test. The comparisons are
// all "clearly outside" ones, so a point or room that is no number falls through to the exact test.
bool BoxAnswer(const KeptEntry& entry, const SieveRay& sieve)
{
    const CanvasSpaceRay& r = sieve.ray;
    float x = r.origin.x, y = r.origin.y, room = sieve.originRoom;
    if (!sieve.straight)
    {
        const float t = (entry.z - r.origin.z) * sieve.inverseZ;
        x += r.direction.x * t;
        y += r.direction.y * t;
        room += std::fabs(t) * sieve.slopeRoom;
    }
    if (x + room < entry.x0 || x - room > entry.x1 || y + room < entry.y0 || y - room > entry.y1)
        return false;
    return ScaleOnlyRayHitsRect(entry.scale, r, entry.rect);
}

int32_t Write(int32_t* answers, int32_t written, int32_t index, int32_t depth)
{
    answers[2 * written] = index;
    answers[2 * written + 1] = depth;
    return written + 1;
}

// The one-renderer answer of one entry.
int32_t AnswerOneByOne(Object* object, int32_t index, const Vector3f& origin, const Vector3f& direction, CanvasSpaceRay& ray, int32_t* answers,
                       int32_t written)
{
    CanvasRenderer* renderer = AsRenderer(object);
    if (renderer == nullptr)
        return Write(answers, written, index, kRendererRunAskTheCaller);
    int32_t depth = -1;
    return RaycastRendererRectangle(*renderer, origin, direction, ray, depth) ? Write(answers, written, index, depth) : written;
}

// Whether the run's renderers may answer without a look at them: each was seen with nothing but a colour waiting and
// active, and no renderer changed since in a way a raycast reads (a colour waiting moves nothing the box holds).
bool RenderersSettled(const KeptRun& run)
{
    return run.renderersSettled && run.rendererChanges == g_CanvasRendererChanges.Current();
}

// The renderer of an entry when a change waits on it (a move, a resize through its transform, a cull: not yet in its
// element) or it is inactive (it hears no move at all): the one-renderer test then knows what to trust. Read through
// the object the run was found by, with its type checked, so an entry never takes another object for a renderer.
bool RendererMayHaveMoved(const KeptRun& run, int32_t i)
{
    const CanvasRenderer* renderer = AsRenderer(run.objects[i]);
    return renderer == nullptr || renderer->GetDirtyBits() != 0 || !renderer->GetKeptActiveInHierarchy();
}

// After a pass that looked at every renderer (with the count read before it): settled when none may have moved.
void NoteSettled(KeptRun& run, uint64_t rendererChanges, bool anyMayHaveMoved)
{
    run.renderersSettled = !anyMayHaveMoved;
    run.rendererChanges = rendererChanges;
}

// The cell of a coordinate, from the grid's start and cells per unit; outside the grid, its first or last cell.
int CellOf(float at, float start, float perUnit)
{
    // Both values are finite numbers here (the index's and the point's are checked), so the clamp never meets a NaN.
    return int(std::clamp((at - start) * perUnit, 0.0f, float(kIndexCells - 1)));
}

// The cells from the one of `from` to the one of `to`, as one mask of the entries reaching into any of them.
uint64_t EntriesOver(const uint64_t* cells, float from, float to, float start, float perUnit)
{
    uint64_t entries = 0;
    for (int c = CellOf(from, start, perUnit), last = CellOf(to, start, perUnit); c <= last; ++c)
        entries |= cells[c];
    return entries;
}

void MakeIndex(KeptRun& run)
{
    BoxIndex& index = run.index;
    index.made = true;
    index.usable = false;
    if (run.count <= 0)
        return;
    float x0 = run.entries[0].x0, y0 = run.entries[0].y0, x1 = run.entries[0].x1, y1 = run.entries[0].y1;
    for (int32_t i = 1; i < run.count; ++i)
    {
        x0 = std::min(x0, run.entries[i].x0);
        y0 = std::min(y0, run.entries[i].y0);
        x1 = std::max(x1, run.entries[i].x1);
        y1 = std::max(y1, run.entries[i].y1);
    }
    index.x0 = x0;
    index.y0 = y0;
    index.x1 = x1;
    index.y1 = y1;
    index.toColumn = float(kIndexCells) / (x1 - x0);
    index.toRow = float(kIndexCells) / (y1 - y0);
    if (!std::isfinite(index.toColumn) || !std::isfinite(index.toRow) || !(index.toColumn > 0.0f) || !(index.toRow > 0.0f))
        return;
    std::fill(std::begin(index.columns), std::end(index.columns), 0);
    std::fill(std::begin(index.rows), std::end(index.rows), 0);
    for (int32_t i = 0; i < run.count; ++i)
    {
        const KeptEntry& entry = run.entries[i];
        const uint64_t bit = uint64_t(1) << i;
        for (int c = CellOf(entry.x0, x0, index.toColumn), last = CellOf(entry.x1, x0, index.toColumn); c <= last; ++c)
            index.columns[c] |= bit;
        for (int r = CellOf(entry.y0, y0, index.toRow), last = CellOf(entry.y1, y0, index.toRow); r <= last; ++r)
            index.rows[r] |= bit;
    }
    index.usable = true;
}

// Every entry a kept box of one canvas, the ray along the canvas's z axis: one point against every box.
int32_t AnswerStraightBoxes(KeptRun& run, const SieveRay& sieve, const Vector3f& origin, const Vector3f& direction, int32_t* answers,
                            RendererRunReport& report)
{
    const float right = sieve.ray.origin.x + sieve.originRoom, left = sieve.ray.origin.x - sieve.originRoom;
    const float above = sieve.ray.origin.y + sieve.originRoom, below = sieve.ray.origin.y - sieve.originRoom;
    int32_t written = 0;
    if (RenderersSettled(run))
    {
        if (!run.index.made)
            MakeIndex(run);
        const BoxIndex& index = run.index;
        // None for a point clearly outside every box (a comparison no number fails, as the loop's), else the boxes in
        // the point's column and row; every box for a point that is no finite number or an index that could not be made.
        uint64_t candidates = 0;
        if (index.usable && (right < index.x0 || left > index.x1 || above < index.y0 || below > index.y1))
            candidates = 0;
        else if (index.usable && std::isfinite(left) && std::isfinite(right) && std::isfinite(below) && std::isfinite(above))
            candidates = EntriesOver(index.columns, left, right, index.x0, index.toColumn) & EntriesOver(index.rows, below, above, index.y0, index.toRow);
        else
            candidates = run.count >= 64 ? ~uint64_t(0) : (uint64_t(1) << run.count) - 1;
        for (; candidates != 0; candidates &= candidates - 1)
        {
            const int32_t i = std::countr_zero(candidates);
            const KeptEntry& entry = run.entries[i];
            ++report.boxesCompared;
            if (right < entry.x0 || left > entry.x1 || above < entry.y0 || below > entry.y1)
                continue;
            if (ScaleOnlyRayHitsRect(entry.scale, sieve.ray, entry.rect))
                written = Write(answers, written, i, entry.depth);
        }
        report.fromBoxes = run.count;
        report.renderersSettled = true;
        return written;
    }
    const uint64_t rendererChanges = g_CanvasRendererChanges.Current();
    CanvasSpaceRay oneByOneRay;
    for (int32_t i = 0; i < run.count; ++i)
    {
        const KeptEntry& entry = run.entries[i];
        if (RendererMayHaveMoved(run, i))
        {
            ++report.oneByOne;
            written = AnswerOneByOne(run.objects[i], i, origin, direction, oneByOneRay, answers, written);
            continue;
        }
        if (right < entry.x0 || left > entry.x1 || above < entry.y0 || below > entry.y1)
            continue;
        if (ScaleOnlyRayHitsRect(entry.scale, sieve.ray, entry.rect))
            written = Write(answers, written, i, entry.depth);
    }
    report.fromBoxes = run.count - report.oneByOne;
    NoteSettled(run, rendererChanges, report.oneByOne != 0);
    return written;
}

// Whether a kept run that AnswerKept would answer from its settled straight boxes clearly holds no box at the call's
// point (outside the extent of every box, as AnswerStraightBoxes finds first): its answer is then none without the rest
// of the steps. False whenever any of those conditions is not known to hold.
bool ClearlyMissesSettledRun(const KeptRun& run, RendererRunCall& call)
{
    const SieveRay& sieve = SieveOf(call);
    if (run.soleCanvas == nullptr || sieve.ray.canvas != run.soleCanvas || !sieve.usable || !sieve.straight || !run.index.made || !run.index.usable ||
        !RenderersSettled(run))
        return false;
    const BoxIndex& index = run.index;
    const float x = sieve.ray.origin.x, y = sieve.ray.origin.y, room = sieve.originRoom;
    return x + room < index.x0 || x - room > index.x1 || y + room < index.y0 || y - room > index.y1;
}

int32_t AnswerKept(KeptRun& run, const Vector3f& origin, const Vector3f& direction, int32_t* answers, RendererRunReport& report, RendererRunCall& call)
{
    SieveRay& sieve = SieveOf(call);
    if (run.soleCanvas != nullptr)
    {
        if (sieve.ray.canvas != run.soleCanvas)
            Prepare(sieve, *run.soleCanvas, origin, direction);
        if (sieve.usable && sieve.straight)
            return AnswerStraightBoxes(run, sieve, origin, direction, answers, report);
    }
    const bool settled = RenderersSettled(run);
    const uint64_t rendererChanges = g_CanvasRendererChanges.Current();
    bool anyMayHaveMoved = false;
    CanvasSpaceRay oneByOneRay;
    int32_t written = 0;
    for (int32_t i = 0; i < run.count; ++i)
    {
        const KeptEntry& entry = run.entries[i];
        if (entry.kind == EntryKind::kAskTheCaller)
        {
            written = Write(answers, written, i, kRendererRunAskTheCaller);
            continue;
        }
        // A turned element is tested afresh whatever its renderer's state; so is any other while its renderer may
        // have moved.
        const bool mayHaveMoved = entry.kind != EntryKind::kOneByOne && !settled && RendererMayHaveMoved(run, i);
        anyMayHaveMoved = anyMayHaveMoved || mayHaveMoved;
        if (entry.kind == EntryKind::kOneByOne || mayHaveMoved)
        {
            ++report.oneByOne;
            written = AnswerOneByOne(run.objects[i], i, origin, direction, oneByOneRay, answers, written);
            continue;
        }
        if (entry.kind == EntryKind::kNone)
            continue;
        if (sieve.ray.canvas != entry.canvas)
            Prepare(sieve, *entry.canvas, origin, direction);
        if (!sieve.usable)
        {
            ++report.oneByOne;
            written = AnswerOneByOne(run.objects[i], i, origin, direction, oneByOneRay, answers, written);
            continue;
        }
        ++report.fromBoxes;
        if (BoxAnswer(entry, sieve))
            written = Write(answers, written, i, entry.depth);
    }
    report.renderersSettled = settled;
    if (!settled)
        NoteSettled(run, rendererChanges, anyMayHaveMoved);
    return written;
}

// The caller's keys (and the stamp and place of its list they came from) kept with the run.
void KeepKeys(KeptRun& run, const void* const* keys, int32_t count, const RendererRunCall& call)
{
    run.listStamp = keys != nullptr ? call.listStamp : 0;
    run.listStart = call.listStart;
    if (keys != nullptr)
        std::memcpy(run.keys, keys, sizeof(void*) * size_t(count));
    else
        run.keys[0] = nullptr;
}

int32_t MakeAndAnswer(KeptRun* run, Object* const* objects, const void* const* keys, int32_t count, const Vector3f& origin, const Vector3f& direction,
                      int32_t* answers, RendererRunReport& report, const RendererRunCall& call)
{
    const uint64_t elementChanges = g_CanvasElementChanges.Current();
    const uint64_t quietWrites = g_TransformQuietWrites.Current();
    CanvasSpaceRay ray;
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        bool hit = false;
        const KeptEntry entry = MakeEntry(objects[i], origin, direction, ray, hit);
        if (hit)
            written = Write(answers, written, i, entry.depth);
        if (run != nullptr)
            run->entries[i] = entry;
    }
    report.oneByOne = count;
    report.madeAfresh = true;
    if (run == nullptr)
        return written;
    run->index.made = false;
    // A rectangle brought up to date during the tests (or anything they caused) may have changed what an entry made
    // earlier holds: such a run is made again next time.
    const bool settled = elementChanges == g_CanvasElementChanges.Current() && quietWrites == g_TransformQuietWrites.Current();
    run->count = settled ? count : -1;
    run->soleCanvas = count > 0 && run->entries[0].kind == EntryKind::kBox ? run->entries[0].canvas : nullptr;
    for (int32_t i = 0; i < count && run->soleCanvas != nullptr; ++i)
        if (run->entries[i].kind != EntryKind::kBox || run->entries[i].canvas != run->soleCanvas)
            run->soleCanvas = nullptr;
    run->elementChanges = elementChanges;
    run->quietWrites = quietWrites;
    run->renderersSettled = false;
    std::memcpy(run->objects, objects, sizeof(Object*) * size_t(count));
    KeepKeys(*run, keys, count, call);
    return written;
}
}  // namespace

int32_t RaycastRendererRun(Object* const* objects, int32_t count, const Vector3f& origin, const Vector3f& direction, int32_t* answers,
                           const void* const* keys, RendererRunCall* call)
{
    if (call == nullptr)
    {
        RendererRunCall own;
        return RaycastRendererRun(objects, count, origin, direction, answers, keys, &own);
    }
    RendererRunCall& shared = *call;
    RendererRunReport report;
    int32_t written = 0;
    if (count > 0)
    {
        KeptRun* run = count <= kKeptRendererRun ? &t_Kept.For(objects, count) : nullptr;
        if (run != nullptr && run->count == count && run->elementChanges == g_CanvasElementChanges.Current() &&
            run->quietWrites == g_TransformQuietWrites.Current() && std::memcmp(run->objects, objects, sizeof(Object*) * size_t(count)) == 0)
        {
            written = AnswerKept(*run, origin, direction, answers, report, shared);
            if (keys != nullptr)
                KeepKeys(*run, keys, count, shared);
        }
        else
            written = MakeAndAnswer(run, objects, keys, count, origin, direction, answers, report, shared);
        if (keys != nullptr)
            NoteListedRun(shared, run);
    }
    t_Report = report;
    return written;
}

int32_t RaycastKeptRendererRun(const void* const* keys, int32_t count, const Vector3f& origin, const Vector3f& direction, int32_t* answers,
                               RendererRunCall* call)
{
    if (count <= 0 || count > kKeptRendererRun || keys[0] == nullptr)
        return -1;
    if (call == nullptr)
    {
        RendererRunCall own;
        return RaycastKeptRendererRun(keys, count, origin, direction, answers, &own);
    }
    RendererRunCall& shared = *call;
    KeptRun* run = t_Kept.ByKeys(keys, count, shared);
    if (run == nullptr)
        return -1;
    NoteListedRun(shared, run);
    RendererRunReport report;
    const int32_t written = AnswerKept(*run, origin, direction, answers, report, shared);
    report.byKeys = true;
    report.byStamp = shared.listStamp != 0;
    t_Report = report;
    return written;
}

int32_t RaycastKeptRendererList(const void* const* keys, int32_t count, const Vector3f& origin, const Vector3f& direction, int32_t* answers,
                                int32_t& written, RendererRunCall& call)
{
    if (call.listStamp == 0 || t_List.stamp != call.listStamp)
        return 0;
    int32_t start = 0;
    bool any = false;
    RendererRunReport report;
    for (; start < count; start += kKeptRendererRun)
    {
        const int32_t place = start / kKeptRendererRun;
        const int32_t length = std::min(kKeptRendererRun, count - start);
        if (place >= kListedRuns || t_List.runs[place] < 0 || size_t(t_List.runs[place]) >= t_Kept.runs.size())
            break;
        KeptRun& run = t_Kept.runs[size_t(t_List.runs[place])];
        if (!MayAnswerByKeys(run, keys + start, length) || run.listStamp != call.listStamp || run.listStart != start)
            break;
        call.listStart = start;
        report = RendererRunReport{};
        if (ClearlyMissesSettledRun(run, call))
        {
            report.fromBoxes = run.count;
            report.renderersSettled = true;
            any = true;
            continue;
        }
        const int32_t found = AnswerKept(run, origin, direction, answers + 2 * written, report, call);
        for (int32_t h = written; h < written + found; ++h)
            answers[2 * h] += start;
        written += found;
        any = true;
    }
    if (any)
    {
        report.byKeys = true;
        report.byStamp = true;
        t_Report = report;
    }
    return start;
}

const RendererRunReport& LastRendererRunReport()
{
    return t_Report;
}
}  // namespace UI
