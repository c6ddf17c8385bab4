// The graphic raycaster's runs of renderers, answered from kept boxes. A raycaster hands the engine the same renderers
// frame after frame; each run's answer parts that depend only on the renderers, their elements and rectangles (depth,
// cull, the element's scale and place in its canvas, the rectangle) are kept per thread with the counts they were made
// at: the canvases' element changes (CanvasElementChanges.h) and the transforms' quiet writes (TransformQuietWrites.h).
// While both counts stand and the run holds the same objects, a renderer costs a box test in its canvas's space and a
// look at its change bits (a change not yet applied sends it the one-renderer way), and not even that while the count
// of renderer changes (CanvasRendererChanges.h) stands since every renderer of the run was last seen settled; anything
// else answers as RaycastRendererRectangle does.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/UI/CanvasRendererRaycast.h"

class Object;

namespace UI
{
// The longest run kept; a longer one is answered renderer by renderer.
constexpr int32_t kKeptRendererRun = 64;
// The depth answered for an entry that is no live canvas renderer: the caller's own lookup decides.
constexpr int32_t kRendererRunAskTheCaller = -2;

// The world ray in one canvas's space with what the kept boxes' sieve needs of it. A ray along the canvas's z axis (an
// overlay's, or a camera's through the middle) meets every element's plane at the same x and y.
struct SieveRay
{
    CanvasSpaceRay ray;
    bool usable = false;
    bool straight = false;
    float inverseZ = 0.0f;
    float originRoom = 0.0f;
    float slopeRoom = 0.0f;
};

// What the runs of one caller's list share when asked one after the other with one world ray and nothing changed by
// the caller between them (a fresh one per list and ray): the ray taken into the last canvas met, trusted while the
// counts of element changes and quiet writes stand (the engine's own tests may bring a rectangle up to date between
// two runs), and the place of the kept run found last, where the next run is looked for first.
// `listStamp`, when not 0, names the caller's list of keys: one stamp is never given with other keys at the same places
// of the list, so a kept run made for the keys from `listStart` of the list with that stamp is found by the stamp and
// the place alone (no comparison of the keys). The caller sets `listStart` before each run.
struct RendererRunCall
{
    SieveRay sieve;
    uint64_t elementChanges = 0;
    uint64_t quietWrites = 0;
    int32_t nextKept = 0;
    int64_t listStamp = 0;
    int32_t listStart = 0;
};

// The renderers of `objects` (null, or any object: only canvas renderers are tested) the world ray meets: pairs of an
// index and the renderer's depth written to `answers` (room for `count` pairs) in list order, each entry that is no
// canvas renderer with the depth kRendererRunAskTheCaller; the number of pairs.
// `keys`, when given, are the caller's handles of the objects (their wrappers), kept with the run for
// RaycastKeptRendererRun. `call`, when given, is shared with the list's other runs.
int32_t RaycastRendererRun(Object* const* objects, int32_t count, const Vector3f& origin, const Vector3f& direction, int32_t* answers,
                           const void* const* keys = nullptr, RendererRunCall* call = nullptr);

// The answer of a kept run for the same keys without the objects, or -1 where none may answer so. Only a run whose
// entries are all kept boxes of one canvas answers by keys: each of its renderers has an element, so destroying one
// detaches it and moves the element count before its address (or its wrapper's) could be used again. With the call's
// list stamp the run is found by the stamp and the run's place in the list; without one by comparing every key.
int32_t RaycastKeptRendererRun(const void* const* keys, int32_t count, const Vector3f& origin, const Vector3f& direction, int32_t* answers,
                               RendererRunCall* call = nullptr);

// The runs of the call's stamped list answered from its start by the kept runs this thread last answered for that
// stamp at those places, each checked as RaycastKeptRendererRun checks the one it finds and answered as it would answer
// it, without the search: pairs are appended at `answers + 2 * written` (indices counted from the list's start) and
// `written` grows by them. Answers where it stopped: `count` when every run was answered, else the start of the first
// run left for the caller to ask run by run.
int32_t RaycastKeptRendererList(const void* const* keys, int32_t count, const Vector3f& origin, const Vector3f& direction, int32_t* answers,
                                int32_t& written, RendererRunCall& call);

// How the last run's entries were answered (tests): kept boxes, renderer by renderer, or the run made afresh.
struct RendererRunReport
{
    int32_t fromBoxes = 0;
    int32_t oneByOne = 0;
    // Of the kept boxes, those whose box was compared with the point (the settled straight run compares only those in
    // the point's column and row of its index).
    int32_t boxesCompared = 0;
    bool madeAfresh = false;
    bool byKeys = false; // answered from the keys alone
    bool byStamp = false; // found by the caller's list stamp (no comparison of the keys)
    bool renderersSettled = false; // the kept run's renderers answered without a look at them (CanvasRendererChanges.h)
};
const RendererRunReport& LastRendererRunReport();
}  // namespace UI
