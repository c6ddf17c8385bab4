// Tiled collider outlines: a polygon outline authored for a sprite at its natural size, spread over the sliced or
// tiled layout its renderer draws (the 3 by 3 border grid of SpriteTiling.h). The outline is split into the grid's
// nine regions, each region's part is mapped into every tile of its section (borders keep their size in sliced
// and adaptive layouts, what lies beyond the sprite keeps its distance unscaled, a cut last tile is clipped), and the
// pieces are collected section by section. The collider unites the pieces before it builds its shapes.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Polygon2D.h"
#include "Runtime/Sprites/SpriteTilingProperty.h"

constexpr float kTiledOutlineTolerance = 0.0025f;

// The pieces of `input` for the property's layout, appended to `output` (sections in their order, tiles row by row);
// paths of fewer than `minimumPoints` points are dropped. Nothing for a property without tiling or a layout of no
// area; non-finite points give fewer or no pieces, never a failure.
void BuildTiledPolygonOutline(const SpriteTilingProperty& property, int minimumPoints, const Polygon2D& input, Polygon2D& output,
                              float tolerance = kTiledOutlineTolerance);

// The rectangles of a box from `low` to `high` (its corners) for the property's layout: one rectangle when sliced or
// when both corners sit on the grid; else one per tile the box repeats in. Nothing without tiling, for non-finite
// corners or for a box whose corners find no section.
void BuildTiledBoxOutline(const SpriteTilingProperty& property, Vector2f low, Vector2f high, Polygon2D& output,
                          float tolerance = kTiledOutlineTolerance);
