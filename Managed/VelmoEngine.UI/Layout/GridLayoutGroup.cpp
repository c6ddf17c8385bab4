// Bodies of VelmoEngine.UI.GridLayoutGroup: the column and row counts from the count rule, the totals they give, and
// the cells placed from the start corner along the fill axis. A stored fixed count below 1 (data bypasses the
// setter) is read as 1, and a pitch of 0 or less never divides.
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace velmo_ui;
using namespace velmo_ui::layout;

namespace
{
using Grid = VelmoEngine_UI_GridLayoutGroup;
using Group = VelmoEngine_UI_LayoutGroupBase;

// The base part holds the child list and the padding, and it stores the totals and places the
// children.
Group* AsGroup(Grid* grid)
{
    return corvan::vm::AsBase<Group>(grid);
}

// The result also serves as the divisor in LinesFor, which a 0 would break.
int32_t FixedCount(Grid* grid)
{
    return std::max(1, grid->m_FixedCount);
}

// Counts the list as last collected. ComputeHorizontalSizes refills it, so the later steps of a
// layout depend on that one having run.
int32_t ChildTotal(Grid* grid)
{
    return CountOf(AsGroup(grid)->m_LayoutChildren);
}

// Both edges of the axis together: left plus right for 0, top plus bottom otherwise. A grid
// without a padding object has none.
float Padding(Grid* grid, int axis)
{
    VelmoEngine_RectOffset* p = AsGroup(grid)->m_Padding;
    if (p == nullptr)
        return 0.0f;
    return float(axis == 0 ? VelmoEngine_RectOffset_get_left(p, nullptr) + VelmoEngine_RectOffset_get_right(p, nullptr) : VelmoEngine_RectOffset_get_top(p, nullptr) + VelmoEngine_RectOffset_get_bottom(p, nullptr));
}

// The distance from the start of one cell to the start of the next. Negative spacing can bring it
// to 0 or below, which CellsAlong has to handle.
float Pitch(Grid* grid, int axis)
{
    return AxisOf(grid->m_CellSize, axis) + AxisOf(grid->m_CellSpacing, axis);
}

// ceil(n / count − 0.001): a whole number of lines for n cells, count at least 1.
int32_t LinesFor(int32_t n, int32_t count)
{
    // 7 cells by 3 give 2.333 and so 3 lines. For 6 by 3 the small deduction keeps a quotient
    // rounded slightly above 2 from becoming 3 lines. No cells give 0 lines.
    return int32_t(std::ceil(float(n) / float(count) - 0.001f));
}

// The cells that fit along the axis of the given length; all of them when the pitch gives no room to divide.
int32_t CellsAlong(Grid* grid, int axis, float length)
{
    const float pitch = Pitch(grid, axis);
    // Written as a negation so that a NaN pitch is caught as well. Callers take INT_MAX to mean
    // that a line never fills up.
    if (!(pitch > 0.0f))
        return INT_MAX;
    // One spacing is added because the last cell needs no gap after it. For a length of 320, cells
    // of 100 and gaps of 10, 330 / 110 gives 3 cells; without the addition 320 / 110 would give 2.
    // The 0.001 absorbs rounding just below a whole number.
    const float fit = std::floor((length - Padding(grid, axis) + AxisOf(grid->m_CellSpacing, axis) + 0.001f) / pitch);
    // Converting a float beyond the int32_t range is undefined, so a huge quotient, or a NaN, ends
    // here before the cast.
    if (!(fit < float(INT_MAX)))
        return INT_MAX;
    // At least one cell even where the length is too short for it, as the callers divide by this
    // count.
    return std::max(1, int32_t(fit));
}

} // namespace

void VelmoEngine_UI_GridLayoutGroup_ctor(Grid* receiver, const VmMethodRecord*)
{
    receiver->m_StartCorner = VelmoEngine_UI_GridStartCorner_TopLeft;
    receiver->m_FillAxis = VelmoEngine_UI_GridFillAxis_RowsFirst;
    receiver->m_CellSize = VelmoEngine_Vector2{100.0f, 100.0f};
    receiver->m_CountRule = VelmoEngine_UI_GridCountRule_Free;
    // Without effect under the Free rule set above; only the two fixed rules read it.
    receiver->m_FixedCount = 2;
    VelmoEngine_UI_LayoutGroupBase_ctor(AsGroup(receiver), nullptr);
}

VelmoEngine_UI_GridStartCorner VelmoEngine_UI_GridLayoutGroup_get_startCorner(Grid* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_StartCorner; }
// The field is not assigned here: its address and the new value go to the base's
// SetLayoutProperty, as in the other setters.
void VelmoEngine_UI_GridLayoutGroup_set_startCorner(Grid* receiver, VelmoEngine_UI_GridStartCorner value, const VmMethodRecord*) { VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_GridStartCorner(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_StartCorner, value, nullptr); }
VelmoEngine_UI_GridFillAxis VelmoEngine_UI_GridLayoutGroup_get_fillAxis(Grid* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_FillAxis; }
void VelmoEngine_UI_GridLayoutGroup_set_fillAxis(Grid* receiver, VelmoEngine_UI_GridFillAxis value, const VmMethodRecord*) { VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_GridFillAxis(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_FillAxis, value, nullptr); }
VelmoEngine_Vector2 VelmoEngine_UI_GridLayoutGroup_get_cellSize(Grid* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_CellSize; }
void VelmoEngine_UI_GridLayoutGroup_set_cellSize(Grid* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Vector2(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_CellSize, value, nullptr);
}
VelmoEngine_Vector2 VelmoEngine_UI_GridLayoutGroup_get_spacing(Grid* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_CellSpacing; }
void VelmoEngine_UI_GridLayoutGroup_set_spacing(Grid* receiver, VelmoEngine_Vector2 value, const VmMethodRecord*)
{
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Vector2(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_CellSpacing, value, nullptr);
}
VelmoEngine_UI_GridCountRule VelmoEngine_UI_GridLayoutGroup_get_countRule(Grid* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_CountRule; }
void VelmoEngine_UI_GridLayoutGroup_set_countRule(Grid* receiver, VelmoEngine_UI_GridCountRule value, const VmMethodRecord*) { VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_GridCountRule(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_CountRule, value, nullptr); }
int32_t VelmoEngine_UI_GridLayoutGroup_get_fixedCount(Grid* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_FixedCount; }
void VelmoEngine_UI_GridLayoutGroup_set_fixedCount(Grid* receiver, int32_t value, const VmMethodRecord*)
{
    // Raised to 1 before it is handed on, so the base receives the value that is really meant to
    // be stored.
    VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Int32(AsGroup(corvan::vm::CodegenNullCheck(receiver)), &receiver->m_FixedCount, std::max(1, value), nullptr);
}

void VelmoEngine_UI_GridLayoutGroup_ComputeHorizontalSizes(Grid* receiver, const VmMethodRecord*)
{
    // Has to come first: the count below, the vertical sizes and PlaceCells all read the list this
    // collects.
    VelmoEngine_UI_LayoutGroupBase_CollectLayoutChildren(AsGroup(receiver), nullptr);
    const int32_t n = ChildTotal(receiver);
    int32_t minColumns = 1, preferredColumns = 1;
    switch (receiver->m_CountRule)
    {
    case VelmoEngine_UI_GridCountRule_FixedColumns:
        // The width is the same however few children there are; columns without a child still
        // count.
        minColumns = preferredColumns = FixedCount(receiver);
        break;
    case VelmoEngine_UI_GridCountRule_FixedRows:
        minColumns = preferredColumns = LinesFor(n, FixedCount(receiver));
        break;
    default:
        minColumns = 1;
        // Aims at a roughly square grid: 10 children give a root of 3.16 and so 4 columns, while
        // the minimum stays at one column.
        preferredColumns = int32_t(std::ceil(std::sqrt(float(n))));
        break;
    }
    const float padding = Padding(receiver, 0), pitch = Pitch(receiver, 0), spacing = receiver->m_CellSpacing.x;
    // The pitch counts a gap after every column, so the last one is taken off again. Three columns
    // of 100 with gaps of 10 and a padding of 20 make 20 + 330 - 10 = 340.
    VelmoEngine_UI_LayoutGroupBase_StoreAxisTotals(AsGroup(receiver), padding + pitch * float(minColumns) - spacing, padding + pitch * float(preferredColumns) - spacing,
                                                   -1.0f, 0, nullptr);
}

void VelmoEngine_UI_GridLayoutGroup_ComputeVerticalSizes(Grid* receiver, const VmMethodRecord*)
{
    const int32_t n = ChildTotal(receiver);
    int32_t rows = 1;
    switch (receiver->m_CountRule)
    {
    case VelmoEngine_UI_GridCountRule_FixedColumns:
        rows = LinesFor(n, FixedCount(receiver));
        break;
    case VelmoEngine_UI_GridCountRule_FixedRows:
        rows = FixedCount(receiver);
        break;
    default:
    {
        // Under the Free rule the height follows from the width the group has now, so the
        // horizontal layout must be settled before this runs.
        const float width = RectSize(VelmoEngine_UI_LayoutGroupBase_get_rectTransform(AsGroup(receiver), nullptr), 0);
        const int32_t columns = CellsAlong(receiver, 0, width);
        // Unlimited columns put everything in one row, or none for an empty group. Otherwise 10
        // children in 4 columns give 2.5 and so 3 rows.
        rows = columns == INT_MAX ? std::min(n, 1) : int32_t(std::ceil(float(n) / float(columns)));
        break;
    }
    }
    const float height = Padding(receiver, 1) + Pitch(receiver, 1) * float(rows) - receiver->m_CellSpacing.y;
    // Minimum and preferred height are equal, because the row count is already decided at this
    // point.
    VelmoEngine_UI_LayoutGroupBase_StoreAxisTotals(AsGroup(receiver), height, height, -1.0f, 1, nullptr);
}

void VelmoEngine_UI_GridLayoutGroup_ApplyHorizontalLayout(Grid* receiver, const VmMethodRecord*) { VelmoEngine_UI_GridLayoutGroup_PlaceCells(receiver, 0, nullptr); }
void VelmoEngine_UI_GridLayoutGroup_ApplyVerticalLayout(Grid* receiver, const VmMethodRecord*) { VelmoEngine_UI_GridLayoutGroup_PlaceCells(receiver, 1, nullptr); }

// The horizontal pass gives every child the cell's size at the top-left anchors; the vertical pass places them all,
// on both axes, once the group's own size is known.
void VelmoEngine_UI_GridLayoutGroup_PlaceCells(Grid* receiver, int32_t axis, const VmMethodRecord*)
{
    ObjectList* children = AsGroup(receiver)->m_LayoutChildren;
    const int32_t n = CountOf(children);
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            auto* child = ItemOf<VelmoEngine_RectTransform>(children, i);
            // The list may hold a child destroyed since it was collected; the setters below are
            // not called on it.
            if (!IsAlive(child))
                continue;
            VelmoEngine_RectTransform_set_anchorMin(child, VelmoEngine_Vector2{0.0f, 1.0f}, nullptr);
            VelmoEngine_RectTransform_set_anchorMax(child, VelmoEngine_Vector2{0.0f, 1.0f}, nullptr);
            VelmoEngine_RectTransform_set_sizeDelta(child, receiver->m_CellSize, nullptr);
        }
        return;
    }
    // With no children the upper bound in std::clamp below would be 0, under its lower bound of 1,
    // which is undefined.
    if (n == 0)
        return;
    VelmoEngine_RectTransform* own = VelmoEngine_UI_LayoutGroupBase_get_rectTransform(AsGroup(receiver), nullptr);
    int32_t countX = 1, countY = 1;
    switch (receiver->m_CountRule)
    {
    case VelmoEngine_UI_GridCountRule_FixedColumns:
        countX = FixedCount(receiver);
        countY = LinesFor(n, countX);
        break;
    case VelmoEngine_UI_GridCountRule_FixedRows:
        countY = FixedCount(receiver);
        countX = LinesFor(n, countY);
        break;
    default:
        // Here the counts are what the group's size has room for, possibly INT_MAX, and not what
        // the children need; the clamps below cut them down.
        countX = CellsAlong(receiver, 0, RectSize(own, 0));
        countY = CellsAlong(receiver, 1, RectSize(own, 1));
        break;
    }
    // The corner's numeric value holds two choices: the remainder mirrors the columns, the
    // quotient the rows. A value of 3 gives 1 and 1, so both are mirrored.
    const int32_t cornerColumn = int32_t(receiver->m_StartCorner) % 2;
    const int32_t cornerRow = int32_t(receiver->m_StartCorner) / 2;
    // perLine is the number of cells before the fill moves to the next line; usedX and usedY
    // measure the block that is aligned within the group.
    int32_t perLine, usedX, usedY;
    if (receiver->m_FillAxis == VelmoEngine_UI_GridFillAxis_ColumnsFirst)
    {
        perLine = countY;
        // Five children with room for 2 rows use 2 rows and at most ceil(5 / 2) = 3 columns. An
        // INT_MAX perLine gives a quotient just above 0, hence one line.
        usedY = std::clamp(countY, 1, n);
        usedX = std::clamp(countX, 1, int32_t(std::ceil(float(n) / float(perLine))));
    }
    else
    {
        perLine = countX;
        usedX = std::clamp(countX, 1, n);
        usedY = std::clamp(countY, 1, int32_t(std::ceil(float(n) / float(perLine))));
    }
    const VelmoEngine_Vector2 cell = receiver->m_CellSize, spacing = receiver->m_CellSpacing;
    // The block's size has one gap fewer than it has cells: 3 columns of 100 with gaps of 10 make
    // 320. The base turns this into the offset where the block starts.
    const float startX = VelmoEngine_UI_LayoutGroupBase_StartOffsetOnAxis(AsGroup(receiver), 0, float(usedX) * cell.x + float(usedX - 1) * spacing.x, nullptr);
    const float startY = VelmoEngine_UI_LayoutGroupBase_StartOffsetOnAxis(AsGroup(receiver), 1, float(usedY) * cell.y + float(usedY - 1) * spacing.y, nullptr);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t column, row;
        if (receiver->m_FillAxis == VelmoEngine_UI_GridFillAxis_ColumnsFirst)
        {
            // Filling down the columns with 2 per line, child 4 lands in column 2, row 0.
            column = i / perLine;
            row = i % perLine;
        }
        else
        {
            // Filling along the rows with 3 per line, child 4 lands in column 1, row 1.
            column = i % perLine;
            row = i / perLine;
        }
        // Mirrored within the used columns, not within all that would fit, so the cells stay
        // inside the aligned block: with 3 used, column 0 becomes 2 and column 2 becomes 0.
        if (cornerColumn == 1)
            column = usedX - 1 - column;
        if (cornerRow == 1)
            row = usedY - 1 - row;
        auto* child = ItemOf<VelmoEngine_RectTransform>(children, i);
        // Each position is computed from the start and not added up from cell to cell, so rounding
        // does not build up: pitch 110 puts column 2 at startX + 220.
        VelmoEngine_UI_LayoutGroupBase_PlaceChildOnAxis(AsGroup(receiver), child, 0, startX + Pitch(receiver, 0) * float(column), cell.x, nullptr);
        VelmoEngine_UI_LayoutGroupBase_PlaceChildOnAxis(AsGroup(receiver), child, 1, startY + Pitch(receiver, 1) * float(row), cell.y, nullptr);
    }
}
