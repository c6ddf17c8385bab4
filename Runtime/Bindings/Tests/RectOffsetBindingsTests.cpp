// The managed RectOffset over its native record: a stand-alone offset owns a record of its own (without the GUI
// module's bindings, as the UI's layout padding uses it), a style's offset stands for the style's record and is never
// freed by its own clean-up or finaliser, and any offset whose record is gone raises "GetRef" instead of being read.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <climits>
#include <cstddef>
#include <functional>
#include <vector>

namespace
{
class RectOffsetBindingsTest : public ScriptingRuntimeTest
{
protected:
    static VelmoEngine_RectOffset* NewOffset() { return reinterpret_cast<VelmoEngine_RectOffset*>(ScriptingObjectNew(FindEngineClassByName("RectOffset"))); }
    static VelmoEngine_GUIStyle* NewStyle()
    {
        auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        return style;
    }
    static ScriptingObjectPtr AsObject(void* managed) { return reinterpret_cast<ScriptingObjectPtr>(managed); }
    static std::vector<int32_t> Edges(VelmoEngine_RectOffset* o)
    {
        return {VelmoEngine_RectOffset_get_left(o, nullptr), VelmoEngine_RectOffset_get_right(o, nullptr), VelmoEngine_RectOffset_get_top(o, nullptr),
                VelmoEngine_RectOffset_get_bottom(o, nullptr)};
    }
    static std::vector<float> Parts(const VelmoEngine_Rect& r) { return {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height}; }
};

// The native side finds the style at the second field: the declared layout must keep it there.
TEST_F(RectOffsetBindingsTest, TheSourceStyleFollowsTheRecordAddress)
{
    EXPECT_EQ(offsetof(VelmoEngine_RectOffset, m_Ptr), kScriptingNativePointerOffset);
    EXPECT_EQ(offsetof(VelmoEngine_RectOffset, m_SourceStyle), kRectOffsetSourceStyleOffset);
}

TEST_F(RectOffsetBindingsTest, AStandAloneOffsetOwnsItsRecordUntilItsCleanup)
{
    VelmoEngine_RectOffset* empty = NewOffset();
    VelmoEngine_RectOffset_ctor_0(empty, nullptr);
    ASSERT_NE(empty->m_Ptr, 0);
    EXPECT_EQ(Edges(empty), (std::vector<int32_t>{0, 0, 0, 0}));

    VelmoEngine_RectOffset* offset = NewOffset();
    VelmoEngine_RectOffset_ctor_1(offset, 1, 2, 3, 4, nullptr);
    EXPECT_NE(offset->m_Ptr, empty->m_Ptr) << "each offset has a record of its own";
    EXPECT_EQ(*reinterpret_cast<RectOffset*>(offset->m_Ptr), (RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(VelmoEngine_RectOffset_get_horizontal(offset, nullptr), 3);
    EXPECT_EQ(VelmoEngine_RectOffset_get_vertical(offset, nullptr), 7);
    const VelmoEngine_Rect rect{10, 10, 100, 50};
    EXPECT_EQ(Parts(VelmoEngine_RectOffset_Add(offset, rect, nullptr)), (std::vector<float>{9, 7, 103, 57}));
    EXPECT_EQ(Parts(VelmoEngine_RectOffset_Remove(offset, rect, nullptr)), (std::vector<float>{11, 13, 97, 43}));
    EXPECT_EQ(Parts(VelmoEngine_RectOffset_Remove(offset, VelmoEngine_RectOffset_Add(offset, rect, nullptr), nullptr)), Parts(rect));

    // The sums wrap as managed int32 sums do.
    VelmoEngine_RectOffset_set_left(offset, INT_MAX, nullptr);
    VelmoEngine_RectOffset_set_right(offset, 1, nullptr);
    EXPECT_EQ(VelmoEngine_RectOffset_get_horizontal(offset, nullptr), INT_MIN);

    // Cleaned up (as its finaliser does): the record is gone and every call raises instead of reading it.
    VelmoEngine_RectOffset_Finalize(offset, nullptr);
    EXPECT_EQ(offset->m_Ptr, 0);
    VelmoEngine_RectOffset_Cleanup(offset, nullptr);
    const VelmoEngine_Rect ignored{};
    for (const auto& call : std::vector<std::function<void()>>{
             [offset] { VelmoEngine_RectOffset_get_left(offset, nullptr); },
             [offset] { VelmoEngine_RectOffset_set_bottom(offset, 1, nullptr); },
             [offset] { VelmoEngine_RectOffset_get_vertical(offset, nullptr); },
             [offset, ignored] { VelmoEngine_RectOffset_Add(offset, ignored, nullptr); },
             [offset, ignored] { VelmoEngine_RectOffset_Remove(offset, ignored, nullptr); },
         })
        EXPECT_EQ(Raised(call), "NullReferenceException: GetRef");
    EXPECT_EQ(Raised([] { VelmoEngine_RectOffset_get_top(nullptr, nullptr); }), "NullReferenceException: GetRef");
}

// A style's offset is a window on the style's record: its clean-up and finaliser leave the record (and the style)
// alone, and once the style frees its record the offset raises rather than reading it.
TEST_F(RectOffsetBindingsTest, AStylesOffsetLeavesItsRecordToTheStyle)
{
    VelmoEngine_GUIStyle* style = NewStyle();
    VelmoEngine_RectOffset* padding = VelmoEngine_GUIStyle_get_padding(style, nullptr);
    ASSERT_EQ(padding->m_SourceStyle, AsObject(style));
    VelmoEngine_RectOffset_set_top(padding, 5, nullptr);
    VelmoEngine_RectOffset_Cleanup(padding, nullptr);
    VelmoEngine_RectOffset_Finalize(padding, nullptr);
    ASSERT_NE(padding->m_Ptr, 0);
    EXPECT_EQ(reinterpret_cast<GUIStyle*>(style->m_Ptr)->padding.top, 5) << "the style's record is still whole";
    EXPECT_EQ(VelmoEngine_RectOffset_get_top(padding, nullptr), 5);

    VelmoEngine_GUIStyle_Cleanup(style, nullptr);
    EXPECT_EQ(Raised([padding] { VelmoEngine_RectOffset_set_top(padding, 1, nullptr); }), "NullReferenceException: GetRef");
    EXPECT_EQ(ManagedRectOffsetValue(AsObject(padding)), nullptr) << "the stored-field writer finds no value either";
}
} // namespace
