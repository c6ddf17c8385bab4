// Bodies of VelmoEngine.UI.InputField's pointer side: points on the label to character indices (over the label's own
// layout, so relative to the visible range's start), drags that move the selection's free end, the timed scrolling
// while a drag stays outside the label, and the sizes the field reports to layouts.
#include "Managed/VelmoEngine.UI/Controls/ControlGeometry.h"
#include "Managed/VelmoEngine.UI/Controls/InputFieldSupport.h"

#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace velmo_ui;
using namespace velmo_ui::input_field;
using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
// The steps of a drag held outside the label, in unscaled seconds.
constexpr float kSingleLineScrollStep = 0.05f;
// At these waits a drag takes at most 20 steps a second in a single-line field and 10 in a
// multi-line one; each step lands on the first call at or after its due time, so slow frames make
// it rarer.
constexpr float kMultiLineScrollStep = 0.1f;

// Returns -1 for a point above the first line and LineCount() for one below the last, so callers
// must check both ends before indexing a line. Line tops are in the generator's pixels with y
// growing upwards, so the point is scaled up to pixels before the comparison.
int32_t LineAtPoint(Field* field, VelmoEngine_Vector2 p, const TextLayout& g)
{
    if (!IsMultiLine(field))
        return 0;
    const float y = p.y * PixelsPerUnit(field);
    float lastBottom = 0.0f;
    for (int32_t i = 0; i < g.LineCount(); ++i)
    {
        const float top = g.Line(i).top;
        const float bottom = top - static_cast<float>(g.Line(i).height);
        // The point lies above this line but was not caught by the previous one, so it is in the
        // gap between them and goes to the nearer. With the previous bottom at -20 and this top at
        // -24 the middle is -22: y = -21 gives line i - 1, y = -23 gives line i. For i = 0 the gap
        // is measured from 0, and the result may be -1.
        if (y > top)
            return y > top - 0.5f * (top - lastBottom) ? i - 1 : i;
        if (y > bottom)
            return i;
        lastBottom = bottom;
    }
    return g.LineCount();
}
} // namespace

namespace velmo_ui::input_field
{
// The character whose cell's nearer half holds the point, on the line under it.
int32_t CharacterIndexAtPoint(Field* field, VelmoEngine_Vector2 p)
{
    // The layout covers just the label's text, so the index returned starts at 0 for the first
    // visible character; OnDrag adds m_VisibleStart to turn it into an index of the stored text.
    const TextLayout g(LabelLayout(field));
    const int32_t line = g.LineCount() > 0 ? LineAtPoint(field, p, g) : -1;
    // An empty layout and a point above the first line both give the start of the visible text; a
    // point below the last line gives its end.
    if (g.LineCount() == 0 || line < 0)
        return 0;
    if (line >= g.LineCount())
        return g.VisibleCharacterCount();
    const float ppu = PixelsPerUnit(field);
    const int32_t end = g.LineEndIndex(line);
    // The second bound keeps the loop off the generator's end-of-text character, which is not part
    // of the text.
    for (int32_t i = g.Line(line).startIndex; i < end && i < g.VisibleCharacterCount(); ++i)
    {
        const VelmoEngine_UICharInfo& c = g.Character(i);
        const float x = c.cursorPosition.x / ppu;
        // Compares the distances to the cell's left and right edges. For a cell at x = 10 with
        // width 8, a point at 13 is 3 from the left and 5 from the right and yields i, while 15
        // falls through to the next character. A point left of the whole line gives a negative
        // left distance, so the line's first character wins.
        if (p.x - x < x + c.width / ppu - p.x)
            return i;
    }
    // No cell claimed the point, so it is past the middle of the line's last character and the
    // caret goes to the line's end.
    return end;
}

// The pointer on the label's plane, as the press's camera sees it; false where the cast meets no plane.
bool PointerOnLabel(Field* field, VelmoEngine_EventSystems_PointerEventData* pointer, VelmoEngine_Vector2* local)
{
    // LabelRect reads the label without a check, so callers must first know that there is one:
    // OnDrag through CanDrag, the scroll routine through IsAlive.
    return ScreenPointToLocalPoint(LabelRect(field), pointer->pointerPosition, VelmoEngine_EventSystems_PointerEventData_get_pressCamera(pointer, nullptr),
                                   local);
}
} // namespace velmo_ui::input_field

// The flag raised here is what keeps the scroll routine running; OnDragEnd lowers it, and the
// routine's next MoveNext then finishes.
void VelmoEngine_UI_InputField_OnDragBegin(Field* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (CanDrag(CodegenNullCheck(receiver), eventData))
        receiver->m_DragActive = true;
}

void VelmoEngine_UI_InputField_OnDragEnd(Field* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    if (CanDrag(CodegenNullCheck(receiver), eventData))
        receiver->m_DragActive = false;
}

// The selection's free end follows the pointer; outside the label a routine scrolls on until the pointer is back.
void VelmoEngine_UI_InputField_OnDrag(Field* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (!CanDrag(field, eventData))
        return;
    VelmoEngine_Vector2 local{};
    // Only the focus moves; the anchor stays where it was, so the selection grows or shrinks
    // between the two. With m_VisibleStart at 40 and the pointer on label character 3, the focus
    // becomes 43, which SetFocus clamps to the text's length. If the cast fails, the focus keeps
    // its last place.
    if (PointerOnLabel(field, eventData, &local))
        SetFocus(field, CharacterIndexAtPoint(field, local) + field->m_VisibleStart);
    MarkCaretDirty(field);
    // Refreshed on every drag event, whether or not the cast above succeeded; the running routine
    // reads this flag to learn that the pointer is back.
    field->m_DragOutside = !RectContainsScreenPoint(LabelRect(field), eventData->pointerPosition,
                                                    VelmoEngine_EventSystems_PointerEventData_get_pressCamera(eventData, nullptr));
    // The m_DragRoutine check allows one routine at a time; without it each drag event outside the
    // label would start another, and the scrolling would speed up with every one.
    if (field->m_DragOutside && field->m_DragRoutine == nullptr && IsActiveBehaviour(field))
    {
        auto* routine = corvan::vm::NewObject<VelmoEngine_UI_InputFieldDragScrollRoutine>(VelmoEngine_UI_InputField_OnDrag_Uses().InputFieldDragScrollRoutine);
        routine->field = field;
        routine->pointer = eventData;
        // Stored before the start, because MoveNext clears the field's reference only if it finds
        // itself there; a routine that ended during the start would otherwise be stored after it
        // had finished.
        field->m_DragRoutine = routine;
        VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(field), &routine->object, nullptr);
    }
    VelmoEngine_EventSystems_UsableEventData_MarkUsed_Virtual(eventData);
}

// while (dragging && outside) { one step towards the pointer; refresh; wait the step in unscaled time } then the
// field forgets the routine. The wait is counted frame by frame against the unscaled clock.
bool VelmoEngine_UI_InputFieldDragScrollRoutine_MoveNext(VelmoEngine_UI_InputFieldDragScrollRoutine* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver->field);
    const float now = VelmoEngine_Time_get_unscaledTime(nullptr);
    // Still waiting: after a multi-line step at 3.0 s, a call at 3.05 s returns here without
    // moving. The drag flags are part of the test so that a finished drag or a returned pointer
    // ends the routine at once instead of after the wait.
    if (receiver->state == 1 && now < receiver->nextStep && field->m_DragActive && field->m_DragOutside)
        return true;
    if (receiver->state > 1 || !field->m_DragActive || !field->m_DragOutside || !IsAlive(field->m_TextComponent))
    {
        receiver->state = 2;
        // Forgets the routine only if the field still holds this one, so a newer routine is not
        // dropped; the cleared reference lets OnDrag start the next.
        if (field->m_DragRoutine == receiver)
            field->m_DragRoutine = nullptr;
        return false;
    }
    VelmoEngine_Vector2 local{};
    // The event data object is kept from the drag that started the routine, and its position is
    // read anew at each step.
    if (PointerOnLabel(field, CodegenNullCheck(receiver->pointer), &local))
    {
        const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(LabelRect(field), nullptr);
        if (IsMultiLine(field))
        {
            // The axis depends on the line type: a multi-line field scrolls only by y, a
            // single-line one only by x. With m_YMin = -15 and m_Height = 30, y = 20 is above the
            // top edge at 15 and moves up. A pointer above a single-line label counts as outside
            // but causes no move; the routine just keeps waiting for it to go past a side.
            if (local.y > r.m_YMin + r.m_Height)
                MoveUp(field, true, true);
            else if (local.y < r.m_YMin)
                MoveDown(field, true, true);
        }
        else if (local.x < r.m_XMin)
            MoveLeft(field, true, false);
        else if (local.x > r.m_XMin + r.m_Width)
            MoveRight(field, true, false);
    }
    VelmoEngine_UI_InputField_RefreshLabel(field, nullptr);
    receiver->nextStep = now + (IsMultiLine(field) ? kMultiLineScrollStep : kSingleLineScrollStep);
    receiver->state = 1;
    return true;
}

// The routine hands out no object to wait on; MoveNext does its own timing through nextStep.
CorvanObject* VelmoEngine_UI_InputFieldDragScrollRoutine_get_Current(VelmoEngine_UI_InputFieldDragScrollRoutine*, const VmMethodRecord*) { return nullptr; }
void VelmoEngine_UI_InputFieldDragScrollRoutine_Reset(VelmoEngine_UI_InputFieldDragScrollRoutine*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }

// Nothing to prepare here, as the preferred sizes below are measured anew on each read and not
// cached.
void VelmoEngine_UI_InputField_ComputeHorizontalSizes(Field*, const VmMethodRecord*) {}
void VelmoEngine_UI_InputField_ComputeVerticalSizes(Field*, const VmMethodRecord*) {}
float VelmoEngine_UI_InputField_get_minWidth(Field*, const VmMethodRecord*) { return 0.0f; }
float VelmoEngine_UI_InputField_get_minHeight(Field*, const VmMethodRecord*) { return 0.0f; }
float VelmoEngine_UI_InputField_get_flexibleWidth(Field*, const VmMethodRecord*) { return -1.0f; }
float VelmoEngine_UI_InputField_get_flexibleHeight(Field*, const VmMethodRecord*) { return -1.0f; }
int32_t VelmoEngine_UI_InputField_get_sizePriority(Field*, const VmMethodRecord*) { return 1; }

// The text's width on one unbroken line, in canvas units.
float VelmoEngine_UI_InputField_get_preferredWidth(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (!IsAlive(field->m_TextComponent))
        return 0.0f;
    // Measures m_Text, the whole stored text, rather than what the label currently shows, so
    // scrolling the visible range does not change the size. The generator answers in pixels: 240
    // at 2 pixels per unit gives 120.
    const VelmoEngine_TextGenerationSettings settings = VelmoEngine_UI_Text_BuildGenerationSettings(field->m_TextComponent, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    return VelmoEngine_TextGenerator_MeasureWidth(VelmoEngine_UI_Text_get_layoutTextGenerator(field->m_TextComponent, nullptr), field->m_Text, settings, nullptr) /
           PixelsPerUnit(field);
}

// The text's height wrapped at the label's width, in canvas units.
float VelmoEngine_UI_InputField_get_preferredHeight(Field* receiver, const VmMethodRecord*)
{
    Field* field = CodegenNullCheck(receiver);
    if (!IsAlive(field->m_TextComponent))
        return 0.0f;
    // The height depends on the label's present width, so a layout has to settle the width before
    // this value is final.
    const float width = VelmoEngine_RectTransform_get_rect(LabelRect(field), nullptr).m_Width;
    const VelmoEngine_TextGenerationSettings settings = VelmoEngine_UI_Text_BuildGenerationSettings(field->m_TextComponent, VelmoEngine_Vector2{width, 0.0f}, nullptr);
    return VelmoEngine_TextGenerator_MeasureHeight(VelmoEngine_UI_Text_get_layoutTextGenerator(field->m_TextComponent, nullptr), field->m_Text, settings, nullptr) /
           PixelsPerUnit(field);
}

VelmoEngine_Vector2 VelmoEngine_UI_InputField_ScreenPointToTextLocal(Field* receiver, VelmoEngine_Vector2 screen, const VmMethodRecord*)
{
    VelmoEngine_UI_Text* label = CodegenNullCheck(receiver)->m_TextComponent;
    VelmoEngine_Canvas* canvas = IsAlive(label) ? VelmoEngine_UI_Graphic_get_canvas(AsBase<VelmoEngine_UI_Graphic>(label), nullptr) : nullptr;
    // Without a live label or canvas the screen point comes back unchanged, whereas a missing
    // camera further down gives (0, 0).
    if (!IsAlive(canvas))
        return screen;
    VelmoEngine_Transform* text = TransformOf(label);
    const VelmoEngine_Vector3 point{screen.x, screen.y, 0.0f};
    // On an overlay canvas screen pixels serve directly as world coordinates, so no camera is
    // needed and the inverse transform is enough.
    if (VelmoEngine_Canvas_get_renderMode(canvas, nullptr) == VelmoEngine_RenderMode_ScreenSpaceOverlay)
    {
        const VelmoEngine_Vector3 local = VelmoEngine_Transform_InverseTransformPoint(text, point, nullptr);
        return VelmoEngine_Vector2{local.x, local.y};
    }
    VelmoEngine_Camera* camera = VelmoEngine_Canvas_get_worldCamera(canvas, nullptr);
    if (!IsAlive(camera))
        return VelmoEngine_Vector2{};
    VelmoEngine_Ray ray = VelmoEngine_Camera_ScreenPointToRay(camera, point, nullptr);
    // The text's own forward axis is the plane's normal, so the ray is cast onto the plane the
    // text lies in even when the canvas is tilted.
    const VelmoEngine_Vector3 forward =
        VelmoEngine_Quaternion_op_Multiply_Point(VelmoEngine_Transform_get_rotation(text, nullptr), VelmoEngine_Vector3{0.0f, 0.0f, 1.0f}, nullptr);
    VelmoEngine_Plane plane{};
    VelmoEngine_Plane_ctor(&plane, forward, VelmoEngine_Transform_get_position(text, nullptr), nullptr);
    float distance = 0.0f;
    VelmoEngine_Plane_Raycast(&plane, ray, &distance, nullptr);
    const VelmoEngine_Vector3 local = VelmoEngine_Transform_InverseTransformPoint(text, VelmoEngine_Ray_GetPoint(&ray, distance, nullptr), nullptr);
    return VelmoEngine_Vector2{local.x, local.y};
}
