// The managed button grid over the GUI state: a press on a button and a release anywhere select the nearest button
// (ties to the lower index) and set `changed`; five buttons two a row make three rows; a grid without buttons a row
// warns and keeps its selection.
#include "Runtime/Bindings/Tests/ManagedGuiTesting.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUISkinStyleNames.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
class GUIButtonGridBindingsTest : public ManagedGuiTest
{
protected:
    void SetUp() override
    {
        ManagedGuiTest::SetUp();
        style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        contents = corvan::vm::CodegenNewVector(EmbedApiArrayClassOf(FindEngineClassByName("GUIContent"), 1), 5);
        for (int i = 0; i < 5; ++i)
        {
            auto* content = reinterpret_cast<VelmoEngine_GUIContent*>(ScriptingObjectNew(FindEngineClassByName("GUIContent")));
            VelmoEngine_GUIContent_ctor(content, nullptr);
            corvan::vm::StoreArrayReference(contents, i, &content->object);
        }
    }
    // One event of a pass through a 100 x 90 grid of the five buttons, `perRow` a row (margins 0: 50 x 30 each).
    int32_t Grid(int64_t type, float x, float y, int32_t selected, int32_t perRow = 2)
    {
        GuiDisplayState& state = *GetGuiDisplayState(0);
        SetTestEvent(state, type, x, y);
        state.BeginOnGUI(ids);
        VelmoEngine_GUI_set_changed(false, nullptr);
        const int32_t result = VelmoEngine_GUI_ButtonGridControl(VelmoEngine_Rect{0, 0, 100, 90}, selected, contents, perRow, style, style, style, style, nullptr);
        changed = state.changed != 0;
        state.EndOnGUI();
        return result;
    }
    VelmoEngine_GUIStyle* style = nullptr;
    ManagedArrayHeader* contents = nullptr;
    GuiControlIdList ids;
    bool changed = false;
};

TEST_F(GUIButtonGridBindingsTest, AReleaseSelectsTheNearestButtonTiesToTheLowerIndex)
{
    struct Case
    {
        float pressX, pressY, releaseX, releaseY;
        int32_t selected;
    } const kCases[] = {
        {10, 70, 10, 70, 4},    // the fifth button alone on the third row (y 60 .. 90)
        {60, 5, 60, 5, 1},      // the second button of the first row
        {60, 5, 90, 85, 3},     // released beside the last row's lone button: the one above (25 away) is nearer
        {60, 5, 50, -10, 0},    // released above the edge between the first two: 10 from both, the lower index
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(Grid(kGuiMouseDown, c.pressX, c.pressY, 2), 2) << "a press keeps the selection";
        EXPECT_NE(GetGuiSharedState()->hotControl, 0);
        EXPECT_EQ(Grid(kGuiMouseUp, c.releaseX, c.releaseY, 2), c.selected) << c.releaseX << ", " << c.releaseY;
        EXPECT_TRUE(changed);
        EXPECT_EQ(GetGuiSharedState()->hotControl, 0);
    }
    EXPECT_EQ(Grid(kGuiMouseDown, 300, 300, 2), 2) << "a press outside the grid takes nothing";
    EXPECT_EQ(GetGuiSharedState()->hotControl, 0);
    EXPECT_EQ(Grid(kGuiMouseUp, 10, 10, 2), 2) << "a release without the press changes nothing";
    EXPECT_FALSE(changed);
    EXPECT_EQ(Grid(kGuiRepaint, 10, 10, 2), 2) << "a repaint draws and keeps the selection";
}

TEST_F(GUIButtonGridBindingsTest, AGridWithoutButtonsARowWarnsAndKeepsItsSelection)
{
    LogCapture log;
    EXPECT_EQ(Grid(kGuiMouseDown, 10, 10, 3, 0), 3);
    bool warned = false;
    for (const CapturedLogEntry& entry : log.Take())
        warned = warned || entry.message.find(kGuiGridNoColumnsText) != std::string::npos;
    EXPECT_TRUE(warned);
}
} // namespace
