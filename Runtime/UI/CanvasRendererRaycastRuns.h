// The graphic raycaster's runs of renderers, answered from kept boxes. A raycaster hands the engine the same renderers
// frame after frame; each run's answer parts that depend only on the renderers, their elements and rectangles (depth,
// cull, the element's scale and place in its canvas, the rectangle) are kept per thread with the counts they were made
// at: the canvases' element changes (CanvasElementChanges.h) and the transforms' quiet writes (TransformQuietWrites.h).
// While both counts stand and the run holds the same objects, a renderer costs a box test in its canvas's space and a
// look at its change bits (a change not yet applied sends it the one-renderer way); anything else answers as
// RaycastRendererRectangle does.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"

class Object;

namespace UI
{
// The longest run kept; a longer one is answered renderer by renderer.
constexpr int32_t kKeptRendererRun = 64;
// The depth answered for an entry that is no live canvas renderer: the caller's own lookup decides.
constexpr int32_t kRendererRunAskTheCaller = -2;

// The renderers of `objects` (null, or any object: only canvas renderers are tested) the world ray meets: pairs of an
// index and the renderer's depth written to `answers` (room for `count` pairs) in list order, each entry that is no
// canvas renderer with the depth kRendererRunAskTheCaller; the number of pairs.
int32_t RaycastRendererRun(Object* const* objects, int32_t count, const Vector3f& origin, const Vector3f& direction, int32_t* answers);

// How the last run's entries were answered (tests): kept boxes, renderer by renderer, or the run made afresh.
struct RendererRunReport
{
    int32_t fromBoxes = 0;
    int32_t oneByOne = 0;
    bool madeAfresh = false;
};
const RendererRunReport& LastRendererRunReport();
}  // namespace UI
