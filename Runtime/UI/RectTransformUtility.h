// The rect-transform utility: screen points against UI rectangles (through a camera, or for overlays with none:
// screen pixels are overlay world units) and the pixel snapping of pixel-perfect canvases.
#pragma once
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Foundation/Math/Ray.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector3.h"

class Camera;
namespace UI
{
class Canvas;
}

namespace UI
{
namespace RectTransformUtility
{
// The camera's ray through the screen point; with no camera, from (x, y, -100) along +z.
Ray ScreenPointToRay(const Camera* camera, const Vector2f& screen);
// Where that ray meets the rectangle's plane (through its position, facing its -z); false when it runs parallel to
// the plane or meets it behind its origin (out is then the origin).
bool ScreenPointToWorldPointInRectangle(RectTransform& rect, const Vector2f& screen, const Camera* camera, Vector3f& out);
// The same point in the rectangle's own space (x and y).
bool ScreenPointToLocalPointInRectangle(RectTransform& rect, const Vector2f& screen, const Camera* camera, Vector2f& out);
// Whether the screen point falls inside the rectangle (edges included).
bool RectangleContainsScreenPoint(RectTransform& rect, const Vector2f& screen, const Camera* camera);
// A point of the element's space moved so that it falls on a whole screen pixel; unchanged without a canvas, for a
// world canvas, a canvas that is not pixel perfect or one whose point has no screen position.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform& element, Canvas* canvas);
// The rectangle with its corners adjusted as PixelAdjustPoint does.
RectTransform::Rect PixelAdjustRect(RectTransform& rect, Canvas* canvas);
}  // namespace RectTransformUtility
}  // namespace UI
