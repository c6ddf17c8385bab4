/*
 * Walks the border of a set region corner by corner, then wipes that region from a mask by
 * inverting row spans. The walk reads the mask without changing it; the erasure needs the corners
 * in walking order, because it tells from the row before each run on which side the contour
 * crosses.
 */
#include "Runtime/Sprites/SpriteOutlineTracing.h"
#include <algorithm>

namespace
{
const int kDirectionX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int kDirectionY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

void ToggleSpan(OutlineMask& mask, int crossing, int referenceX, int row)
{
    const int lo = std::min(crossing, referenceX), hi = std::max(crossing, referenceX);
    for (int x = lo; x < hi; ++x)
        mask.Toggle(x, row);
}
}

int OutlineDirectionOf(int dx, int dy)
{
    // The entry is the direction one past that of (dx, dy): (-1, 0) is direction 0 and gives 1.
    // The probe therefore starts just beyond the corner it came from and tries that corner last,
    // as the way out of a dead end.
    static const int kTable[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    const int code = (dx > 0 ? 7 : (dx < 0 ? 1 : 4)) - Sign(dy);
    return kTable[code];
}

std::vector<OutlineCorner> TraceOutlineContour(const OutlineMask& mask, OutlineCorner start, float& area)
{
    std::vector<OutlineCorner> contour;
    contour.push_back(start);
    area = 0.0f;
    OutlineCorner previous{start.x - 1, start.y};
    OutlineCorner current = start;
    // A contour visits no corner more than a few times; the bound only guards the walk.
    const size_t maxSteps = 4 * size_t(mask.GetGridWidth()) * size_t(mask.GetGridHeight()) + 8;
    for (size_t step = 0; step < maxSteps; ++step)
    {
        const int first = OutlineDirectionOf(previous.x - current.x, previous.y - current.y);
        bool found = false;
        OutlineCorner next{};
        for (int k = 0; k < 8 && first >= 0; ++k)
        {
            const int d = (first + k) % 8;
            const OutlineCorner candidate{current.x + kDirectionX[d], current.y + kDirectionY[d]};
            if (mask.Test(candidate.x, candidate.y))
            {
                next = candidate;
                found = true;
                break;
            }
        }
        if (!found)
            break;
        // Added before the closing test so the edge back to the start counts: a square of 2 by 2
        // corners sums to 0 + 0.5 + 0.5 + 0 = 1. A lone corner keeps area 0.
        area += (float(current.x) * float(next.y) - float(current.y) * float(next.x)) * 0.5f;
        if (next == start)
            break;
        contour.push_back(next);
        previous = current;
        current = next;
    }
    return contour;
}

void EraseOutlineContour(OutlineMask& mask, const std::vector<OutlineCorner>& contour)
{
    const size_t n = contour.size();
    if (n == 0)
        return;
    const int referenceX = contour[0].x;
    for (size_t i = 0; i < n; ++i)
    {
        // One run: consecutive corners on one row.
        const size_t s = i;
        const int row = contour[s].y;
        while (i + 1 < n && contour[i + 1].y == row)
            ++i;
        const size_t e = i;
        const int rowBefore = s == 0 ? contour[n - 1].y : contour[s - 1].y;
        int crossing = contour[s].x;
        // A run entered from a smaller row crosses at its larger x, one entered from a larger row
        // at its smaller x: corners 3 to 6 give 6 or 3, whichever way they are walked.
        if ((contour[e].x > contour[s].x && rowBefore < row) || (contour[e].x < contour[s].x && rowBefore > row))
            crossing = contour[e].x;
        ToggleSpan(mask, crossing, referenceX, row);
        // A contour that touches the row and turns back does not cross it.
        if (e + 1 < n && contour[e + 1].y == rowBefore && rowBefore != row)
            ToggleSpan(mask, crossing, referenceX, row);
    }
    // Has to follow the toggling, which can set contour corners again.
    for (const OutlineCorner& c : contour)
        mask.Clear(c.x, c.y);
}
