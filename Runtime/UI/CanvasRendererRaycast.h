// A ray against the rectangle of a canvas renderer's object: the graphic raycaster's test of one graphic. The
// canvas keeps, for every renderer whose changes it applied, the matrix from the renderer's space into its root
// canvas's space (its element record); while that record is current the world ray is taken into the root's space
// once per canvas and each renderer costs a plane intersection, with no matrix built per graphic. A renderer whose
// record may be behind (a change not yet applied, an element list to be rebuilt, a pose written without its message
// yet) is tested through its transform chain, as before there was a record.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"

namespace UI
{
class Canvas;
class CanvasRenderer;
class RectTransform;

// The world ray in the space of the last canvas asked for; a raycast keeps one for all its renderers.
struct CanvasSpaceRay
{
    const Canvas* canvas = nullptr;
    Vector3f origin, direction;
};

enum class RendererRayPath : uint8_t
{
    kNone,    // no depth, culled or no rectangle: nothing to test
    kRecord,  // through the canvas's element record
    kChain,   // through the transform chain
};

// True when the renderer has a depth (it is on a canvas's element list), is not culled, its object's transform is a
// rect transform and the ray (world space) meets the rectangle's plane inside the rectangle, edges included.
// `depth` is the renderer's (-1 without one); `path` says how the answer was found.
bool RaycastRendererRectangle(CanvasRenderer& renderer, const Vector3f& origin, const Vector3f& direction, CanvasSpaceRay& canvasRay,
                              int32_t& depth, RendererRayPath* path = nullptr);

// The same test through the rectangle's transform chain only (the graphic raycaster's one-graphic probe).
bool RaycastRectangleThroughChain(RectTransform& rect, const Vector3f& origin, const Vector3f& direction);
}  // namespace UI
