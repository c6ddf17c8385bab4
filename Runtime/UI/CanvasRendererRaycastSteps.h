// The steps of a renderer's raycast (CanvasRendererRaycast.cpp): the rectangle tests through the element record and
// through the transform chain.
#pragma once
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/UI/CanvasRendererRaycast.h"

namespace UI
{
struct CanvasElement;

namespace raycast_steps
{
// The diagonal and position of an element's matrix that turns nothing within the canvas.
struct ElementScale
{
    Vector3f scale;
    Vector3f position;
};

// The local ray meets the plane z = 0 inside the rectangle (edges included); a ray along the plane meets nothing.
bool LocalRayHitsRect(const Vector3f& o, const Vector3f& d, const RectTransform::Rect& r);
// The renderer's object's transform when it is a rect transform, else null.
RectTransform* RectOfRenderer(const CanvasRenderer& renderer);
// The renderer's element when it holds the renderer's current matrix (no change waiting, no element rebuild due, the
// element its own, no silent pose write in the chain, an affine matrix); else null.
const CanvasElement* CurrentElement(CanvasRenderer& renderer, const RectTransform& rect);
// The world ray in the space of the canvas's root.
void TakeRayIntoCanvas(const Canvas& canvas, const Vector3f& origin, const Vector3f& direction, CanvasSpaceRay& ray);
// The matrix turns nothing within the canvas: its inverse is a scale per axis.
bool IsScaleOnly(const Matrix4x4f& m);
// The canvas-space ray against the rectangle of an element that turns nothing; a flattened element meets nothing.
bool ScaleOnlyRayHitsRect(const ElementScale& s, const CanvasSpaceRay& ray, const RectTransform::Rect& r);
// The same for any affine element matrix.
bool ElementRayHitsRect(const Matrix4x4f& m, const CanvasSpaceRay& ray, const RectTransform::Rect& r);
}  // namespace raycast_steps
}  // namespace UI
