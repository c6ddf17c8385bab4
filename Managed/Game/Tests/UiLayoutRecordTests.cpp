// The engine's kept record of each object's layout components: a vertical group re-laid out after each change to its
// children's components (one added, disabled, enabled, destroyed, a child deactivated, a script assigned later) gives
// the layout a fresh search would, and an unchanged hierarchy is answered without making its records again.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Managed/VelmoEngine.UI/Layout/LayoutSupport.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Scripting/ComponentClassRecord.h"
#include "Runtime/UI/Bindings/LayoutComponentBindings.h"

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
        auto* group = Managed<VelmoEngine_UI_VerticalLayoutGroup>(Attach(*column->GetGameObject(), "VerticalLayoutGroup", "VelmoEngine.UI"));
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

    UI::RectTransform* column = nullptr;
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
        const velmo_ui::layout::LayoutRebuildAnswers answers;
        EXPECT_EQ(preferred(), 10.0f);
        second->SetEnabled(true);
        EXPECT_EQ(preferred(), 10.0f) << "enabled during the rebuild";
        third = ElementBehaviour(rows[0]);
        Managed<VelmoEngine_UI_LayoutElement>(third)->m_PreferredHeight = 70;
        EXPECT_EQ(preferred(), 10.0f) << "added during the rebuild";
    }
    EXPECT_EQ(preferred(), 70.0f) << "outside a rebuild every question is answered afresh";
    {
        const velmo_ui::layout::LayoutRebuildAnswers answers;
        EXPECT_EQ(preferred(), 70.0f);
        DestroyObjectChecked(third, false);
        EXPECT_EQ(preferred(), 50.0f) << "destroyed during the rebuild";
        second->SetEnabled(false);
        EXPECT_EQ(preferred(), 50.0f) << "disabled during the rebuild";
        {
            const velmo_ui::layout::LayoutRebuildAnswers inner;
            EXPECT_EQ(preferred(), 10.0f) << "a rebuild inside another asks afresh";
        }
        EXPECT_EQ(preferred(), 50.0f) << "the outer rebuild keeps its answer";
    }
    EXPECT_EQ(preferred(), 10.0f);
}

} // namespace
} // namespace game_scene_tests
