// Layout over real rect transforms: horizontal and vertical groups sizing and placing their children from the sizes
// the children's sources vote, and the rebuild that finds the topmost group of a marked rectangle.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Sprites/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace game_scene_tests
{
namespace
{
class UiLayoutTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
    }

    // A UI element placed by its lower-left corner; a child of a parent is active, a root waits for Activate.
    UI::RectTransform* Rect(const char* name, float width, float height, UI::RectTransform* parent = nullptr)
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetPivot(Vector2f(0.0f, 0.0f));
        rect->SetSizeDelta(Vector2f(width, height));
        if (parent != nullptr)
        {
            rect->SetParent(parent);
            go->Activate();
        }
        else
            nodes.push_back(go->GetInstanceID());
        return rect;
    }
    template <class T>
    T* Add(UI::RectTransform* rect, const char* className)
    {
        return Managed<T>(Attach(*rect->GetGameObject(), className, "VelmoEngine.UI"));
    }
    static VelmoEngine_RectTransform* ManagedRect(UI::RectTransform* rect)
    {
        return reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(rect));
    }
    // A child preferring 100 wide with a minimum of 50: an image of a 100-pixel sprite (one pixel a unit without a
    // canvas) beside a group whose padding alone asks for 50.
    UI::RectTransform* SizedChild(const char* name, UI::RectTransform* parent)
    {
        UI::RectTransform* child = Rect(name, 10, 10, parent);
        auto* image = Add<VelmoEngine_UI_ImageGraphic>(child, "ImageGraphic");
        Texture2D* texture = Make<Texture2D>();
        texture->InitTexture(128, 128, kTexFormatRGBA32, 0, 1, -1, 0);
        made.push_back(texture->GetInstanceID());
        Sprite* sprite = Make<Sprite>();
        EXPECT_TRUE(sprite->Initialize(texture, SpriteRect{0, 0, 100, 40}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(0, 0, 0, 0)));
        sprite->PostLoad(0);
        made.push_back(sprite->GetInstanceID());
        VelmoEngine_UI_ImageGraphic_set_sprite(image, reinterpret_cast<VelmoEngine_Sprite*>(ScriptingWrapperForObject(sprite)), nullptr);
        auto* inner = Add<VelmoEngine_UI_HorizontalLayoutGroup>(child, "HorizontalLayoutGroup");
        VelmoEngine_RectOffset* padding = corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(inner)->m_Padding;
        VelmoEngine_RectOffset_set_left(padding, 25, nullptr);
        VelmoEngine_RectOffset_set_right(padding, 25, nullptr);
        return child;
    }
    // A laid-out column of a padded group (30 high while the group is enabled) above an image: where the image sits
    // tells whether the column was laid out with the group or without it.
    struct PaddedColumn
    {
        UI::RectTransform* column;
        VelmoEngine_UI_HorizontalLayoutGroup* group;
        UI::RectTransform* below;
    };
    PaddedColumn MakePaddedColumn()
    {
        UI::RectTransform* column = Rect("Column", 120, 200);
        auto* outer = Add<VelmoEngine_UI_VerticalLayoutGroup>(column, "VerticalLayoutGroup");
        corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(outer)->m_ExpandChildHeight = false;
        UI::RectTransform* padded = Rect("Padded", 10, 10, column);
        auto* group = Add<VelmoEngine_UI_HorizontalLayoutGroup>(padded, "HorizontalLayoutGroup");
        VelmoEngine_RectOffset_set_top(corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(group)->m_Padding, 30, nullptr);
        UI::RectTransform* below = SizedChild("Below", column);
        column->GetGameObject()->Activate();
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
        return {column, group, below};
    }
    static float Inset(UI::RectTransform* child) { return child->GetAnchoredPosition().x; }
    static float Width(UI::RectTransform* child) { return child->GetSizeDelta().x; }
};

TEST_F(UiLayoutTest, AHorizontalGroupShrinksBetweenMinAndPreferredAndSharesExtraRoom)
{
    UI::RectTransform* row = Rect("Row", 300, 40);
    auto* group = Add<VelmoEngine_UI_HorizontalLayoutGroup>(row, "HorizontalLayoutGroup");
    auto* linear = corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(group);
    auto* base = corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(group);
    VelmoEngine_RectOffset_set_left(base->m_Padding, 10, nullptr);
    VelmoEngine_RectOffset_set_right(base->m_Padding, 10, nullptr);
    linear->m_Spacing = 10;
    linear->m_ExpandChildWidth = false;
    UI::RectTransform* first = SizedChild("First", row);
    UI::RectTransform* second = SizedChild("Second", row);
    row->GetGameObject()->Activate();

    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(row), nullptr);
    EXPECT_EQ(VelmoEngine_UI_LayoutGroupBase_get_minWidth(base, nullptr), 130.0f);
    EXPECT_EQ(VelmoEngine_UI_LayoutGroupBase_get_preferredWidth(base, nullptr), 230.0f);
    EXPECT_EQ(Width(first), 100.0f);
    EXPECT_EQ(Inset(first), 10.0f);
    EXPECT_EQ(Inset(second), 120.0f);

    base->m_ChildPlacement = 1; // upper centre: the block of 230 sits in the middle of 300
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(row), nullptr);
    EXPECT_EQ(Inset(first), 45.0f);
    EXPECT_EQ(Inset(second), 155.0f);

    row->SetSizeDelta(Vector2f(180, 40)); // halfway from min to preferred: each child halfway from 50 to 100
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(row), nullptr);
    EXPECT_EQ(Width(first), 75.0f);
    EXPECT_EQ(Inset(first), 10.0f);
    EXPECT_EQ(Inset(second), 95.0f);

    row->SetSizeDelta(Vector2f(300, 40));
    linear->m_ExpandChildWidth = true; // the 70 left over shared evenly; the placement has nothing to move
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(row), nullptr);
    EXPECT_EQ(Width(first), 135.0f);
    EXPECT_EQ(Width(second), 135.0f);
    EXPECT_EQ(Inset(second), 155.0f);
}

TEST_F(UiLayoutTest, AVerticalGroupStacksItsChildrenDownFromTheTop)
{
    UI::RectTransform* column = Rect("Column", 120, 200);
    auto* group = Add<VelmoEngine_UI_VerticalLayoutGroup>(column, "VerticalLayoutGroup");
    auto* linear = corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(group);
    linear->m_Spacing = 5;
    linear->m_ExpandChildHeight = false;
    UI::RectTransform* first = SizedChild("First", column);
    UI::RectTransform* second = SizedChild("Second", column);
    column->GetGameObject()->Activate();
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(column), nullptr);
    // Each child prefers 40 high (its sprite); positions are measured down from the top edge, pivots at the bottom.
    EXPECT_EQ(first->GetSizeDelta().y, 40.0f);
    EXPECT_EQ(first->GetAnchoredPosition().y, -40.0f);
    EXPECT_EQ(second->GetAnchoredPosition().y, -85.0f);
    // Across the column the children fill its width, as they can grow (expand width is on).
    EXPECT_EQ(first->GetSizeDelta().x, 120.0f);
}

TEST_F(UiLayoutTest, MarkingAChildOfNestedGroupsQueuesOneJobForTheTopmost)
{
    UI::RectTransform* outer = Rect("Outer", 300, 100);
    Add<VelmoEngine_UI_VerticalLayoutGroup>(outer, "VerticalLayoutGroup");
    UI::RectTransform* inner = Rect("Inner", 100, 100, outer);
    Add<VelmoEngine_UI_HorizontalLayoutGroup>(inner, "HorizontalLayoutGroup");
    UI::RectTransform* leaf = Rect("Leaf", 10, 10, inner);
    UI::RectTransform* loose = Rect("Loose", 10, 10);
    outer->GetGameObject()->Activate();
    loose->GetGameObject()->Activate();
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);

    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(ManagedRect(leaf), nullptr);
    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(ManagedRect(inner), nullptr);
    VelmoEngine_UI_LayoutRebuild_MarkForRebuild(ManagedRect(loose), nullptr); // no controller, no group above: nothing
    System_Collections_Generic_List_1_Object* queue = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr)->m_LayoutQueue;
    ASSERT_EQ(queue->_size, 1);
    auto* job = reinterpret_cast<VelmoEngine_UI_LayoutRebuild*>(System_Collections_Generic_List_1_Object_get_Item(queue, 0, nullptr));
    EXPECT_EQ(job->m_Root, ManagedRect(outer));

    // The pass lays the root out (the inner group fills the outer one's width) and empties the queue.
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    EXPECT_EQ(queue->_size, 0);
    EXPECT_EQ(inner->GetSizeDelta().x, 300.0f);
}

// The cell a grid child sits in, read back from its placement (cells of 100 from the upper-left corner, pivots at
// the lower left).
struct Cell
{
    int column, row;
};
Cell CellOf(UI::RectTransform* child)
{
    return Cell{int(std::lround(child->GetAnchoredPosition().x / 100.0f)), int(std::lround(-child->GetAnchoredPosition().y / 100.0f)) - 1};
}

TEST_F(UiLayoutTest, AFreeGridTakesTheColumnsItsWidthHoldsAndThePreferredSquare)
{
    UI::RectTransform* grid = Rect("Grid", 250, 50);
    auto* group = Add<VelmoEngine_UI_GridLayoutGroup>(grid, "GridLayoutGroup");
    auto* base = corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(group);
    for (int i = 0; i < 5; ++i)
        Rect("Cell", 10, 10, grid);
    grid->GetGameObject()->Activate();
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(grid), nullptr);
    EXPECT_EQ(VelmoEngine_UI_LayoutGroupBase_get_preferredWidth(base, nullptr), 300.0f); // ceil(sqrt 5) columns
    EXPECT_EQ(VelmoEngine_UI_LayoutGroupBase_get_minWidth(base, nullptr), 100.0f);
    EXPECT_EQ(VelmoEngine_UI_LayoutGroupBase_get_minHeight(base, nullptr), 300.0f); // 2 columns in 250: 3 rows
    EXPECT_EQ(VelmoEngine_UI_LayoutGroupBase_get_preferredHeight(base, nullptr), 300.0f);
}

TEST_F(UiLayoutTest, GridCellsFollowTheCountRuleStartCornerAndFillAxis)
{
    struct Case
    {
        const char* what;
        VelmoEngine_UI_GridCountRule rule;
        int32_t fixedCount;
        VelmoEngine_UI_GridStartCorner corner;
        VelmoEngine_UI_GridFillAxis fill;
        float spacingX;
        int children, probe;
        Cell expected;
    } cases[] = {
        {"3 fixed columns", VelmoEngine_UI_GridCountRule_FixedColumns, 3, VelmoEngine_UI_GridStartCorner_TopLeft, VelmoEngine_UI_GridFillAxis_RowsFirst, 0, 7, 6, {0, 2}},
        {"from the lower right", VelmoEngine_UI_GridCountRule_FixedColumns, 3, VelmoEngine_UI_GridStartCorner_BottomRight, VelmoEngine_UI_GridFillAxis_RowsFirst, 0, 7, 6, {2, 0}},
        {"2 fixed rows, columns first", VelmoEngine_UI_GridCountRule_FixedRows, 2, VelmoEngine_UI_GridStartCorner_TopLeft, VelmoEngine_UI_GridFillAxis_ColumnsFirst, 0, 5, 2, {1, 0}},
        {"a stored count below 1 reads as 1", VelmoEngine_UI_GridCountRule_FixedColumns, -3, VelmoEngine_UI_GridStartCorner_TopLeft, VelmoEngine_UI_GridFillAxis_RowsFirst, 0, 3, 2, {0, 2}},
        {"a pitch of 0: one row", VelmoEngine_UI_GridCountRule_Free, 2, VelmoEngine_UI_GridStartCorner_TopLeft, VelmoEngine_UI_GridFillAxis_RowsFirst, -100, 6, 5, {0, 0}},
    };
    for (const Case& c : cases)
    {
        UI::RectTransform* grid = Rect("Grid", 300, 300);
        auto* group = Add<VelmoEngine_UI_GridLayoutGroup>(grid, "GridLayoutGroup");
        group->m_CountRule = c.rule;
        group->m_FixedCount = c.fixedCount;
        group->m_StartCorner = c.corner;
        group->m_FillAxis = c.fill;
        group->m_CellSpacing = VelmoEngine_Vector2{c.spacingX, 0.0f};
        std::vector<UI::RectTransform*> children;
        for (int i = 0; i < c.children; ++i)
            children.push_back(Rect("Cell", 10, 10, grid));
        grid->GetGameObject()->Activate();
        VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(grid), nullptr);
        const Cell cell = CellOf(children[size_t(c.probe)]);
        EXPECT_EQ(cell.column, c.expected.column) << c.what;
        EXPECT_EQ(cell.row, c.expected.row) << c.what;
        EXPECT_EQ(children[0]->GetSizeDelta().x, 100.0f) << c.what;
        for (UI::RectTransform* child : children)
            EXPECT_TRUE(std::isfinite(child->GetAnchoredPosition().x) && std::isfinite(child->GetAnchoredPosition().y)) << c.what;
    }
}

TEST_F(UiLayoutTest, SettingAFixedCountBelowOneStoresOne)
{
    UI::RectTransform* grid = Rect("Grid", 300, 300);
    auto* group = Add<VelmoEngine_UI_GridLayoutGroup>(grid, "GridLayoutGroup");
    VelmoEngine_UI_GridLayoutGroup_set_fixedCount(group, 0, nullptr);
    EXPECT_EQ(group->m_FixedCount, 1);
}

// Every property setter of the groups stores a changed value and queues the group's layout once; the value it holds
// already (for floats NaN over NaN, for the padding the same record or null over null) marks nothing.
TEST_F(UiLayoutTest, AGroupPropertyMarksTheLayoutOnlyWhenItsValueChanges)
{
    UI::RectTransform* row = Rect("Row", 300, 100);
    auto* linear = corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(Add<VelmoEngine_UI_HorizontalLayoutGroup>(row, "HorizontalLayoutGroup"));
    auto* base = corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(linear);
    UI::RectTransform* cells = Rect("Cells", 300, 100);
    auto* grid = Add<VelmoEngine_UI_GridLayoutGroup>(cells, "GridLayoutGroup");
    row->GetGameObject()->Activate();
    cells->GetGameObject()->Activate();
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    System_Collections_Generic_List_1_Object* queue = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr)->m_LayoutQueue;
    ASSERT_EQ(queue->_size, 0);

    VelmoEngine_RectOffset* padding = base->m_Padding;
    auto* otherPadding = corvan::vm::NewObject<VelmoEngine_RectOffset>(ClassIn("VelmoEngine", "VelmoEngine", "RectOffset"));
    VelmoEngine_RectOffset_ctor_0(otherPadding, nullptr);
    const float nan = std::nanf("");
    const struct
    {
        const char* what;
        std::function<void()> set;
        int queued;
    } cases[] = {
        {"the same spacing", [&] { VelmoEngine_UI_LinearLayoutGroup_set_spacing(linear, 0.0f, nullptr); }, 0},
        {"another spacing", [&] { VelmoEngine_UI_LinearLayoutGroup_set_spacing(linear, 5.0f, nullptr); }, 1},
        {"a NaN spacing", [&] { VelmoEngine_UI_LinearLayoutGroup_set_spacing(linear, nan, nullptr); }, 1},
        {"NaN over NaN", [&] { VelmoEngine_UI_LinearLayoutGroup_set_spacing(linear, nan, nullptr); }, 0},
        {"the same expand flag", [&] { VelmoEngine_UI_LinearLayoutGroup_set_expandChildWidth(linear, true, nullptr); }, 0},
        {"another expand flag", [&] { VelmoEngine_UI_LinearLayoutGroup_set_expandChildWidth(linear, false, nullptr); }, 1},
        {"the same placement", [&] { VelmoEngine_UI_LayoutGroupBase_set_childPlacement(base, 0, nullptr); }, 0},
        {"another placement", [&] { VelmoEngine_UI_LayoutGroupBase_set_childPlacement(base, 4, nullptr); }, 1},
        {"the same padding", [&] { VelmoEngine_UI_LayoutGroupBase_set_padding(base, padding, nullptr); }, 0},
        {"another padding", [&] { VelmoEngine_UI_LayoutGroupBase_set_padding(base, otherPadding, nullptr); }, 1},
        {"no padding", [&] { VelmoEngine_UI_LayoutGroupBase_set_padding(base, nullptr, nullptr); }, 1},
        {"null over null", [&] { VelmoEngine_UI_LayoutGroupBase_set_padding(base, nullptr, nullptr); }, 0},
        {"the same cell size", [&] { VelmoEngine_UI_GridLayoutGroup_set_cellSize(grid, VelmoEngine_Vector2{100, 100}, nullptr); }, 0},
        {"another cell height", [&] { VelmoEngine_UI_GridLayoutGroup_set_cellSize(grid, VelmoEngine_Vector2{100, 50}, nullptr); }, 1},
        {"the same corner", [&] { VelmoEngine_UI_GridLayoutGroup_set_startCorner(grid, VelmoEngine_UI_GridStartCorner_TopLeft, nullptr); }, 0},
        {"another corner", [&] { VelmoEngine_UI_GridLayoutGroup_set_startCorner(grid, VelmoEngine_UI_GridStartCorner_BottomRight, nullptr); }, 1},
        {"a count below one, stored as one", [&] { VelmoEngine_UI_GridLayoutGroup_set_fixedCount(grid, 0, nullptr); }, 1},
        {"another count below one", [&] { VelmoEngine_UI_GridLayoutGroup_set_fixedCount(grid, -5, nullptr); }, 0},
    };
    for (const auto& c : cases)
    {
        c.set();
        EXPECT_EQ(queue->_size, c.queued) << c.what;
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    }
    EXPECT_EQ(linear->m_ExpandChildWidth, false);
    EXPECT_EQ(base->m_ChildPlacement, 4);
    EXPECT_EQ(base->m_Padding, nullptr);
    EXPECT_EQ(grid->m_CellSize.y, 50.0f);
    EXPECT_EQ(grid->m_StartCorner, VelmoEngine_UI_GridStartCorner_BottomRight);
    EXPECT_EQ(grid->m_FixedCount, 1);

    // The setter itself, on a receiver of none: the null reference error, nothing stored.
    float field = 1.0f;
    EXPECT_THROW(VelmoEngine_UI_LayoutGroupBase_SetLayoutProperty_Single(nullptr, &field, 2.0f, nullptr), CorvanExceptionWrapper);
    EXPECT_EQ(field, 1.0f);
}

// A layout element at priority 1 speaks over the image and the group of its object (priority 0); without an opinion
// it leaves them theirs. An ignored child leaves its parent's group.
TEST_F(UiLayoutTest, ALayoutElementOverridesTheSizesOfItsObjectAndCanLeaveTheGroup)
{
    UI::RectTransform* row = Rect("Row", 400, 40);
    auto* group = Add<VelmoEngine_UI_HorizontalLayoutGroup>(row, "HorizontalLayoutGroup");
    corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(group)->m_ExpandChildWidth = false;
    UI::RectTransform* first = SizedChild("First", row);
    UI::RectTransform* second = SizedChild("Second", row);
    auto* element = Add<VelmoEngine_UI_LayoutElement>(first, "LayoutElement");
    row->GetGameObject()->Activate();
    EXPECT_EQ(VelmoEngine_UI_LayoutQuery_QueryPreferredWidth(ManagedRect(first), nullptr), 100.0f) << "no opinion yet";
    VelmoEngine_UI_LayoutElement_set_preferredWidth(element, 200.0f, nullptr);
    EXPECT_EQ(VelmoEngine_UI_LayoutQuery_QueryPreferredWidth(ManagedRect(first), nullptr), 200.0f);
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(row), nullptr);
    EXPECT_EQ(Width(first), 200.0f);
    EXPECT_EQ(Inset(second), 200.0f);

    VelmoEngine_UI_LayoutElement_set_ignoredByLayout(element, true, nullptr);
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(row), nullptr);
    EXPECT_EQ(Inset(second), 0.0f) << "the ignored child no longer takes room";
    EXPECT_EQ(VelmoEngine_UI_LayoutQuery_QueryPreferredWidth(ManagedRect(first), nullptr), 200.0f) << "its own sizes still count";
}

// The fitter sizes the column from the totals its group computed, before the group places the children.
TEST_F(UiLayoutTest, AContentSizeFitterGivesItsGroupThePreferredHeightInTheSamePass)
{
    UI::RectTransform* column = Rect("Column", 120, 500);
    auto* group = Add<VelmoEngine_UI_VerticalLayoutGroup>(column, "VerticalLayoutGroup");
    auto* linear = corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(group);
    linear->m_Spacing = 5;
    linear->m_ExpandChildHeight = false;
    auto* fitter = Add<VelmoEngine_UI_ContentSizeFitter>(column, "ContentSizeFitter");
    fitter->m_HeightFit = VelmoEngine_UI_SizeFitMode_PreferredSize;
    UI::RectTransform* first = SizedChild("First", column);
    SizedChild("Second", column);
    UI::RectTransform* third = SizedChild("Third", column);
    column->GetGameObject()->Activate();
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(column), nullptr);
    EXPECT_EQ(column->GetSizeDelta().y, 130.0f);
    EXPECT_EQ(column->GetSizeDelta().x, 120.0f) << "the width keeps its size";
    EXPECT_EQ(first->GetAnchoredPosition().y, -40.0f);
    EXPECT_EQ(third->GetAnchoredPosition().y, -130.0f) << "placed in the fitted height, from the top";
    fitter->m_HeightFit = VelmoEngine_UI_SizeFitMode_MinimumSize; // images ask no minimum height: the spacing is left
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(column), nullptr);
    EXPECT_EQ(column->GetSizeDelta().y, 10.0f);
}

TEST_F(UiLayoutTest, AnAspectRatioFitterKeepsItsRatioInsideOrOverItsParent)
{
    struct Case
    {
        VelmoEngine_UI_AspectFitMode mode;
        float ratio, width, height;
    } cases[] = {
        {VelmoEngine_UI_AspectFitMode_FitInsideParent, 2.0f, 400.0f, 200.0f},
        {VelmoEngine_UI_AspectFitMode_CoverParent, 2.0f, 800.0f, 400.0f},
        {VelmoEngine_UI_AspectFitMode_WidthDrivesHeight, 0.5f, 100.0f, 200.0f},
        {VelmoEngine_UI_AspectFitMode_HeightDrivesWidth, 3.0f, 150.0f, 50.0f},
        {VelmoEngine_UI_AspectFitMode_FitInsideParent, 0.0f, 100.0f, 50.0f}, // a ratio of 0 acts as off
        {VelmoEngine_UI_AspectFitMode_WidthDrivesHeight, -1.0f, 100.0f, 50.0f},
    };
    for (const Case& c : cases)
    {
        UI::RectTransform* parent = Rect("Parent", 400, 400);
        UI::RectTransform* child = Rect("Child", 100, 50, parent);
        auto* fitter = Add<VelmoEngine_UI_AspectRatioFitter>(child, "AspectRatioFitter");
        parent->GetGameObject()->Activate();
        fitter->m_Ratio = c.ratio;
        VelmoEngine_UI_AspectRatioFitter_set_mode(fitter, c.mode, nullptr);
        const auto r = child->ComputedRect();
        EXPECT_FLOAT_EQ(r.width, c.width) << int(c.mode) << " at " << c.ratio;
        EXPECT_FLOAT_EQ(r.height, c.height) << int(c.mode) << " at " << c.ratio;
    }
}
// The engine asking for a rect transform's driven properties again (after a load, an animation or a deactivation)
// queues the layout that drives them: a child of a group gets the group's job; a rectangle nothing lays out queues
// nothing.
TEST_F(UiLayoutTest, AskingForDrivenPropertiesAgainQueuesTheLayoutThatDrivesThem)
{
    UI::RectTransform* column = Rect("Column", 120, 200);
    Add<VelmoEngine_UI_VerticalLayoutGroup>(column, "VerticalLayoutGroup");
    UI::RectTransform* child = SizedChild("Child", column);
    UI::RectTransform* loose = Rect("Loose", 10, 10);
    column->GetGameObject()->Activate();
    loose->GetGameObject()->Activate();
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    System_Collections_Generic_List_1_Object* queue = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr)->m_LayoutQueue;
    ASSERT_EQ(queue->_size, 0);
    EXPECT_EQ(child->GetSizeDelta().x, 120.0f);

    loose->SendReapplyDrivenProperties();
    EXPECT_EQ(queue->_size, 0);
    child->SendReapplyDrivenProperties();
    ASSERT_EQ(queue->_size, 1) << "the engine's ask reaches the layout through the managed event";
    EXPECT_EQ(reinterpret_cast<VelmoEngine_UI_LayoutRebuild*>(System_Collections_Generic_List_1_Object_get_Item(queue, 0, nullptr))->m_Root,
              ManagedRect(column));
    // Set behind the group's back, the child's width comes back with the pass.
    child->SetSizeDelta(Vector2f(7, 40));
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    EXPECT_EQ(queue->_size, 0);
    EXPECT_EQ(child->GetSizeDelta().x, 120.0f);

    // Asked while the layout phases run, the rectangle waits for the next pass.
    VelmoEngine_UI_CanvasRebuildRegistry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    registry->m_PerformingLayoutUpdate = true;
    VelmoEngine_RectTransform_SendReapplyDrivenProperties(ManagedRect(child), nullptr);
    registry->m_PerformingLayoutUpdate = false;
    EXPECT_EQ(queue->_size, 0);
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_LayoutRebuild_StaticFields>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "LayoutRebuild"));
    ASSERT_NE(statics->s_NextFrame, nullptr);
    EXPECT_EQ(statics->s_NextFrame->_size, 1);
    child->SetSizeDelta(Vector2f(7, 40));
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    EXPECT_EQ(child->GetSizeDelta().x, 120.0f) << "marked at the start of the next pass and laid out in it";
}


// A group disabled while the layout phases run (which take no new job) still has the layout around it redone: at the
// next pass, as it would be by a pass of its own.
TEST_F(UiLayoutTest, AGroupDisabledWhileTheLayoutRunsIsLaidOutWithoutAtTheNextPass)
{
    const PaddedColumn made = MakePaddedColumn();
    UI::RectTransform* column = made.column;
    VelmoEngine_UI_HorizontalLayoutGroup* group = made.group;
    UI::RectTransform* below = made.below;
    const Vector2f with = below->GetAnchoredPosition();

    VelmoEngine_UI_CanvasRebuildRegistry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    registry->m_PerformingLayoutUpdate = true;
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(group), false, nullptr);
    registry->m_PerformingLayoutUpdate = false;
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    const Vector2f after = below->GetAnchoredPosition();
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(column), nullptr);
    EXPECT_NE(after.y, with.y) << "the column laid out again without the padded group";
    EXPECT_EQ(after.y, below->GetAnchoredPosition().y);
}

// A group's mark made while the layout phases run waits for the next pass only while the group is there: disabled or
// destroyed before it, the group leaves nothing waiting, and the layout around it is what its disable asked for.
TEST_F(UiLayoutTest, AMarkMadeDuringLayoutDiesWithItsDisabledOrDestroyedGroup)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UI_LayoutRebuild_StaticFields>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "LayoutRebuild"));
    VelmoEngine_UI_CanvasRebuildRegistry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    for (const bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        const PaddedColumn made = MakePaddedColumn();
        UI::RectTransform* column = made.column;
        VelmoEngine_UI_HorizontalLayoutGroup* group = made.group;
        UI::RectTransform* below = made.below;

        // Marked while the layout runs; the mark waits.
        registry->m_PerformingLayoutUpdate = true;
        VelmoEngine_UI_LayoutGroupBase_MarkDirty(corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(group), nullptr);
        registry->m_PerformingLayoutUpdate = false;
        ASSERT_NE(statics->s_NextFrame, nullptr);
        ASSERT_EQ(statics->s_NextFrame->_size, 1);
        auto* groupObject = reinterpret_cast<VelmoEngine_Object*>(group);
        if (destroy)
            VelmoEngine_Object_DestroyImmediate(groupObject, false, nullptr);
        else
            VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(group), false, nullptr);
        // What is queued now is the disable's own mark; the waiting one adds nothing to it.
        System_Collections_Generic_List_1_Object* queue = registry->m_LayoutQueue;
        const int32_t queuedByDisable = queue->_size;
        VelmoEngine_UI_LayoutRebuild_MarkDeferred(nullptr);
        EXPECT_EQ(queue->_size, queuedByDisable);
        EXPECT_TRUE(statics->s_NextFrame == nullptr || statics->s_NextFrame->_size == 0);
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
        const float placed = below->GetAnchoredPosition().y;
        VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(column), nullptr);
        EXPECT_EQ(placed, below->GetAnchoredPosition().y) << "laid out without the group";
        EXPECT_EQ(queue->_size, 0);
    }
}

// A rebuild leaves the component list cache as it found it: the walks and votes ask the engine's kept record into
// buffers of their own, so nested groups take no list, and any list something else takes (a size source that
// searches) goes back empty (none lost, none returned twice, none holding components).
TEST_F(UiLayoutTest, ARebuildGivesBackEveryComponentListItTakes)
{
    UI::RectTransform* column = Rect("Column", 120, 200);
    Add<VelmoEngine_UI_VerticalLayoutGroup>(column, "VerticalLayoutGroup");
    for (const char* name : {"First", "Second", "Third"})
        SizedChild(name, column);
    column->GetGameObject()->Activate();
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(column), nullptr);
    // The cache's lists are the shared list pool's of object: the ones on its stack now.
    auto pooled = [] {
        VmClassRecord* owner = VelmoEngine_UI_ComponentListCache_Take_Uses().VelmoEngine_UI_SharedListPool_1_Object_Get->declaring_class;
        auto* pool = owner->static_data != nullptr ? *static_cast<VelmoEngine_UI_RecyclingPool_1_Object**>(owner->static_data) : nullptr;
        System_Collections_Generic_Stack_1_Object* stack = pool != nullptr ? pool->m_Stack : nullptr;
        std::vector<CorvanObject*> lists;
        for (int32_t i = 0; stack != nullptr && i < stack->_size; ++i)
            lists.push_back(corvan::vm::LoadArrayElement<CorvanObject*>(stack->_array, i));
        std::sort(lists.begin(), lists.end());
        return lists;
    };
    const std::vector<CorvanObject*> warm = pooled();

    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(column), nullptr);
    const std::vector<CorvanObject*> after = pooled();
    EXPECT_EQ(after, warm);
    EXPECT_EQ(std::adjacent_find(after.begin(), after.end()), after.end()) << "a list returned twice";
    for (CorvanObject* list : after)
        EXPECT_EQ(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list)->_size, 0);
    EXPECT_EQ(Width(static_cast<UI::RectTransform*>(column->GetChild(0))), 120.0f) << "the group still lays its children out";
}

// A rectangle without a game object (a damaged scene's transform that its object dropped) still hears the ask; the
// layout's handler raises on it. With managed exceptions fatal, as in the player, the raise is logged once with the
// rectangle's id and the work goes on.
TEST_F(UiLayoutTest, AnAskForARectangleWithoutAGameObjectIsLoggedAndTheWorkGoesOn)
{
    ASSERT_TRUE(GetFatalManagedExceptions());
    // A group at work first: the layout subscribes to the ask when its class starts.
    UI::RectTransform* column = Rect("Column", 120, 200);
    Add<VelmoEngine_UI_VerticalLayoutGroup>(column, "VerticalLayoutGroup");
    column->GetGameObject()->Activate();
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    auto* orphan = Make<UI::RectTransform>();
    made.push_back(orphan->GetInstanceID());
    CapturedLog log;
    orphan->SendReapplyDrivenProperties();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, LogType_Exception);
    EXPECT_NE(log.entries[0].message.find("The component is not attached to any game object!"), std::string::npos) << log.entries[0].message;
    EXPECT_EQ(log.entries[0].instanceID, orphan->GetInstanceID());
}
} // namespace
} // namespace game_scene_tests
