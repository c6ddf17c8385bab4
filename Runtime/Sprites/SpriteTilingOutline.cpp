/*
 * Repeats a sprite's outline over the sections of its sliced or tiled mesh. The polygon version
 * cuts each input path along the border grid into nine regions, then maps a region's pieces into
 * the tiles of the section that draws it; the box version maps just two corners and pairs their
 * images into rectangles. Both get their sections from ComputeSliceSections, the layout the mesh
 * uses, and their tile counts from Axis. They append to the output polygon and leave paths already
 * in it alone.
 */
#include "Runtime/Sprites/SpriteTilingOutline.h"
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>
#include "Runtime/Sprites/SpriteTiling.h"

namespace
{
constexpr float kWeld = 1e-5f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using Path = std::vector<Vector2f>;
using PathList = std::vector<Path>;

// The sprite's border grid at its natural size, with the pivot at the origin.
struct Grid
{
    // Lines are measured from the pivot: width 10 with borders 2 and 3 and pivot 0.5 gives px = 5,
    // xL = -3 and xR = 2.
    float xL, xR, yB, yT, px, py;

    // The far line is tested first and each test includes the line itself, so a point on yT or xR
    // belongs to the outer band.
    int Row(float y) const { return y >= yT ? 2 : (y >= yB ? 1 : 0); }
    int Column(float x) const { return x >= xR ? 2 : (x >= xL ? 1 : 0); }
    int RegionOf(Vector2f p) const { return Row(p.y) * 3 + Column(p.x); }
    Vector2f Origin(int region) const
    {
        const int row = region / 3, column = region % 3;
        return Vector2f(column == 0 ? -px : (column == 1 ? xL : xR), row == 0 ? -py : (row == 1 ? yB : yT));
    }
    // The region's extent in the sprite's space; outer sides are open.
    void Bounds(int region, Vector2f& low, Vector2f& high) const
    {
        const int row = region / 3, column = region % 3;
        low = Vector2f(column == 0 ? -kInfinity : (column == 1 ? xL : xR), row == 0 ? -kInfinity : (row == 1 ? yB : yT));
        high = Vector2f(column == 0 ? xL : (column == 1 ? xR : kInfinity), row == 0 ? yB : (row == 1 ? yT : kInfinity));
    }
};

bool LeftClosed(int region) { return region % 3 != 0; }
bool RightClosed(int region) { return region % 3 != 2; }
bool BottomClosed(int region) { return region / 3 != 0; }
bool TopClosed(int region) { return region / 3 != 2; }

float DistanceSquared(Vector2f a, Vector2f b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool NearAny(const Path& path, Vector2f p, float toleranceSquared)
{
    for (const Vector2f& q : path)
        if (DistanceSquared(p, q) <= toleranceSquared)
            return true;
    return false;
}

// Appends p to path `index` of the list, unless it is within the weld distance of that path's last or first point.
void AppendWelded(PathList& list, size_t index, Vector2f p)
{
    // Growing the list to `index` ties path v of each region to input path v; paths that miss the
    // region stay empty.
    if (list.size() <= index)
        list.resize(index + 1);
    Path& path = list[index];
    if (!path.empty() && (DistanceSquared(p, path.back()) <= kWeld * kWeld || DistanceSquared(p, path.front()) <= kWeld * kWeld))
        return;
    path.push_back(p);
}

// The edge from `current` back to `previous` against a grid line (horizontal: y = c, else x = c).
bool IntersectSegmentWithLine(Vector2f previous, Vector2f current, bool horizontal, float c, Vector2f& hit)
{
    // The edge starts at `current`, so t is 0 there and 1 at `previous`: current y 1, previous y 3
    // and c = 2 give t = 0.5. Edges running along the line give no hit.
    const Vector2f edge(previous.x - current.x, previous.y - current.y);
    const float d = horizontal ? -edge.y : edge.x;
    if (std::fabs(d) <= 1e-6f)
        return false;
    const float t = horizontal ? (c - current.y) / edge.y : (c - current.x) / edge.x;
    if (!(t >= -1e-5f && t <= 1.00001f))
        return false;
    hit = Vector2f(current.x + t * edge.x, current.y + t * edge.y);
    return true;
}

// Walks each edge from `previous` to `current`: the start point goes to its own region, and each
// grid line crossed adds a point to the regions beside that line. The end point is left to the
// next edge, which starts there. Coordinates are stored relative to the region's origin.
void SplitPathsIntoSliceRegions(const Grid& grid, const Polygon2D& input, PathList regions[9])
{
    for (size_t v = 0; v < input.GetPathCount(); ++v)
    {
        const Polygon2D::Path& points = input.GetPath(v);
        if (points.empty())
            continue;
        // Starting from the last point makes the closing edge the first one walked.
        Vector2f previous = points[points.size() - 1];
        for (const Vector2f& current : points)
        {
            if (!std::isfinite(previous.x) || !std::isfinite(previous.y) || !std::isfinite(current.x) || !std::isfinite(current.y))
            {
                previous = current;
                continue;
            }
            const int from = grid.RegionOf(previous), to = grid.RegionOf(current);
            AppendWelded(regions[from], v, previous - grid.Origin(from));
            if (from != to)
            {
                std::vector<Vector2f> crossings[9];
                const auto cross = [&](bool horizontal, float c, int lowBand) {
                    Vector2f hit;
                    if (!IntersectSegmentWithLine(previous, current, horizontal, c, hit))
                        return;
                    // The six regions beside the line: two bands across it, all three of the other axis.
                    for (int band = lowBand; band <= lowBand + 1; ++band)
                        for (int other = 0; other < 3; ++other)
                        {
                            const int region = horizontal ? band * 3 + other : other * 3 + band;
                            Vector2f low, high;
                            grid.Bounds(region, low, high);
                            // A hit beside a region is pulled to that region's nearer corner. With
                            // xL = -3 and xR = 2, a hit on yB at x = -4 stays there for regions 0
                            // and 3, becomes x = -3 for 1 and 4, and x = 2 for 2 and 5. This gives
                            // a region its corner when the outline passes around it.
                            crossings[region].push_back(Vector2f(std::clamp(hit.x, low.x, high.x), std::clamp(hit.y, low.y, high.y)));
                        }
                };
                const int rowLow = std::min(from / 3, to / 3), rowHigh = std::max(from / 3, to / 3);
                // Only lines between the two bands are tried: from row 0 to row 2 both yB and yT
                // are crossed, from row 1 to row 2 only yT.
                if (rowLow == 0 && rowHigh >= 1)
                    cross(true, grid.yB, 0);
                if (rowLow <= 1 && rowHigh == 2)
                    cross(true, grid.yT, 1);
                const int columnLow = std::min(from % 3, to % 3), columnHigh = std::max(from % 3, to % 3);
                if (columnLow == 0 && columnHigh >= 1)
                    cross(false, grid.xL, 0);
                if (columnLow <= 1 && columnHigh == 2)
                    cross(false, grid.xR, 1);
                for (int region = 0; region < 9; ++region)
                {
                    std::vector<Vector2f>& list = crossings[region];
                    // Row lines were tried before column lines, so the hits are not yet in the
                    // order the edge meets them. Distance from `previous` restores it;
                    // AppendWelded then drops repeats.
                    std::stable_sort(list.begin(), list.end(),
                                     [&](Vector2f a, Vector2f b) { return DistanceSquared(a, previous) < DistanceSquared(b, previous); });
                    for (const Vector2f& p : list)
                        AppendWelded(regions[region], v, p - grid.Origin(region));
                }
            }
            previous = current;
        }
    }
    for (int region = 0; region < 9; ++region)
    {
        bool any = false;
        // One path with two points keeps the whole region; a region with nothing but single points
        // is emptied and gives no outline.
        for (const Path& path : regions[region])
            any = any || path.size() >= 2;
        if (!any)
            regions[region].clear();
    }
}

// One axis of a section's tiles (sliced: one tile of the section; adaptive: whole tiles filling it; continuous:
// tiles of the texture's size, the last one cut).
struct AxisTiling
{
    double count;
    float tile;
};

// Follows the same rules as ComputeAxisTiles in SpriteTiling.cpp, and the two must change together
// or the outline no longer lies on the drawn tiles. Adaptive example: size 7, texture size 2 and
// threshold 0.2 give ratio 3.5; 0.5 exceeds 0.4, so there are 4 tiles of 1.75.
AxisTiling Axis(const SpriteTilingProperty& property, float size, float textureSize)
{
    if (property.drawMode != kSpriteTilingTiled)
        return AxisTiling{1.0, size};
    const double ratio = double(size) / double(textureSize);
    if (property.adaptiveTiling)
    {
        double whole = std::floor(ratio);
        if (ratio - whole > double(textureSize) * double(property.adaptiveTilingThreshold))
            whole += 1.0;
        whole = std::max(whole, 1.0);
        return AxisTiling{whole, float(double(size) / whole)};
    }
    return AxisTiling{ratio, textureSize};
}

// A whole tile's coordinate along one axis: scaled inside the texture, the overshoot beyond it kept as it is.
float MapWhole(float x, float textureSize, float tile, float scale, bool lowClosed)
{
    // The result is measured from the tile's centre. For texture size 4, tile 6 and scale 1.5, x =
    // 1 gives -1.5, and x = 5 gives 3 + 1 = 4, one unit past the tile's edge. Below 0 a closed
    // side scales on, while an open one keeps the distance: x = -1 gives -4.5 or -4.
    if (x <= textureSize && (x >= 0.0f || lowClosed))
        return scale * (x - textureSize * 0.5f);
    const float beyond = tile * 0.5f + (std::fabs(x - textureSize * 0.5f) - textureSize * 0.5f);
    return x > 0.0f ? beyond : -beyond;
}

// Writes the region's paths once per tile, bottom row first and left to right, an order the box
// outline uses to find images by row and column. With `box` set, each point is a corner on its own
// and edges are not cut. Paths left with fewer than minimumPoints points are dropped.
void TileSectionOutline(const SpriteTilingProperty& property, const SpriteSliceSection& section, const PathList& region, int minimumPoints,
                        float tolerance, bool box, PathList& output)
{
    const int r = section.sectionIndex;
    if (region.empty() || !(section.textureSize.x > 0.0f) || !(section.textureSize.y > 0.0f))
        return;
    const AxisTiling ax = Axis(property, section.size.x, section.textureSize.x), ay = Axis(property, section.size.y, section.textureSize.y);
    // Counts from ratios of floats may be huge: a layout of more tiles than a mesh could draw gives nothing.
    if (!(ay.count > 0.0) || !(ax.count > 0.0) || std::ceil(ax.count) * std::ceil(ay.count) > 65536.0)
        return;
    const float texW = section.textureSize.x, texH = section.textureSize.y;
    const float scaleX = ax.tile / texW, scaleY = ay.tile / texH;
    const float toleranceSquared = tolerance * tolerance;
    const bool continuous = property.drawMode == kSpriteTilingTiled && !property.adaptiveTiling;
    for (int iy = 0; double(iy) < ay.count; ++iy)
    {
        const double restY = ay.count - double(iy);
        // Only continuous tiling cuts: a count of 2.25 gives 1, 1 and 0.25.
        const float fy = continuous && restY <= 1.0 ? float(restY) : 1.0f;
        for (int ix = 0; double(ix) < ax.count; ++ix)
        {
            const double restX = ax.count - double(ix);
            const float fx = continuous && restX <= 1.0 ? float(restX) : 1.0f;
            const float ox = float(ix) * ax.tile, oy = float(iy) * ay.tile;
            const Vector2f base(section.position.x + ox, section.position.y + oy);
            for (const Path& path : region)
            {
                if (path.empty())
                    continue;
                Path out;
                if (fx >= 1.0f && fy >= 1.0f)
                {
                    for (const Vector2f& p : path)
                    {
                        const Vector2f mapped(base.x + ax.tile * 0.5f + MapWhole(p.x, texW, ax.tile, scaleX, LeftClosed(r)),
                                              base.y + ay.tile * 0.5f + MapWhole(p.y, texH, ay.tile, scaleY, BottomClosed(r)));
                        if (!NearAny(out, mapped, toleranceSquared))
                            out.push_back(mapped);
                    }
                }
                else
                {
                    // The cut tile keeps the part of the region below E and F.
                    const float E = ax.tile * fx, F = ay.tile * fy;
                    const float shrinkX = texW > section.size.x ? section.size.x - texW : 0.0f;
                    const float shrinkY = texH > section.size.y ? section.size.y - texH : 0.0f;
                    // Cut tiles occur in continuous tiling alone, where the tile has the texture's
                    // size, so region coordinates apply without scaling. A point is limited to the
                    // cut lengths E and F: with E = 3, x = 5 ends at 3.
                    const auto adjust = [&](Vector2f p) {
                        if (p.x > texW)
                            p.x += shrinkX;
                        if (p.y > texH)
                            p.y += shrinkY;
                        return Vector2f(std::min(p.x, E), std::min(p.y, F));
                    };
                    Vector2f previous = adjust(path.back());
                    for (const Vector2f& point : path)
                    {
                        // Gathers what one edge yields, because its end point is added before the
                        // crossings that lie ahead of it; sorting by distance from `previous` puts
                        // them in path order before they join the outline.
                        Path pending;
                        const auto add = [&](Vector2f p) {
                            const Vector2f at(base.x + p.x, base.y + p.y);
                            if (!NearAny(out, at, toleranceSquared) && !NearAny(pending, at, toleranceSquared))
                                pending.push_back(at);
                        };
                        Vector2f current = point;
                        if (box)
                        {
                            // A box corner: clamped into the cut on its closed sides.
                            if (LeftClosed(r))
                                current.x = std::max(current.x, 0.0f);
                            if (BottomClosed(r))
                                current.y = std::max(current.y, 0.0f);
                            if (RightClosed(r))
                                current.x = std::min(current.x, E);
                            if (TopClosed(r))
                                current.y = std::min(current.y, F);
                            add(current);
                        }
                        else if (point.x <= E && point.y <= F)
                        {
                            if (LeftClosed(r))
                                current.x = std::max(current.x, 0.0f);
                            if (BottomClosed(r))
                                current.y = std::max(current.y, 0.0f);
                            add(current);
                        }
                        else
                        {
                            current = adjust(point);
                            // In a region closed on both far sides a point beyond the cut is left
                            // out, and the crossings with E and F below stand for it. Where one
                            // side is open the limited point is kept.
                            if (!RightClosed(r) || !TopClosed(r))
                                add(current);
                        }
                        Vector2f hit;
                        if (!box && RightClosed(r) && IntersectSegmentWithLine(previous, current, false, E, hit))
                            add(Vector2f(std::min(hit.x, E), TopClosed(r) ? std::min(hit.y, F) : hit.y));
                        if (!box && TopClosed(r) && IntersectSegmentWithLine(previous, current, true, F, hit))
                            add(Vector2f(std::min(hit.x, E), std::min(hit.y, F)));
                        const Vector2f from(base.x + previous.x, base.y + previous.y);
                        std::stable_sort(pending.begin(), pending.end(),
                                         [&](Vector2f a, Vector2f b) { return DistanceSquared(a, from) < DistanceSquared(b, from); });
                        out.insert(out.end(), pending.begin(), pending.end());
                        previous = current;
                    }
                }
                if (int(out.size()) >= minimumPoints)
                    output.push_back(std::move(out));
            }
        }
    }
}

// Fails for draw mode kSpriteTilingNone or when a grid line is not finite, and the callers then
// add nothing.
bool MakeGrid(const SpriteTilingProperty& property, Grid& grid)
{
    if (property.drawMode == kSpriteTilingNone)
        return false;
    const Vector4f& border = property.border;
    const float px = property.pivot.x * property.oldSize.x, py = property.pivot.y * property.oldSize.y;
    grid = Grid{border.x - px, property.oldSize.x - border.z - px, border.y - py, property.oldSize.y - border.w - py, px, py};
    return std::isfinite(grid.xL) && std::isfinite(grid.xR) && std::isfinite(grid.yB) && std::isfinite(grid.yT);
}

int MakeSections(const SpriteTilingProperty& property, SpriteSliceSection* sections)
{
    const Vector2f origin(-property.newSize.x * property.pivot.x, -property.newSize.y * property.pivot.y);
    return ComputeSliceSections(property.border, origin, property.newSize, property.oldSize, sections);
}

// Which band a box corner lies in along one axis; an empty border band counts as the middle one.
int ClassifyBand(float v, float low, float high, float spriteLow, float spriteHigh)
{
    // With lines at -3 and 2 in a sprite from -5 to 5, v = -4 is band 0 and v = 2 is band 2.
    // Without a far border the line and the sprite's edge coincide at 5, so the first test fails
    // and v = 5 falls to band 1.
    if (v >= high && std::fabs(high - spriteHigh) > 1e-6f)
        return 2;
    if (v >= low && std::fabs(low - spriteHigh) > 1e-6f)
        return 1;
    if (low >= spriteLow && std::fabs(low - spriteLow) > 1e-6f)
        return 0;
    return 1;
}

int FindSection(const SpriteSliceSection* sections, int count, std::initializer_list<int> regions)
{
    // Sections are searched in their own order, bottom row first, so the order of `regions` gives
    // no preference: {6, 0} finds section 0 when both exist.
    for (int s = 0; s < count; ++s)
        for (int region : regions)
            if (sections[s].sectionIndex == region)
                return s;
    return -1;
}

// Finds a substitute when a region's own section was left out, as the middle column is once the
// borders fill the width: region 1 then uses 0 or 2. Corners have no substitute and give -1.
int SectionOfRegion(const SpriteSliceSection* sections, int count, int region)
{
    const int own = FindSection(sections, count, {region});
    if (own >= 0)
        return own;
    switch (region)
    {
        case 1: return FindSection(sections, count, {0, 2});
        case 3: return FindSection(sections, count, {6, 0});
        case 4: return FindSection(sections, count, {1, 3, 5, 7});
        case 5: return FindSection(sections, count, {8, 2});
        case 7: return FindSection(sections, count, {8, 6});
        default: return -1;
    }
}

// A box corner's images: the corner mapped into every tile of its section (or the first or last tile alone).
struct CornerImages
{
    Path images;
    int columns = 0, rows = 0;  // of the images kept
    const SpriteSliceSection* section = nullptr;
    AxisTiling x{1.0, 0.0f}, y{1.0, 0.0f};
};
}  // namespace

// Follows only the two box corners. Each is assigned to a section and mapped into that section's
// tiles, and the images are paired into one rectangle per tile, or a single one when neither
// corner repeats. An early return leaves the output without new paths.
void BuildTiledBoxOutline(const SpriteTilingProperty& property, Vector2f low, Vector2f high, Polygon2D& output, float tolerance)
{
    Grid grid;
    if (!MakeGrid(property, grid) || !std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y))
        return;
    const float spriteLeft = -grid.px, spriteRight = property.oldSize.x - grid.px;
    const float spriteBottom = -grid.py, spriteTop = property.oldSize.y - grid.py;
    const bool centreWide = grid.xR - grid.xL > 1e-6f, centreHigh = grid.yT - grid.yB > 1e-6f;
    // A corner is aligned on an axis when it lies outside the middle band, whose tiles repeat
    // along that axis. With xL = -3 and xR = 2, low.x = 0 is not aligned, but -4 and -3 are; for
    // the high corner, 2 counts as aligned.
    const bool alignedAX = !(grid.xL < low.x && low.x <= grid.xR && centreWide);
    const bool alignedAY = !(grid.yB < low.y && low.y <= grid.yT && centreHigh);
    const bool alignedBX = !(grid.xL <= high.x && high.x < grid.xR && centreWide);
    const bool alignedBY = !(grid.yB <= high.y && high.y < grid.yT && centreHigh);
    SpriteSliceSection sections[kMaxSpriteSliceSections];
    const int count = MakeSections(property, sections);
    const auto regionOf = [&](Vector2f p) {
        return ClassifyBand(p.y, grid.yB, grid.yT, spriteBottom, spriteTop) * 3 + ClassifyBand(p.x, grid.xL, grid.xR, spriteLeft, spriteRight);
    };
    int regionA = regionOf(low), regionB = regionOf(high);
    const bool cornerRegion[9] = {true, false, true, false, false, false, true, false, true};
    int sectionA = cornerRegion[regionA] ? FindSection(sections, count, {regionA}) : SectionOfRegion(sections, count, regionA);
    int sectionB = cornerRegion[regionB] ? FindSection(sections, count, {regionB}) : SectionOfRegion(sections, count, regionB);
    // A corner without a section borrows the other corner's; with neither there is nothing to
    // outline.
    if (sectionA < 0)
        sectionA = sectionB;
    if (sectionB < 0)
        sectionB = sectionA;
    if (sectionA < 0)
        return;
    // The regions now follow the sections actually used, since the corner offsets below are taken
    // from the region's origin.
    regionA = sections[sectionA].sectionIndex;
    regionB = sections[sectionB].sectionIndex;
    const bool middleRowA = regionA / 3 == 1, middleRowB = regionB / 3 == 1;
    const bool middleColumnA = regionA % 3 == 1, middleColumnB = regionB % 3 == 1;
    // Both corners would be clamped onto the same grid line, giving a box without height or, in
    // the next test, without width.
    if (middleRowA && middleRowB && ((low.y < grid.yB && high.y < grid.yB) || (low.y > grid.yT && high.y > grid.yT)))
        return;
    if (middleColumnA && middleColumnB && ((low.x < grid.xL && high.x < grid.xL) || (low.x > grid.xR && high.x > grid.xR)))
        return;
    // A single image is enough for a sliced sprite or a corner aligned on both axes: the first
    // tile's for the low corner, the last tile's for the high one.
    const bool onlyA = property.drawMode == kSpriteTilingSliced || (alignedAX && alignedAY);
    const bool onlyB = property.drawMode == kSpriteTilingSliced || (alignedBX && alignedBY);
    const auto images = [&](Vector2f corner, int region, int section, bool firstOnly, bool lastOnly) {
        CornerImages out;
        if (region / 3 == 1)
            corner.y = std::clamp(corner.y, grid.yB, grid.yT);
        if (region % 3 == 1)
            corner.x = std::clamp(corner.x, grid.xL, grid.xR);
        const SpriteSliceSection& s = sections[section];
        out.section = &s;
        out.x = Axis(property, s.size.x, s.textureSize.x);
        out.y = Axis(property, s.size.y, s.textureSize.y);
        // A path of one point with a minimum of 1 yields one image per tile, row by row.
        PathList input(1, Path{corner - grid.Origin(region)});
        PathList mapped;
        TileSectionOutline(property, s, input, 1, tolerance, true, mapped);
        for (const Path& p : mapped)
            out.images.push_back(p.front());
        if (out.images.empty())
            return out;
        if (firstOnly || lastOnly)
        {
            const Vector2f kept = firstOnly ? out.images.front() : out.images.back();
            out.images.assign(1, kept);
            out.columns = out.rows = 1;
        }
        else
        {
            out.columns = int(std::ceil(out.x.count));
            out.rows = int(std::ceil(out.y.count));
        }
        return out;
    };
    const CornerImages a = images(low, regionA, sectionA, onlyA, false);
    const CornerImages b = images(high, regionB, sectionB, false, onlyB);
    // The lookups below index images as row * columns + column, which holds only when no tile was
    // skipped.
    if (a.images.empty() || b.images.empty() || size_t(a.columns) * size_t(a.rows) != a.images.size() ||
        size_t(b.columns) * size_t(b.rows) != b.images.size())
        return;
    const auto addRectangle = [&](Vector2f p0, Vector2f p1) {
        const Vector2f corners[4] = {p0, Vector2f(p0.x, p1.y), p1, Vector2f(p1.x, p0.y)};
        output.SetPathCount(output.GetPathCount() + 1);
        output.SetPath(int(output.GetPathCount() - 1), corners, 4);
    };
    if (property.drawMode == kSpriteTilingSliced || (alignedAX && alignedAY && alignedBX && alignedBY))
    {
        addRectangle(a.images.front(), b.images.back());
        return;
    }
    // The corners may lie in sections with different tile counts; the larger grid is walked, and
    // the smaller one's index stops at its last row or column.
    const int rows = std::max(a.rows, b.rows), columns = std::max(a.columns, b.columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const Vector2f& imageA = a.images[size_t(std::min(r, a.rows - 1) * a.columns + std::min(c, a.columns - 1))];
            const size_t indexB = size_t(std::min(r, b.rows - 1) * b.columns + std::min(c, b.columns - 1));
            Vector2f p0 = imageA;
            // Past the low corner's own tiles the rectangle starts where the high corner's tile
            // does: position 0, tile 2 and c = 1 give x = 2.
            if (c >= a.columns)
                p0.x = b.section->position.x + float(c) * b.x.tile;
            if (r >= a.rows)
                p0.y = b.section->position.y + float(r) * b.y.tile;
            Vector2f p1 = indexB < b.images.size()
                              ? b.images[indexB]
                              : Vector2f(a.section->position.x + float(c + 1) * a.x.tile, a.section->position.y + float(r + 1) * a.y.tile);
            // An aligned high corner belongs to the last row or column alone, so earlier
            // rectangles end with the low corner's tile. With position 0, tile 2 and 3 columns
            // they end at x = 2 and 4, and the third reaches the corner itself.
            if (alignedBY && r < a.rows - 1)
                p1.y = a.section->position.y + float(r + 1) * a.y.tile;
            if (alignedBX && c < a.columns - 1)
                p1.x = a.section->position.x + float(c + 1) * a.x.tile;
            addRectangle(p0, p1);
        }
}

void BuildTiledPolygonOutline(const SpriteTilingProperty& property, int minimumPoints, const Polygon2D& input, Polygon2D& output, float tolerance)
{
    Grid grid;
    if (!MakeGrid(property, grid))
        return;
    PathList regions[9];
    SplitPathsIntoSliceRegions(grid, input, regions);
    SpriteSliceSection sections[kMaxSpriteSliceSections];
    const int count = MakeSections(property, sections);
    for (int s = 0; s < count; ++s)
    {
        const int region = sections[s].sectionIndex;
        if (region < 0 || region >= 9)
            continue;
        PathList pieces;
        // Tiles stay separate: each mapped piece becomes a path of its own, and a section whose
        // region is empty adds none.
        TileSectionOutline(property, sections[s], regions[region], minimumPoints, tolerance, false, pieces);
        for (const Path& piece : pieces)
        {
            output.SetPathCount(output.GetPathCount() + 1);
            output.SetPath(int(output.GetPathCount() - 1), piece.data(), piece.size());
        }
    }
}
