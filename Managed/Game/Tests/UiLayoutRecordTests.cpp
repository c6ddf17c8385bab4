// The engine's kept record of each object's layout components: a vertical group re-laid out after each change to its
// children's components (one added, disabled, enabled, destroyed, a child deactivated, a script assigned later) gives
// the layout a fresh search would, and an unchanged hierarchy is answered without making its records again. A rebuild
// (kept answers, children gathered in one call, sizes kept for the placement, placement in runs, plain children placed
// on both axes at once) lays a table of groups out exactly as the one-by-one walks do.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Scripting/ComponentClassRecord.h"
#include "Runtime/UI/Bindings/KeptChildGathers.h"
#include "Runtime/UI/Bindings/LayoutComponentBindings.h"

#include <functional>
#include <limits>
#include <vector>

namespace game_scene_tests
{
namespace
{
class UiLayoutRecordTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartUiTestRuntime()); }

    // A column 100 wide, 3000 high, its children stacked from the top with no spacing, each as high as it prefers.
    void MakeColumn(int children)
    {
        column = Rect("Column");
        column->SetSizeDelta(Vector2f(100, 3000));
        groupBehaviour = Attach(*column->GetGameObject(), "VerticalLayoutGroup", "VelmoEngine.UI");
        auto* group = Managed<VelmoEngine_UI_VerticalLayoutGroup>(groupBehaviour);
        corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(group)->m_ExpandChildHeight = false;
        for (int i = 0; i < children; ++i)
        {
            UI::RectTransform* child = Rect("Row", column);
            child->SetSizeDelta(Vector2f(10, 10));
            child->SetAnchorMin(Vector2f(0.5f, 0.5f));
            child->SetAnchorMax(Vector2f(0.5f, 0.5f));
            child->SetPivot(Vector2f(0.5f, 0.5f));
            rows.push_back(child);
            elements.push_back(Element(child, 10.0f * float(i + 1)));
        }
        column->GetGameObject()->Activate();
    }
    ZiviDozavadod* ElementBehaviour(UI::RectTransform* rect)
    {
        return Attach(*rect->GetGameObject(), "LayoutElement", "VelmoEngine.UI");
    }
    VelmoEngine_UI_LayoutElement* Element(UI::RectTransform* rect, float preferredHeight)
    {
        auto* element = Managed<VelmoEngine_UI_LayoutElement>(ElementBehaviour(rect));
        element->m_PreferredHeight = preferredHeight;
        return element;
    }
    void Rebuild()
    {
        VelmoEngine_UI_LayoutRebuild_RebuildImmediate(reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column)), nullptr);
    }
    // Each row's height and distance from the column's top edge.
    std::vector<std::pair<float, float>> Placement() const
    {
        std::vector<std::pair<float, float>> out;
        for (UI::RectTransform* row : rows)
        {
            const float height = row->GetSizeDelta().y;
            out.emplace_back(height, -(row->GetAnchoredPosition().y - height * row->GetPivot().y) - height);
        }
        return out;
    }
    using Rows = std::vector<std::pair<float, float>>;

    // The rows' anchors, size deltas and anchored positions, four a row.
    std::vector<Vector2f> RowPoses() const
    {
        std::vector<Vector2f> out;
        for (const UI::RectTransform* row : rows)
            out.insert(out.end(), {row->GetAnchorMin(), row->GetAnchorMax(), row->GetSizeDelta(), row->GetAnchoredPosition()});
        return out;
    }
    // The walks run on a column of three rows outside a rebuild, then on a new column inside a rebuild's kept
    // answers: the rows' poses after each.
    std::pair<std::vector<Vector2f>, std::vector<Vector2f>> OutsideAndInsideARebuild(const std::function<void()>& walks)
    {
        MakeColumn(3);
        walks();
        std::vector<Vector2f> outside = RowPoses();
        rows.clear();
        elements.clear();
        MakeColumn(3);
        {
            const velmo_ui::layout::LayoutRebuildScope answers;
            walks();
        }
        return {outside, RowPoses()};
    }

    UI::RectTransform* column = nullptr;
    ZiviDozavadod* groupBehaviour = nullptr;
    std::vector<UI::RectTransform*> rows;
    std::vector<VelmoEngine_UI_LayoutElement*> elements;
};

TEST_F(UiLayoutRecordTest, EachChangeToAChildsComponentsIsSeenByTheNextRebuild)
{
    MakeColumn(3);
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {20, 10}, {30, 30}}));

    // A second element of the same priority on the first row: the larger preferred height wins.
    ZiviDozavadod* added = ElementBehaviour(rows[0]);
    Managed<VelmoEngine_UI_LayoutElement>(added)->m_PreferredHeight = 50;
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{50, 0}, {20, 50}, {30, 70}})) << "added";

    added->SetEnabled(false);
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {20, 10}, {30, 30}})) << "disabled";

    added->SetEnabled(true);
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{50, 0}, {20, 50}, {30, 70}})) << "enabled again";

    DestroyObjectChecked(added, false);
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {20, 10}, {30, 30}})) << "destroyed";

    // The middle row leaves the group while its object is inactive and keeps its last placement.
    rows[1]->GetGameObject()->Deactivate(0);
    Rebuild();
    EXPECT_EQ(Placement()[2], (std::pair<float, float>{30, 10})) << "deactivated";
    rows[1]->GetGameObject()->Activate();
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {20, 10}, {30, 30}})) << "active again";

    // The first row's element asks to be left out, then a row whose element's class arrives after the row joined
    // the record.
    elements[0]->m_IgnoredByLayout = true;
    Rebuild();
    EXPECT_EQ(Placement()[1], (std::pair<float, float>{20, 0})) << "ignored";
    elements[0]->m_IgnoredByLayout = false;
    ZiviDozavadod* late = Make<ZiviDozavadod>();
    rows[1]->GetGameObject()->AddComponentInternal(late);
    Rebuild();
    late->SetScript(PPtr<MonoScript>(Script("VelmoEngine.UI", "LayoutElement")));
    Managed<VelmoEngine_UI_LayoutElement>(late)->m_PreferredHeight = 70;
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {70, 10}, {30, 80}})) << "script assigned later";
}

TEST_F(UiLayoutRecordTest, AnUnchangedHierarchyIsAnsweredFromTheKeptRecords)
{
    MakeColumn(20);
    Rebuild();
    const uint64_t made = LayoutComponentClassRecord().RecordsMade();
    Rebuild();
    Rebuild();
    EXPECT_EQ(LayoutComponentClassRecord().RecordsMade(), made) << "no record made again while nothing changed";
    EXPECT_EQ(Placement()[19], (std::pair<float, float>{200, 1900}));

    ElementBehaviour(rows[5]);
    Rebuild();
    EXPECT_EQ(LayoutComponentClassRecord().RecordsMade(), made + 1) << "only the changed row's record is made again";
}
// Within one rebuild each rectangle's layout components are those of its first question: an element enabled, disabled
// or added while the rebuild runs is seen by the next rebuild (a rebuild inside another asks afresh); one destroyed
// meanwhile is left out at once.
TEST_F(UiLayoutRecordTest, ARebuildKeepsEachRectanglesFirstAnswer)
{
    MakeColumn(1);
    auto* row = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(rows[0]));
    auto preferred = [&] { return VelmoEngine_UI_LayoutQuery_QueryPreferredHeight(row, nullptr); };
    ZiviDozavadod* second = ElementBehaviour(rows[0]);
    Managed<VelmoEngine_UI_LayoutElement>(second)->m_PreferredHeight = 50;
    second->SetEnabled(false);
    ZiviDozavadod* third = nullptr;
    {
        const velmo_ui::layout::LayoutRebuildScope answers;
        EXPECT_EQ(preferred(), 10.0f);
        second->SetEnabled(true);
        EXPECT_EQ(preferred(), 10.0f) << "enabled during the rebuild";
        third = ElementBehaviour(rows[0]);
        Managed<VelmoEngine_UI_LayoutElement>(third)->m_PreferredHeight = 70;
        EXPECT_EQ(preferred(), 10.0f) << "added during the rebuild";
    }
    EXPECT_EQ(preferred(), 70.0f) << "outside a rebuild every question is answered afresh";
    {
        const velmo_ui::layout::LayoutRebuildScope answers;
        EXPECT_EQ(preferred(), 70.0f);
        DestroyObjectChecked(third, false);
        EXPECT_EQ(preferred(), 50.0f) << "destroyed during the rebuild";
        second->SetEnabled(false);
        EXPECT_EQ(preferred(), 50.0f) << "disabled during the rebuild";
        {
            const velmo_ui::layout::LayoutRebuildScope inner;
            EXPECT_EQ(preferred(), 10.0f) << "a rebuild inside another asks afresh";
        }
        EXPECT_EQ(preferred(), 50.0f) << "the outer rebuild keeps its answer";
    }
    EXPECT_EQ(preferred(), 10.0f);
}


// The four walks without a rebuild's kept answers: every question asked of the engine, each child sized and placed
// one by one (the path before the kept answers, children and sizes).
void RebuildOneByOne(VelmoEngine_RectTransform* root)
{
    VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, false, nullptr);
    VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, false, nullptr);
    VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, true, nullptr);
    VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
}

// A rectangle's anchors, size delta and anchored position.
struct Pose
{
    Vector2f anchorMin, anchorMax, sizeDelta, position;
    bool operator==(const Pose& o) const
    {
        return anchorMin == o.anchorMin && anchorMax == o.anchorMax && sizeDelta == o.sizeDelta && position == o.position;
    }
};

Pose PoseOf(const UI::RectTransform* rect)
{
    return {rect->GetAnchorMin(), rect->GetAnchorMax(), rect->GetSizeDelta(), rect->GetAnchoredPosition()};
}

// The rectangles put back to their start poses, the rebuild run, and their poses after it.
std::vector<Pose> LaidOutFrom(const std::vector<UI::RectTransform*>& rects, const std::vector<Pose>& start, const std::function<void()>& rebuild)
{
    for (size_t i = 0; i < rects.size(); ++i)
    {
        rects[i]->SetAnchorMin(start[i].anchorMin);
        rects[i]->SetAnchorMax(start[i].anchorMax);
        rects[i]->SetSizeDelta(start[i].sizeDelta);
        rects[i]->SetAnchoredPosition(start[i].position);
    }
    rebuild();
    std::vector<Pose> out;
    for (const UI::RectTransform* rect : rects)
        out.push_back(PoseOf(rect));
    return out;
}

struct GroupCase
{
    const char* name;
    bool vertical;
    int32_t left, right, top, bottom;
    float spacing;
    int32_t placement; // 0 upper left .. 8 lower right
    bool resizeWidth, resizeHeight, expandWidth, expandHeight;
    float groupWidth, groupHeight;
};

class UiLayoutPathTest : public UiLayoutRecordTest, public ::testing::WithParamInterface<GroupCase>
{
protected:
    UI::RectTransform* Child(UI::RectTransform* parent, float width, float height)
    {
        UI::RectTransform* child = Rect("Child", parent);
        child->SetSizeDelta(Vector2f(width, height));
        child->SetAnchorMin(Vector2f(0.5f, 0.5f));
        child->SetAnchorMax(Vector2f(0.5f, 0.5f));
        child->SetPivot(Vector2f(0.25f, 0.75f));
        all.push_back(child);
        return child;
    }
    VelmoEngine_UI_LayoutElement* Sizes(UI::RectTransform* rect, float min, float preferred, float flexible, int32_t priority = 1)
    {
        auto* element = Managed<VelmoEngine_UI_LayoutElement>(ElementBehaviour(rect));
        element->m_MinWidth = element->m_MinHeight = min;
        element->m_PreferredWidth = preferred;
        element->m_PreferredHeight = preferred * 0.5f;
        element->m_FlexibleWidth = element->m_FlexibleHeight = flexible;
        element->m_SizePriority = priority;
        return element;
    }
    VelmoEngine_UI_LinearLayoutGroup* Group(UI::RectTransform* rect, const GroupCase& c, bool vertical)
    {
        ZiviDozavadod* behaviour = Attach(*rect->GetGameObject(), vertical ? "VerticalLayoutGroup" : "HorizontalLayoutGroup", "VelmoEngine.UI");
        auto* linear = vertical ? corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(Managed<VelmoEngine_UI_VerticalLayoutGroup>(behaviour))
                                : corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(Managed<VelmoEngine_UI_HorizontalLayoutGroup>(behaviour));
        auto* group = corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(linear);
        VelmoEngine_RectOffset_set_left(group->m_Padding, c.left, nullptr);
        VelmoEngine_RectOffset_set_right(group->m_Padding, c.right, nullptr);
        VelmoEngine_RectOffset_set_top(group->m_Padding, c.top, nullptr);
        VelmoEngine_RectOffset_set_bottom(group->m_Padding, c.bottom, nullptr);
        group->m_ChildPlacement = c.placement;
        linear->m_Spacing = c.spacing;
        linear->m_ResizeChildWidth = c.resizeWidth;
        linear->m_ResizeChildHeight = c.resizeHeight;
        linear->m_ExpandChildWidth = c.expandWidth;
        linear->m_ExpandChildHeight = c.expandHeight;
        return linear;
    }
    // A group of every kind of child: plain rows, priorities, flexible sizes, an inactive child, an ignored one, a
    // nested group of the other direction with its own children (left out for a group of plain children only), a
    // child with no source at all.
    void MakeGroup(const GroupCase& c, bool plainOnly)
    {
        column = Rect("Group");
        column->SetSizeDelta(Vector2f(c.groupWidth, c.groupHeight));
        Group(column, c, c.vertical);
        for (int i = 0; i < 6; ++i)
            Sizes(Child(column, 7, 9), 5.0f + float(i), 20.0f + 3.0f * float(i), i % 3 == 0 ? 1.5f : -1.0f);
        UI::RectTransform* priorities = Child(column, 7, 9);
        Sizes(priorities, 10, 80, -1, 1);
        Sizes(priorities, 4, 30, 2, 2);
        UI::RectTransform* inactive = Child(column, 7, 9);
        Sizes(inactive, 10, 40, 1);
        UI::RectTransform* ignored = Child(column, 7, 9);
        Sizes(ignored, 10, 40, 1)->m_IgnoredByLayout = true;
        if (!plainOnly)
        {
            UI::RectTransform* nested = Child(column, 7, 9);
            Group(nested, c, !c.vertical);
            for (int i = 0; i < 3; ++i)
                Sizes(Child(nested, 3, 3), 2.0f * float(i), 15.0f + float(i), i == 1 ? 1.0f : 0.0f);
        }
        Child(column, 11, 13);
        column->GetGameObject()->Activate();
        inactive->GetGameObject()->Deactivate(0);
        for (UI::RectTransform* rect : all)
            start.push_back(PoseOf(rect));
    }
    std::vector<Pose> LaidOut(void (*rebuild)(VelmoEngine_RectTransform*))
    {
        return LaidOutFrom(all, start, [&] { rebuild(reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column))); });
    }

    void ExpectLaidOutAsTheOneByOneWalks(const GroupCase& c, bool plainOnly)
    {
        MakeGroup(c, plainOnly);
        const std::vector<Pose> oneByOne = LaidOut(&RebuildOneByOne);
        const std::vector<Pose> rebuilt = LaidOut([](VelmoEngine_RectTransform* root) { VelmoEngine_UI_LayoutRebuild_RebuildImmediate(root, nullptr); });
        ASSERT_EQ(oneByOne.size(), rebuilt.size());
        for (size_t i = 0; i < oneByOne.size(); ++i)
            EXPECT_TRUE(oneByOne[i] == rebuilt[i]) << c.name << ": rectangle " << i << " size " << rebuilt[i].sizeDelta.x << " x "
                                                   << rebuilt[i].sizeDelta.y << " at " << rebuilt[i].position.x << ", " << rebuilt[i].position.y
                                                   << "; one by one " << oneByOne[i].sizeDelta.x << " x " << oneByOne[i].sizeDelta.y << " at "
                                                   << oneByOne[i].position.x << ", " << oneByOne[i].position.y;
        EXPECT_FALSE(start[0] == rebuilt[0]) << c.name << ": the group placed its first child";
    }

    std::vector<UI::RectTransform*> all;
    std::vector<Pose> start;
};

// A rebuild (kept answers, gathered children, kept sizes, placement in runs) lays every rectangle out exactly as the
// one-by-one walks do, group by group of a table of settings.
TEST_P(UiLayoutPathTest, ARebuildLaysOutAsTheOneByOneWalks)
{
    ExpectLaidOutAsTheOneByOneWalks(GetParam(), false);
}

// The same for a group whose layout children are all plain (a vertical one places them on both axes in one loop).
TEST_P(UiLayoutPathTest, ARebuildOfPlainChildrenLaysOutAsTheOneByOneWalks)
{
    ExpectLaidOutAsTheOneByOneWalks(GetParam(), true);
}

// Two groups on one rectangle place the same plain children, each in component order on each axis: a vertical
// group's horizontal placement put off to its vertical one must not land after the other group's horizontal one (a
// horizontal group that does not resize widths places them one at a time).
TEST_F(UiLayoutPathTest, TwoGroupsOverTheSamePlainChildrenPlaceAsTheOneByOneWalks)
{
    const GroupCase vertical = {"vertical", true, 3, 1, 2, 0, 2, 5, true, true, false, false, 150, 500};
    const GroupCase horizontal = {"horizontal", false, 0, 5, 1, 2, 1, 6, false, true, true, false, 300, 150};
    for (const bool verticalFirst : {true, false})
    {
        all.clear();
        start.clear();
        MakeGroup(verticalFirst ? vertical : horizontal, true);
        Group(column, verticalFirst ? horizontal : vertical, !verticalFirst);
        const std::vector<Pose> oneByOne = LaidOut(&RebuildOneByOne);
        const std::vector<Pose> rebuilt = LaidOut([](VelmoEngine_RectTransform* root) { VelmoEngine_UI_LayoutRebuild_RebuildImmediate(root, nullptr); });
        EXPECT_TRUE(oneByOne == rebuilt) << (verticalFirst ? "the vertical group first" : "the horizontal group first");
    }
}

const GroupCase kGroupCases[] = {
    {"vertical, defaults", true, 0, 0, 0, 0, 0, 0, true, true, true, true, 200, 600},
    {"vertical, padding and spacing", true, 10, 5, 7, 3, 4, 0, true, true, false, false, 200, 600},
    {"vertical, short of room", true, 10, 5, 7, 3, 4, 4, true, true, false, false, 50, 120},
    {"vertical, centred, no resize", true, 2, 2, 2, 2, 1, 4, false, false, false, false, 200, 600},
    {"vertical, lower right, resize height only", true, 0, 0, 0, 0, 2, 8, false, true, true, false, 300, 900},
    {"vertical, negative spacing", true, 1, 2, 3, 4, -3, 2, true, true, true, false, 200, 200},
    {"horizontal, defaults", false, 0, 0, 0, 0, 0, 0, true, true, true, true, 600, 200},
    {"horizontal, padding and spacing", false, 10, 10, 5, 5, 10, 1, true, true, false, false, 300, 100},
    {"horizontal, short of room", false, 10, 10, 5, 5, 10, 3, true, true, false, false, 60, 20},
    {"horizontal, lower centre, expand width", false, 4, 0, 0, 4, 0, 7, true, false, true, false, 1000, 80},
    {"vertical, resize width only", true, 3, 1, 2, 0, 2, 5, true, false, false, false, 150, 500},
    {"horizontal, resize width only, expand height", false, 0, 3, 1, 2, 1, 6, true, false, false, true, 500, 150},
};
INSTANTIATE_TEST_SUITE_P(Groups, UiLayoutPathTest, ::testing::ValuesIn(kGroupCases));

// Within one rebuild a child's sizes on an axis are those its group's size walk voted: a source changed between the
// size walk and the placement walk is placed by its first vote, and the next rebuild places it by the new one.
TEST_F(UiLayoutRecordTest, APlacementWalkPlacesByTheSizesOfTheSizeWalk)
{
    MakeColumn(3);
    Rebuild();
    auto* root = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column));
    {
        const velmo_ui::layout::LayoutRebuildScope answers;
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, true, nullptr);
        elements[0]->m_PreferredHeight = 45;
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
    }
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {20, 10}, {30, 30}})) << "placed by the first vote";
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{45, 0}, {20, 45}, {30, 65}})) << "the next rebuild votes afresh";
    // Without a rebuild's answers each walk asks afresh.
    elements[0]->m_PreferredHeight = 10;
    VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, true, nullptr);
    elements[0]->m_PreferredHeight = 25;
    VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
    EXPECT_EQ(Placement()[0], (std::pair<float, float>{25, 0}));
}

// A child added while a rebuild runs is walked by the next rebuild: every walk of a rebuild visits the children the
// rebuild gathered.
TEST_F(UiLayoutRecordTest, AChildAddedDuringARebuildIsLaidOutByTheNext)
{
    MakeColumn(2);
    auto* root = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column));
    UI::RectTransform* late = nullptr;
    {
        const velmo_ui::layout::LayoutRebuildScope answers;
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, false, nullptr);
        late = Rect("Late", column);
        late->SetSizeDelta(Vector2f(10, 10));
        rows.push_back(late);
        elements.push_back(Element(late, 30));
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, false, nullptr);
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, true, nullptr);
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
    }
    EXPECT_EQ(late->GetSizeDelta(), Vector2f(10, 10)) << "not placed by the rebuild it was added in";
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {20, 10}, {30, 30}}));
}

// A plain row's horizontal placement is written with its vertical one; when its group's vertical placement does not
// come (the group destroyed between the two), the rebuild writes it at its end, so the rows end where the one-by-one
// walks leave them.
TEST_F(UiLayoutRecordTest, AKeptHorizontalPlacementIsWrittenWhenTheVerticalOneDoesNotCome)
{
    const auto [oneByOne, kept] = OutsideAndInsideARebuild([&] {
        auto* root = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column));
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, false, nullptr);
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, false, nullptr);
        DestroyObjectChecked(groupBehaviour, false);
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, true, nullptr);
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
    });
    EXPECT_EQ(oneByOne[2], Vector2f(100, 10)) << "placed across, not along (the first row's size delta)";
    EXPECT_EQ(kept, oneByOne);
}

// A plain column placed vertically in a rebuild whose vertical size walk did not run (its rows' heights not voted in
// it) is placed by its rows' fields, as the one-by-one walks place it.
TEST_F(UiLayoutRecordTest, APlainColumnPlacedWithoutItsSizeWalkIsPlacedByItsRowsFields)
{
    const auto [oneByOne, kept] = OutsideAndInsideARebuild([&] {
        Rebuild();
        elements[0]->m_PreferredHeight = 45;
        auto* root = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column));
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, false, nullptr);
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, false, nullptr);
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
    });
    EXPECT_EQ(oneByOne[2], Vector2f(100, 45)) << "the first row's new height";
    EXPECT_EQ(kept, oneByOne);
}

// A rebuild asked about a destroyed rectangle (its wrapper outlives it) lays nothing out, and the column's next
// rebuild lays its rows out as always.
TEST_F(UiLayoutRecordTest, ARebuildOfADestroyedRectangleLeavesTheNextRebuildWhole)
{
    MakeColumn(3);
    UI::RectTransform* gone = Rect("Gone");
    // Held on the stack: the wrapper outlives its rectangle.
    auto* goneWrapper = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(gone));
    DestroyObjectChecked(gone->GetGameObject(), false);
    Rebuild();
    VelmoEngine_UI_LayoutRebuild_RebuildImmediate(goneWrapper, nullptr);
    Rebuild();
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {20, 10}, {30, 30}}));
}

// A row's element destroyed between the group's width votes and its height votes is left out of the height votes (the
// count moved, so the element's liveness is read again), as the one-by-one walks leave it out.
TEST_F(UiLayoutRecordTest, AnElementDestroyedBetweenTheTwoVotesIsLeftOutOfTheSecond)
{
    const auto [oneByOne, kept] = OutsideAndInsideARebuild([&] {
        auto* root = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column));
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, false, nullptr);
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, false, nullptr);
        DestroyObjectChecked(rows[1]->GetGameObject()->FindComponent<ZiviDozavadod>(), false);
        VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, true, nullptr);
        VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
    });
    EXPECT_EQ(oneByOne[6], Vector2f(100, 0)) << "the second row without a source: no height";
    EXPECT_EQ(kept, oneByOne);
}

// A column's height votes are taken at its horizontal gathering and trusted by its vertical vote only while nothing
// they were made from changed. Each change made between the horizontal walks and the vertical ones (as a controller
// run by the horizontal placement walk makes it: through an element's setter, an animation's write and its message,
// or the group's own fields) is placed as the one-by-one walks place it.
TEST_F(UiLayoutRecordTest, AChangeBetweenTheHorizontalAndVerticalWalksIsPlacedAsTheOneByOneWalks)
{
    auto linear = [this] { return corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(Managed<VelmoEngine_UI_VerticalLayoutGroup>(groupBehaviour)); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a row's preferred height set", [this] { VelmoEngine_UI_LayoutElement_set_preferredHeight(elements[0], 45, nullptr); }},
        {"a row's minimum height set", [this] { VelmoEngine_UI_LayoutElement_set_minHeight(elements[1], 50, nullptr); }},
        {"a row's flexible height set", [this] { VelmoEngine_UI_LayoutElement_set_flexibleHeight(elements[2], 1, nullptr); }},
        {"a row's height animated",
         [this] {
             elements[1]->m_PreferredHeight = 64;
             VelmoEngine_UI_LayoutElement_OnDidApplyAnimationProperties(elements[1], nullptr);
         }},
        {"the group's spacing written", [linear] { linear()->m_Spacing = 7; }},
        {"the group's top padding written", [linear] { VelmoEngine_RectOffset_set_top(corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(linear())->m_Padding, 5, nullptr); }},
        {"the group's expand flag written", [linear] { linear()->m_ExpandChildHeight = true; }},
    };
    // The rows' poses and, after them, the group's three vertical totals (what a parent's vote reads of it).
    auto placed = [&](const std::function<void()>& change) {
        std::vector<Vector2f> totals;
        auto [oneByOne, kept] = OutsideAndInsideARebuild([&] {
            auto* root = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column));
            VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, false, nullptr);
            VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, false, nullptr);
            change();
            VelmoEngine_UI_LayoutRebuild_RunSizeComputation(root, true, nullptr);
            VelmoEngine_UI_LayoutRebuild_RunLayoutControl(root, true, nullptr);
            auto* group = corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(linear());
            totals.emplace_back(VelmoEngine_UI_LayoutGroupBase_GetMinTotal(group, 1, nullptr),
                                VelmoEngine_UI_LayoutGroupBase_GetPreferredTotal(group, 1, nullptr));
            totals.emplace_back(VelmoEngine_UI_LayoutGroupBase_GetFlexibleTotal(group, 1, nullptr), 0.0f);
        });
        oneByOne.insert(oneByOne.end(), totals.begin(), totals.begin() + 2);
        kept.insert(kept.end(), totals.begin() + 2, totals.end());
        rows.clear();
        elements.clear();
        return std::pair{oneByOne, kept};
    };
    const auto [unchanged, unchangedKept] = placed([] {});
    EXPECT_EQ(unchangedKept, unchanged);
    for (const auto& [name, change] : changes)
    {
        const auto [oneByOne, kept] = placed(change);
        EXPECT_NE(oneByOne, unchanged) << name << ": the change moves a row or the totals";
        EXPECT_EQ(kept, oneByOne) << name;
    }
}

// A row destroyed after the rebuild gathered it (its rectangle still in the gathered list) is left out by its group's
// gathering: the count moved, so liveness is asked again, and the rows after it close up as the one-by-one walks
// place them.
TEST_F(UiLayoutRecordTest, ARowDestroyedAfterItsGatherIsLeftOutOfItsGroup)
{
    MakeColumn(3);
    auto* group = corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(Managed<VelmoEngine_UI_VerticalLayoutGroup>(groupBehaviour));
    // With spacing, a destroyed row left in would still push the rows after it down.
    group->m_Spacing = 5;
    Rebuild();
    auto* root = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column));
    {
        velmo_ui::layout::LayoutRebuildScope scope;
        velmo_ui::layout::LayoutRebuildAnswers& answers = scope.Answers();
        const int32_t* children = nullptr;
        int32_t count = 0;
        ASSERT_TRUE(answers.Children(answers.EntryOf(root), children, count));
        ASSERT_EQ(count, 3);
        DestroyObjectChecked(rows[1]->GetGameObject(), false);
        RebuildOneByOne(root);
    }
    rows.erase(rows.begin() + 1);
    EXPECT_EQ(Placement(), (Rows{{10, 0}, {30, 15}}));
    EXPECT_EQ(velmo_ui::CountOf(corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(group)->m_LayoutChildren), 2);
}

// A rebuild of a column whose rows are in place writes nothing; a row moved off its place by game code between two
// rebuilds (any one of its placement values, or its pivot) is put back by the next rebuild as the one-by-one
// walks put it: the in-place test of the both-axes write looks at every value.
TEST_F(UiLayoutRecordTest, ARowMovedOffItsPlaceBetweenRebuildsIsPutBack)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Move
    {
        const char* name;
        std::function<void(UI::RectTransform&)> move;
    };
    const Move cases[] = {
        {"anchor min x", [](UI::RectTransform& r) { r.SetAnchorMin(Vector2f(0.25f, r.GetAnchorMin().y)); }},
        {"anchor min y", [](UI::RectTransform& r) { r.SetAnchorMin(Vector2f(r.GetAnchorMin().x, 0.5f)); }},
        {"anchor max x", [](UI::RectTransform& r) { r.SetAnchorMax(Vector2f(0.75f, r.GetAnchorMax().y)); }},
        {"anchor max y", [](UI::RectTransform& r) { r.SetAnchorMax(Vector2f(r.GetAnchorMax().x, 0.5f)); }},
        {"width", [](UI::RectTransform& r) { r.SetSizeDelta(Vector2f(r.GetSizeDelta().x + 3, r.GetSizeDelta().y)); }},
        {"height", [](UI::RectTransform& r) { r.SetSizeDelta(Vector2f(r.GetSizeDelta().x, r.GetSizeDelta().y + 3)); }},
        {"position x", [](UI::RectTransform& r) { r.SetAnchoredPosition(Vector2f(r.GetAnchoredPosition().x + 7, r.GetAnchoredPosition().y)); }},
        {"position y", [](UI::RectTransform& r) { r.SetAnchoredPosition(Vector2f(r.GetAnchoredPosition().x, r.GetAnchoredPosition().y - 7)); }},
        {"position y not a number", [nan](UI::RectTransform& r) { r.SetAnchoredPosition(Vector2f(r.GetAnchoredPosition().x, nan)); }},
        {"pivot (the position follows)", [](UI::RectTransform& r) { r.SetPivot(Vector2f(0.25f, 0.75f)); }},
    };
    for (const Move& c : cases)
    {
        rows.clear();
        elements.clear();
        MakeColumn(4);
        auto* group = corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(Managed<VelmoEngine_UI_VerticalLayoutGroup>(groupBehaviour));
        group->m_ResizeChildWidth = true;
        group->m_ResizeChildHeight = true;
        Rebuild();
        const uint64_t answered = UI::KeptChildGathersAnswered();
        Rebuild();
        ASSERT_GT(UI::KeptChildGathersAnswered(), answered) << c.name << ": the second rebuild is answered by the kept gathers";
        c.move(*rows[2]);
        Rebuild();
        const std::vector<Vector2f> kept = RowPoses();
        // The same row moved off again, and placed by the walks one by one.
        rows[2]->SetAnchoredPosition(Vector2f(123, 456));
        RebuildOneByOne(reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column)));
        EXPECT_EQ(kept, RowPoses()) << c.name;
    }
}

// A column's gather is kept across rebuilds while nothing it reads changed. Each kind of change between two rebuilds
// of a column of plain rows and one nested group is seen by the next rebuild: it lays every rectangle out as the
// one-by-one walks do (no kept gather, no kept answers), and as a rebuild with every kept gather forgotten.
class UiLayoutKeptGatherTest : public UiLayoutRecordTest
{
public:
    // What the change table below uses.
    using UiLayoutRecordTest::Attach;
    using UiLayoutRecordTest::column;
    using UiLayoutRecordTest::Element;
    using UiLayoutRecordTest::elements;
    using UiLayoutRecordTest::Rebuild;
    using UiLayoutRecordTest::Rect;
    using UiLayoutRecordTest::rows;

    UI::RectTransform* Track(UI::RectTransform* rect)
    {
        tracked.push_back(rect);
        start.push_back(PoseOf(rect));
        return rect;
    }
    void Untrack(UI::RectTransform* rect)
    {
        for (size_t i = 0; i < tracked.size(); ++i)
            if (tracked[i] == rect)
            {
                tracked.erase(tracked.begin() + long(i));
                start.erase(start.begin() + long(i));
                return;
            }
    }
    // Four plain rows, then a row holding a horizontal group of two.
    void MakeMixedColumn()
    {
        MakeColumn(4);
        for (UI::RectTransform* row : rows)
            Track(row);
        nested = Track(Rect("Nested", column));
        Attach(*nested->GetGameObject(), "HorizontalLayoutGroup", "VelmoEngine.UI");
        for (int i = 0; i < 2; ++i)
            Element(Track(Rect("Inner", nested)), 5.0f + float(i));
    }
    std::vector<Pose> LaidOut(const std::function<void()>& rebuild) { return LaidOutFrom(tracked, start, rebuild); }
    VelmoEngine_RectTransform* Root() const { return reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(column)); }
    CorvanObject* Wrapper(UI::RectTransform* rect) const { return reinterpret_cast<CorvanObject*>(ScriptingWrapperForObject(rect)); }
    velmo_ui::ObjectList* GroupChildren() const
    {
        return corvan::vm::AsBase<VelmoEngine_UI_LayoutGroupBase>(Managed<VelmoEngine_UI_VerticalLayoutGroup>(groupBehaviour))->m_LayoutChildren;
    }

    UI::RectTransform* nested = nullptr;
    std::vector<UI::RectTransform*> tracked;
    std::vector<Pose> start;
};

struct StructureChange
{
    const char* name;
    std::function<void(UiLayoutKeptGatherTest&)> change;
};

TEST_F(UiLayoutKeptGatherTest, EachChangeBetweenTwoRebuildsIsSeenByTheNext)
{
    using T = UiLayoutKeptGatherTest;
    const StructureChange cases[] = {
        {"nothing", [](T&) {}},
        {"a child added", [](T& t) { t.Element(t.Track(t.Rect("Added", t.column)), 33); }},
        {"a child destroyed",
         [](T& t) {
             t.Untrack(t.rows[1]);
             DestroyObjectChecked(t.rows[1]->GetGameObject(), false);
         }},
        {"a child deactivated", [](T& t) { t.rows[1]->GetGameObject()->Deactivate(0); }},
        {"a child activated again",
         [](T& t) {
             t.rows[1]->GetGameObject()->Deactivate(0);
             t.Rebuild();
             t.rows[1]->GetGameObject()->Activate();
         }},
        {"its layout element disabled", [](T& t) { t.rows[2]->GetGameObject()->FindComponent<ZiviDozavadod>()->SetEnabled(false); }},
        {"its layout element ignores the layout", [](T& t) { t.elements[2]->m_IgnoredByLayout = true; }},
        {"its layout element destroyed",
         [](T& t) { DestroyObjectChecked(t.rows[2]->GetGameObject()->FindComponent<ZiviDozavadod>(), false); }},
        {"a layout element added", [](T& t) { t.Element(t.rows[0], 70); }},
        // The row is one element's again, a new one: the votes read the new element, not the one the table named.
        {"its layout element destroyed and another added",
         [](T& t) {
             DestroyObjectChecked(t.rows[2]->GetGameObject()->FindComponent<ZiviDozavadod>(), false);
             t.Element(t.rows[2], 61);
         }},
        {"its layout element destroyed, a collection, another added",
         [](T& t) {
             DestroyObjectChecked(t.rows[2]->GetGameObject()->FindComponent<ZiviDozavadod>(), false);
             corvan::gc::Collect();
             t.Element(t.rows[2], 62);
         }},
        {"another layout component added (the row is no longer plain)", [](T& t) { t.Attach(*t.rows[3]->GetGameObject(), "ContentSizeFitter", "VelmoEngine.UI"); }},
        {"a child of its own added (the row is no longer plain)", [](T& t) { t.Element(t.Track(t.Rect("Grandchild", t.rows[0])), 5); }},
        {"reparented out and back",
         [](T& t) {
             t.rows[0]->SetParent(nullptr);
             t.rows[0]->SetParent(t.column);
         }},
        {"sibling order changed", [](T& t) { t.rows[3]->SetSiblingIndex(0); }},
        {"a nested group's child deactivated", [](T& t) { t.tracked.back()->GetGameObject()->Deactivate(0); }},
        {"its layout element's preferred height changed", [](T& t) { t.elements[1]->m_PreferredHeight = 77; }},
        {"its layout element ignores the layout, then takes part again",
         [](T& t) {
             t.elements[2]->m_IgnoredByLayout = true;
             t.Rebuild();
             t.elements[2]->m_IgnoredByLayout = false;
         }},
        {"the group's list of layout children emptied from outside", [](T& t) { velmo_ui::ClearList(t.GroupChildren()); }},
        {"the group's list holding another rectangle first",
         [](T& t) { System_Collections_Generic_List_1_Object_set_Item(t.GroupChildren(), 0, t.Wrapper(t.rows[3]), nullptr); }},
        {"the group's list holding one more rectangle at its end", [](T& t) { velmo_ui::Append(t.GroupChildren(), t.Wrapper(t.nested)); }},
        {"a collection between rebuilds", [](T&) { corvan::gc::Collect(); }},
        // The destroyed row's wrapper is collectable once nothing holds it: a new row's wrapper may take its address.
        {"a child destroyed, a collection, a new child made",
         [](T& t) {
             t.Untrack(t.rows[1]);
             DestroyObjectChecked(t.rows[1]->GetGameObject(), false);
             corvan::gc::Collect();
             t.Element(t.Track(t.Rect("Made", t.column)), 44);
         }},
        {"a child destroyed and a rebuild, a collection, a new child made",
         [](T& t) {
             t.Untrack(t.rows[1]);
             DestroyObjectChecked(t.rows[1]->GetGameObject(), false);
             t.Rebuild();
             corvan::gc::Collect();
             t.Element(t.Track(t.Rect("Made", t.column)), 44);
         }},
    };
    // Rows 0 to 3 plain, then the nested group; each case on a column of its own.
    for (const StructureChange& c : cases)
    {
        rows.clear();
        elements.clear();
        tracked.clear();
        start.clear();
        MakeMixedColumn();
        Rebuild();
        const uint64_t answered = UI::KeptChildGathersAnswered();
        Rebuild();
        EXPECT_GT(UI::KeptChildGathersAnswered(), answered) << c.name << ": the second rebuild is answered by the kept gathers";
        c.change(*this);
        const std::vector<Pose> kept = LaidOut([&] { Rebuild(); });
        const std::vector<Pose> oneByOne = LaidOut([&] { RebuildOneByOne(Root()); });
        UI::ForgetKeptChildGathers();
        const std::vector<Pose> fresh = LaidOut([&] { Rebuild(); });
        ASSERT_EQ(kept.size(), oneByOne.size());
        for (size_t i = 0; i < kept.size(); ++i)
        {
            EXPECT_TRUE(kept[i] == oneByOne[i]) << c.name << ": rectangle " << i << " height " << kept[i].sizeDelta.y << " at " << kept[i].position.y
                                                << "; one by one " << oneByOne[i].sizeDelta.y << " at " << oneByOne[i].position.y;
            EXPECT_TRUE(kept[i] == fresh[i]) << c.name << ": rectangle " << i << " against a fresh gather";
        }
    }
}
} // namespace
} // namespace game_scene_tests
