// The merge of tiled outlines: float paths to Clipper's 64-bit integer paths (scaled by 1e7), their union with
// the non-zero fill rule and cleaning, and back.
#pragma once
#include <polyclipping/clipper.hpp>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Polygon2D.h"

constexpr double kClipperScale = 1e7;

// One integer path per input path, each point through the matrix (rows x and y) plus the offset, times 1e7. A point
// that is not finite or lies outside Clipper's range refuses the whole path, which is logged and left out.
void PathsToClipper(const Polygon2D& paths, ClipperLib::Paths& out, const Matrix4x4f& matrix, const Vector2f& offset);
// The union of the closed paths (non-zero), cleaned at distance 1.415; false (logged, nothing out) when Clipper throws.
bool UnionClipperPaths(const ClipperLib::Paths& in, ClipperLib::Paths& out);
void ClipperToPaths(const ClipperLib::Paths& in, Polygon2D& out, double scale);
