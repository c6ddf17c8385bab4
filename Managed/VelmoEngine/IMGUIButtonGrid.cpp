// Method bodies of the GUI's button grid and button row: the buttons' rects row by row (GridButtonRects), a press on
// a button makes the grid hot, a release anywhere selects the nearest button and sets `changed`; the repaint draws
// every button in its variant's style and the selected one on.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <algorithm>

namespace
{
// Runs a grid of buttons under a single control id and returns the index of the selected button.
// The row form resolves a style and its variants, then calls the grid form with as many columns as
// there are contents. The grid form derives one cell size from the rect, the margins and the fixed
// sizes, then branches on the event type as seen by its id. Button rects are rebuilt for each
// press, release and repaint instead of being kept, so what carries over between events is the hot
// control and the selection the caller passes back in.
int32_t MarginOf(VelmoEngine_GUIStyle* style, int32_t (*edge)(VelmoEngine_RectOffset*, const VmMethodRecord*))
{
    return edge(VelmoEngine_GUIStyle_get_margin(corvan::vm::CodegenNullCheck(style), nullptr), nullptr);
}

// The variant follows the position in the whole sequence, not the column. With 6 buttons in 3
// columns, index 0 gets first, 5 gets last, and 2 and 3 get middle although they sit at row ends.
VelmoEngine_GUIStyle* VariantFor(int32_t index, int32_t count, VelmoEngine_GUIStyle* style, VelmoEngine_GUIStyle* first, VelmoEngine_GUIStyle* middle,
                                 VelmoEngine_GUIStyle* last)
{
    // A lone button is both ends at once, so it takes the plain style; this test must come before
    // the index 0 test.
    if (count == 1)
        return style;
    if (index == 0)
        return first;
    return index == count - 1 ? last : middle;
}

// The grid's repaint in local coordinates: every button but the selected one, then the selected one, on.
void DrawGrid(VelmoEngine_Rect local, int32_t id, int32_t selected, ManagedArrayHeader* contents, ManagedArrayHeader* rects, VelmoEngine_GUIStyle* style,
              VelmoEngine_GUIStyle* first, VelmoEngine_GUIStyle* middle, VelmoEngine_GUIStyle* last, VelmoEngine_Vector2 mouse)
{
    const int32_t count = corvan::vm::ArrayLength(contents);
    const int32_t hot = VelmoEngine_GUIUtility_get_hotControl(nullptr);
    const bool enabled = VelmoEngine_GUI_get_enabled(nullptr);
    // While the grid is hot the nearest button counts as hovered even if the pointer has left the
    // grid, which matches the button a release would select.
    const int32_t hovered = VelmoEngine_GUI_GridButtonAt(rects, mouse, hot == id, nullptr);
    // The flag is only raised here: a true value set earlier in the pass survives when the pointer
    // is outside this grid.
    VelmoEngine_GUIUtility_set_mouseUsed(VelmoEngine_GUIUtility_get_mouseUsed(nullptr) || VelmoEngine_Rect_ContainsPoint(&local, mouse, nullptr), nullptr);
    // No button is hovered while another control is hot. A disabled grid shows hover only if it is
    // itself the hot one.
    const auto hover = [&](int32_t index) { return index == hovered && (enabled || hot == id) && (hot == id || hot == 0); };
    for (int32_t i = 0; i < count; ++i)
        if (i != selected)
            VelmoEngine_GUIStyle_DrawContent(VariantFor(i, count, style, first, middle, last), corvan::vm::LoadArrayElement<VelmoEngine_Rect>(rects, i),
                                             corvan::vm::LoadArrayElement<VelmoEngine_GUIContent*>(contents, i), hover(i), hot == id && enabled, false,
                                             false, nullptr);
    // An index outside the contents, such as -1 for no selection, leaves every button drawn as not
    // selected. Drawing the selected one last puts it on top where neighbours overlap.
    if (selected >= 0 && selected < count)
        VelmoEngine_GUIStyle_DrawContent(VariantFor(selected, count, style, first, middle, last), corvan::vm::LoadArrayElement<VelmoEngine_Rect>(rects, selected),
                                         corvan::vm::LoadArrayElement<VelmoEngine_GUIContent*>(contents, selected), hover(selected), hot == id, true, false,
                                         nullptr);
}
} // namespace

int32_t VelmoEngine_GUI_ButtonGridControl(VelmoEngine_Rect position, int32_t selected, ManagedArrayHeader* contents, int32_t xCount, VelmoEngine_GUIStyle* style,
                                          VelmoEngine_GUIStyle* first, VelmoEngine_GUIStyle* middle, VelmoEngine_GUIStyle* last, const VmMethodRecord*)
{
    VelmoEngine_GUIUtility_CheckOnGUI(nullptr);
    const auto uses = VelmoEngine_GUI_ButtonGridControl_Uses();
    // Null contents count as empty. The early return comes before the column check, so an empty
    // row, which passes 0 columns, logs no warning.
    const int32_t count = contents != nullptr ? corvan::vm::ArrayLength(contents) : 0;
    if (count == 0)
        return selected;
    // Zero columns would make the division for the row count below fail, so the call is turned
    // into a warning and the selection is handed back.
    if (xCount < 1)
    {
        VelmoEngine_Debug_LogWarningMessage(reinterpret_cast<CorvanObject*>(uses.Str_A_button_grid_needs_at_l), nullptr);
        return selected;
    }
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_GUI_StaticFields>(uses.GUI);
    const int32_t id = VelmoEngine_GUIUtility_GetControlID_Rect(statics->buttonGridHint, VelmoEngine_FocusType_Passive, position, nullptr);
    // Rounds up: 7 buttons in 3 columns give 2 full rows plus 1 for the remainder, so 3 rows.
    const int32_t rows = count / xCount + (count % xCount != 0 ? 1 : 0);
    const float spacing = float(VelmoEngine_GUI_RowSpacingTotal(xCount, first, middle, last, nullptr));
    // This is the same formula GridButtonRects uses for its row gap; the two must agree or the
    // rows no longer fill the rect's height.
    const float gap = float(std::max(MarginOf(style, VelmoEngine_RectOffset_get_top), MarginOf(style, VelmoEngine_RectOffset_get_bottom)));
    const float fixedWidth = VelmoEngine_GUIStyle_get_fixedWidth(corvan::vm::CodegenNullCheck(style), nullptr);
    const float fixedHeight = VelmoEngine_GUIStyle_get_fixedHeight(style, nullptr);
    // A fixed size of zero means the cells share what the gaps leave. A width of 316 with 4
    // columns and a spacing of 16 gives 75 each.
    const float width = fixedWidth != 0.0f ? fixedWidth : (position.m_Width - spacing) / float(xCount);
    // There is one gap fewer than there are rows: a height of 100 with 3 rows and a gap of 5 gives
    // (100 - 10) / 3 = 30.
    const float height = fixedHeight != 0.0f ? fixedHeight : (position.m_Height - gap * float(rows - 1)) / float(rows);
    VelmoEngine_Event* current = corvan::vm::CodegenNullCheck(VelmoEngine_Event_get_current(nullptr));
    const VelmoEngine_Vector2 mouse = VelmoEngine_Event_get_mousePosition(current, nullptr);
    switch (VelmoEngine_Event_GetTypeForControl(current, id, nullptr))
    {
        case VelmoEngine_EventType_MouseDown:
        {
            ManagedArrayHeader* rects = VelmoEngine_GUI_GridButtonRects(position, count, xCount, width, height, style, first, middle, last, false, nullptr);
            // Both tests matter: fixed sizes can push buttons beyond the rect, and a press in a
            // gap between buttons hits none and is left unused.
            if (VelmoEngine_Rect_ContainsPoint(&position, mouse, nullptr) && VelmoEngine_GUI_GridButtonAt(rects, mouse, false, nullptr) != -1)
            {
                VelmoEngine_GUIUtility_set_hotControl(id, nullptr);
                VelmoEngine_Event_Use(current, nullptr);
            }
            // A press does not alter the selection; that waits for the release.
            return selected;
        }
        case VelmoEngine_EventType_MouseUp:
        {
            // Without this test a release belonging to another control would alter the selection.
            if (VelmoEngine_GUIUtility_get_hotControl(nullptr) != id)
                return selected;
            VelmoEngine_GUIUtility_set_hotControl(0, nullptr);
            VelmoEngine_Event_Use(current, nullptr);
            // Set on each release the grid owns, even when the same button is chosen again.
            VelmoEngine_GUI_set_changed(true, nullptr);
            ManagedArrayHeader* rects = VelmoEngine_GUI_GridButtonRects(position, count, xCount, width, height, style, first, middle, last, false, nullptr);
            return VelmoEngine_GUI_GridButtonAt(rects, mouse, true, nullptr);
        }
        // Drags are used up only while this grid is hot, so other controls still see theirs.
        case VelmoEngine_EventType_MouseDrag:
            if (VelmoEngine_GUIUtility_get_hotControl(nullptr) == id)
                VelmoEngine_Event_Use(current, nullptr);
            return selected;
        case VelmoEngine_EventType_Repaint:
        {
            // Inside the clip the grid is drawn from the origin, so the rects are built from a
            // local rect and the mouse position is read again after the push. The earlier value
            // belongs to the outer coordinates.
            VelmoEngine_GUIClip_PushClip(position, VelmoEngine_Vector2{0, 0}, VelmoEngine_Vector2{0, 0}, false, nullptr);
            const VelmoEngine_Rect local{0, 0, position.m_Width, position.m_Height};
            ManagedArrayHeader* rects = VelmoEngine_GUI_GridButtonRects(local, count, xCount, width, height, style, first, middle, last, false, nullptr);
            DrawGrid(local, id, selected, contents, rects, style, first, middle, last, VelmoEngine_Event_get_mousePosition(current, nullptr));
            VelmoEngine_GUIClip_PopClip(nullptr);
            return selected;
        }
        default:
            return selected;
    }
}

namespace
{
// The skin's style named the style's name followed by the suffix, or `fallback` when the skin has none so named.
VelmoEngine_GUIStyle* Variant(VelmoEngine_GUISkin* skin, VelmoEngine_GUIStyle* style, ManagedStringHeader* suffix, VelmoEngine_GUIStyle* fallback)
{
    // The lookup key is the style's own name with the suffix appended, so variants are found by
    // naming alone.
    ManagedStringHeader* name = System_String_Concat_String_String(VelmoEngine_GUIStyle_get_name(style, nullptr), suffix, nullptr);
    VelmoEngine_GUIStyle* found = VelmoEngine_GUISkin_LookupStyle(skin, name, nullptr);
    return found != nullptr ? found : fallback;
}
} // namespace

// The middle variant is resolved first because the other two fall back to it. A skin that has only
// a middle form uses it for both ends, and a skin with no variants gives the plain style three
// times.
void VelmoEngine_GUI_FindStyleVariants(VelmoEngine_GUIStyle* style, VelmoEngine_GUIStyle** first, VelmoEngine_GUIStyle** middle, VelmoEngine_GUIStyle** last,
                                       const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUI_FindStyleVariants_Uses();
    VelmoEngine_GUISkin* skin = corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr));
    *middle = Variant(skin, style, uses.Str_mid, style);
    *first = Variant(skin, style, uses.Str_left, *middle);
    *last = Variant(skin, style, uses.Str_right, *middle);
}

int32_t VelmoEngine_GUI_ButtonRowControl(VelmoEngine_Rect position, int32_t selected, ManagedArrayHeader* contents, VelmoEngine_GUIStyle* style,
                                         const VmMethodRecord*)
{
    // A null style becomes the current skin's button style, and a missing skin raises here. This
    // must precede the variant lookup, which reads the style's name.
    if (style == nullptr)
        style = VelmoEngine_GUISkin_get_button(corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr)), nullptr);
    VelmoEngine_GUIStyle *first = nullptr, *middle = nullptr, *last = nullptr;
    VelmoEngine_GUI_FindStyleVariants(style, &first, &middle, &last, nullptr);
    const int32_t count = contents != nullptr ? corvan::vm::ArrayLength(contents) : 0;
    // Passing the count as the column count forces a single row, so the row gap drops out of the
    // height.
    return VelmoEngine_GUI_ButtonGridControl(position, selected, contents, count, style, first, middle, last, nullptr);
}
