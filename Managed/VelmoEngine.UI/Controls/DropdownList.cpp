// Bodies of the dropdown's list: opening a copy of the template with one toggle row per option, chained for
// navigation and kept inside the canvas, the blocker behind it, choosing a row, and the fade out before the list goes.
// While the list closes it is still set, so Show waits until it is gone.
#include "Managed/VelmoEngine.UI/Controls/DropdownSupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

using namespace velmo_ui;
using namespace velmo_ui::dropdown;
using corvan::vm::AsBase;
using corvan::vm::CallMethod;
using corvan::vm::CodegenNullCheck;

namespace
{
// Runs one open and close cycle of a dropdown around m_ListObject, m_Items and m_Blocker. Show
// builds the list, subscribes a listener on each row that has a toggle, and makes the blocker last
// because its sorting comes from the list. A changed toggle reaches OnItemChosen, which turns
// sibling order into an option index, stores it and calls Hide; the blocker's button and a
// cancelled row reach Hide directly. Hide starts a fade and a coroutine that waits the same
// kFadeSeconds before the rows and list go. Creating and destroying pass through virtual calls
// whose default bodies stand further down.
constexpr float kFadeSeconds = 0.15f;

float Along(VelmoEngine_Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }

float Height(VelmoEngine_RectTransform* rect) { return VelmoEngine_RectTransform_get_rect(rect, nullptr).m_Height; }

// The list leaves the canvas on an axis when a corner, seen from the canvas, lies outside its rectangle there.
void KeepInside(VelmoEngine_RectTransform* list, VelmoEngine_RectTransform* canvasRect)
{
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(list, nullptr);
    const VelmoEngine_Vector3 local[4] = {{r.m_XMin, r.m_YMin, 0.0f},
                                          {r.m_XMin, r.m_YMin + r.m_Height, 0.0f},
                                          {r.m_XMin + r.m_Width, r.m_YMin + r.m_Height, 0.0f},
                                          {r.m_XMin + r.m_Width, r.m_YMin, 0.0f}};
    VelmoEngine_Vector3 seen[4];
    // Corners go from the list's local space to world space and then into the canvas's local
    // space, so they can be compared with the canvas rectangle whatever the scale or pivot of
    // either.
    for (int i = 0; i < 4; ++i)
        seen[i] = VelmoEngine_Transform_InverseTransformPoint(reinterpret_cast<VelmoEngine_Transform*>(canvasRect),
                                                              VelmoEngine_Transform_TransformPoint(reinterpret_cast<VelmoEngine_Transform*>(list), local[i], nullptr), nullptr);
    const VelmoEngine_Rect bounds = VelmoEngine_RectTransform_get_rect(canvasRect, nullptr);
    const float minimum[2] = {bounds.m_XMin, bounds.m_YMin};
    const float maximum[2] = {bounds.m_XMin + bounds.m_Width, bounds.m_YMin + bounds.m_Height};
    for (int axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        // The comparisons are strict, so a corner exactly on the edge still counts as inside. With
        // a canvas bottom of -300, a corner at -340 mirrors the list on axis 1 only, and axis 0 is
        // judged separately.
        for (const VelmoEngine_Vector3& corner : seen)
            outside = outside || Along(corner, axis) < minimum[axis] || Along(corner, axis) > maximum[axis];
        if (outside)
            VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(list, axis, false, false, nullptr);
    }
}

// The nearest enabled canvas on the dropdown's object or above it.
VelmoEngine_Canvas* NearestCanvas(Dropdown* dropdown, const TypeDescriptor* canvasType)
{
    ManagedArrayHeader* canvases =
        VelmoEngine_Component_GetComponentsInParentOfTypeIncluding(reinterpret_cast<VelmoEngine_Component*>(dropdown), TypeObjectOf(canvasType), false, nullptr);
    const int32_t count = canvases != nullptr ? static_cast<int32_t>(corvan::vm::ArrayLength(canvases)) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* canvas = corvan::vm::LoadArrayElement<VelmoEngine_Canvas*>(canvases, i);
        // The first enabled canvas ends the search, so nearness rests on the array starting at the
        // dropdown's own object. A null or empty array gives null, and Show then opens nothing.
        if (IsAlive(canvas) && VelmoEngine_Behaviour_get_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(canvas), nullptr))
            return canvas;
    }
    return nullptr;
}

void Chain(VelmoEngine_UI_Toggle* previous, VelmoEngine_UI_Toggle* next)
{
    auto* above = AsBase<VelmoEngine_UI_Selectable>(previous);
    auto* below = AsBase<VelmoEngine_UI_Selectable>(next);
    // Both settings are read, changed and written back, so links made by an earlier call survive.
    // For rows A, B, C the first call gives B its way up to A, and the second adds B's way down to
    // C. The first row's upward link and the last row's downward link stay as the template had
    // them.
    VelmoEngine_UI_Navigation up = VelmoEngine_UI_Selectable_get_navigation(above, nullptr);
    VelmoEngine_UI_Navigation down = VelmoEngine_UI_Selectable_get_navigation(below, nullptr);
    up.m_Mode = VelmoEngine_UI_NavigationMode_Explicit;
    down.m_Mode = VelmoEngine_UI_NavigationMode_Explicit;
    up.m_SelectOnDown = below;
    up.m_SelectOnRight = below;
    down.m_SelectOnLeft = above;
    down.m_SelectOnUp = above;
    VelmoEngine_UI_Selectable_set_navigation(above, up, nullptr);
    VelmoEngine_UI_Selectable_set_navigation(below, down, nullptr);
}
} // namespace

namespace velmo_ui::dropdown
{
void DestroyRowsAndList(Dropdown* dropdown)
{
    ObjectList* items = dropdown->m_Items;
    // Each living row is offered to the virtual DestroyItem before the list object goes, while the
    // row's objects still exist. The items list is emptied but kept, since Show fills the same one
    // again.
    for (int32_t i = 0; items != nullptr && i < CountOf(items); ++i)
        if (Row* row = ItemOf<Row>(items, i); IsAlive(row))
            VelmoEngine_UI_Dropdown_DestroyItem_Virtual(dropdown, row);
    if (items != nullptr)
        ClearList(items);
    if (IsAlive(dropdown->m_ListObject))
        VelmoEngine_UI_Dropdown_DestroyList_Virtual(dropdown, dropdown->m_ListObject);
    // Clearing the field marks the dropdown as closed. A second call then finds no rows and no
    // list and does nothing.
    dropdown->m_ListObject = nullptr;
}
} // namespace velmo_ui::dropdown

void VelmoEngine_UI_Dropdown_Show(Dropdown* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_Show_Uses();
    // An open list, or one still fading out, makes the call do nothing, so two lists never share
    // m_Items.
    if (!IsActiveBehaviour(receiver) || !CanInteract(receiver) || IsAlive(receiver->m_ListObject))
        return;
    // Validation reports through m_TemplateValid rather than a return value, so the flag is read
    // again after the call.
    if (!receiver->m_TemplateValid)
    {
        VelmoEngine_UI_Dropdown_ValidateTemplate(receiver, nullptr);
        if (!receiver->m_TemplateValid)
            return;
    }
    // The canvas is looked up before anything is switched on or copied, so giving up here leaves
    // the template as it was.
    VelmoEngine_Canvas* rootCanvas = NearestCanvas(receiver, uses.CanvasType);
    if (rootCanvas == nullptr)
        return;
    VelmoEngine_GameObject* templateObject = GameObjectOf(receiver->m_Template);
    // The template is switched on only while the list is built. The copy is taken from it in this
    // state, and the template is switched off again near the end.
    SetActive(templateObject, true);

    VelmoEngine_GameObject* list = VelmoEngine_UI_Dropdown_CreateList_Virtual(receiver, templateObject);
    receiver->m_ListObject = list;
    SetName(list, literals::kDropdownListName);
    SetActive(list, true);
    VelmoEngine_RectTransform* listRect = ComponentOn<VelmoEngine_RectTransform>(list, uses.RectTransformType);
    // The copy goes beside the template, with false for keeping its world position, so it takes
    // over the template's local placement under the same parent.
    VelmoEngine_Transform_SetParent_Stays(reinterpret_cast<VelmoEngine_Transform*>(listRect),
                                          VelmoEngine_Transform_get_parent(reinterpret_cast<VelmoEngine_Transform*>(receiver->m_Template), nullptr), false, nullptr);

    // This finds the row template inside the copy, not in the original template. The search passes
    // false for inactive objects, which is why the list is switched on before it.
    auto* rowTemplate = reinterpret_cast<Row*>(
        VelmoEngine_Component_GetComponentInChildrenIncluding(reinterpret_cast<VelmoEngine_Component*>(listRect), TypeObjectOf(uses.DropdownItemViewType), false, nullptr));
    VelmoEngine_RectTransform* content = RectOf(VelmoEngine_Transform_get_parent(TransformOf(rowTemplate), nullptr), uses.RectTransformType);
    SetActive(GameObjectOf(rowTemplate), true);

    // Measured in the content's space; only the heights are used.
    VelmoEngine_RectTransform* rowRect = CodegenNullCheck(rowTemplate->m_RectTransform);
    const VelmoEngine_Rect itemArea = VelmoEngine_RectTransform_get_rect(rowRect, nullptr);
    const VelmoEngine_Rect contentArea = VelmoEngine_RectTransform_get_rect(content, nullptr);
    const float itemY = VelmoEngine_Transform_get_localPosition(reinterpret_cast<VelmoEngine_Transform*>(rowRect), nullptr).y;
    // These are the margins between the row template and the content's bottom and top edges. With
    // content from -14 to 14, a row from -10 to 10 and itemY 0, offsetMin is 4 and offsetMax is
    // -4.
    const float offsetMin = itemArea.m_YMin - contentArea.m_YMin + itemY;
    const float offsetMax = (itemArea.m_YMin + itemArea.m_Height) - (contentArea.m_YMin + contentArea.m_Height) + itemY;
    const float rowHeight = itemArea.m_Height;

    ObjectList* items = receiver->m_Items;
    ClearList(items);
    VelmoEngine_UI_Toggle* previous = nullptr;
    ObjectList* options = OptionsOf(receiver);
    for (int32_t i = 0; options != nullptr && i < CountOf(options); ++i)
    {
        Row* row = VelmoEngine_UI_Dropdown_AddItem(receiver, ItemOf<Option>(options, i), rowTemplate, items, nullptr);
        // A failed copy was never added to items and takes no space. A row without a toggle was
        // added, so it is still counted and placed below, but it cannot be chosen and is left out
        // of the navigation chain.
        if (!IsAlive(row) || !IsAlive(row->m_Toggle))
            continue;
        VelmoEngine_UI_Toggle* toggle = row->m_Toggle;
        // The toggle is set before the listener is subscribed. In the other order, marking the
        // current value would reach OnItemChosen and close the list while it is still being built.
        VelmoEngine_UI_Toggle_set_isOn(toggle, i == receiver->m_Value, nullptr);
        // Each row has its own listener object, because the event passes only a bool and the
        // handler needs to know which toggle changed.
        auto* listener = corvan::vm::NewObject<VelmoEngine_UI_DropdownRowListener>(uses.DropdownRowListener);
        listener->dropdown = receiver;
        listener->toggle = toggle;
        CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_Boolean);
        CallMethod<void>(uses.VelmoEngine_EventCallback_1_Boolean_ctor, callback, &listener->object, reinterpret_cast<intptr_t>(uses.DropdownRowListener_Changed));
        CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_Boolean_Subscribe, &CodegenNullCheck(toggle->m_OnValueChanged)->object, callback);
        // Selection starts on the row of the current value, so keyboard or gamepad navigation
        // continues from there. If m_Value matches no row, no row is selected here.
        if (toggle->m_IsOn)
            VelmoEngine_UI_Selectable_Select_Virtual(toggle);
        if (previous != nullptr)
            Chain(previous, toggle);
        previous = toggle;
    }
    // Counts the rows really added, not the options, so a failed copy leaves no gap in the layout.
    const int32_t rowCount = CountOf(items);

    VelmoEngine_Vector2 contentSize = VelmoEngine_RectTransform_get_sizeDelta(content, nullptr);
    // The content holds all rows plus both margins. With margins 4 and -4, a row height of 20 and
    // 3 rows, this gives 4 + 60 + 4 = 68.
    contentSize.y = offsetMin + rowHeight * static_cast<float>(rowCount) - offsetMax;
    VelmoEngine_RectTransform_set_sizeDelta(content, contentSize, nullptr);
    // A list taller than its content shrinks to fit: 150 against 68 takes off 82. When the content
    // is taller the difference is negative and the list keeps its height, leaving the rest to
    // scrolling.
    const float extra = Height(listRect) - Height(content);
    if (extra > 0.0f)
    {
        VelmoEngine_Vector2 listSize = VelmoEngine_RectTransform_get_sizeDelta(listRect, nullptr);
        listSize.y -= extra;
        VelmoEngine_RectTransform_set_sizeDelta(listRect, listSize, nullptr);
    }
    // This must follow the resizing, since the corners tested depend on the list's final height.
    if (VelmoEngine_RectTransform* canvasRect = RectOf(rootCanvas, uses.RectTransformType))
        KeepInside(listRect, canvasRect);

    // The first option at the top.
    for (int32_t j = 0; j < rowCount; ++j)
    {
        VelmoEngine_RectTransform* placed = ItemOf<Row>(items, j)->m_RectTransform;
        if (!IsAlive(placed))
            continue;
        VelmoEngine_Vector2 anchorMin = VelmoEngine_RectTransform_get_anchorMin(placed, nullptr);
        VelmoEngine_Vector2 anchorMax = VelmoEngine_RectTransform_get_anchorMax(placed, nullptr);
        // With both vertical anchors on the content's bottom edge, the anchored y is the distance
        // from that edge to the row's pivot, and the vertical size delta is the row's height
        // itself. The horizontal anchors keep the template's values.
        anchorMin.y = 0.0f;
        anchorMax.y = 0.0f;
        VelmoEngine_RectTransform_set_anchorMin(placed, anchorMin, nullptr);
        VelmoEngine_RectTransform_set_anchorMax(placed, anchorMax, nullptr);
        VelmoEngine_Vector2 position = VelmoEngine_RectTransform_get_anchoredPosition(placed, nullptr);
        // Rows are stacked from the bottom, so the index is reversed. With offsetMin 4, height 20,
        // 3 rows and a pivot of 0.5, row 0 lands at 4 + 40 + 10 = 54 and row 2 at 4 + 0 + 10 = 14.
        position.y = offsetMin + rowHeight * static_cast<float>(rowCount - 1 - j) + rowHeight * VelmoEngine_RectTransform_get_pivot(placed, nullptr).y;
        VelmoEngine_RectTransform_set_anchoredPosition(placed, position, nullptr);
        VelmoEngine_Vector2 size = VelmoEngine_RectTransform_get_sizeDelta(placed, nullptr);
        size.y = rowHeight;
        VelmoEngine_RectTransform_set_sizeDelta(placed, size, nullptr);
    }

    VelmoEngine_UI_Dropdown_FadeList(receiver, kFadeSeconds, 0.0f, 1.0f, nullptr);
    SetActive(templateObject, false);
    // The row template stays in the list as an inactive sibling ahead of the rows. OnItemChosen
    // relies on it being there when it subtracts one.
    SetActive(GameObjectOf(rowTemplate), false);
    // Made after m_ListObject is set, because CreateBlocker reads the list's canvas to sort itself
    // just behind it.
    receiver->m_Blocker = VelmoEngine_UI_Dropdown_CreateBlocker_Virtual(receiver, rootCanvas);
}

Row* VelmoEngine_UI_Dropdown_AddItem(Dropdown* receiver, Option* option, Row* itemTemplate, ObjectList* items, const VmMethodRecord*)
{
    Row* row = VelmoEngine_UI_Dropdown_CreateItem_Virtual(receiver, itemTemplate);
    if (!IsAlive(row))
        return nullptr;
    // The copy joins the template's parent after the siblings already there. Rows therefore stand
    // in option order, which OnItemChosen needs to recover the index.
    VelmoEngine_Transform_SetParent_Stays(TransformOf(row), VelmoEngine_Transform_get_parent(TransformOf(itemTemplate), nullptr), false, nullptr);
    SetActive(GameObjectOf(row), true);
    ManagedStringHeader* text = option != nullptr ? option->m_Text : nullptr;
    std::u16string name = literals::kDropdownRowPrefix;
    // The number is the count before this row is appended, so the first row is numbered 0.
    for (char digit : std::to_string(CountOf(items)))
        name.push_back(static_cast<char16_t>(digit));
    if (text != nullptr)
        name.append(literals::kDropdownRowSeparator).append(text->chars, static_cast<size_t>(text->length));
    else
        name.append(literals::kDropdownNoText);
    SetName(GameObjectOf(row), name);
    // The copy carries the template's toggle state, so it is cleared here; Show then turns on the
    // row that matches the current value.
    if (IsAlive(row->m_Toggle))
        VelmoEngine_UI_Toggle_set_isOn(row->m_Toggle, false, nullptr);
    if (IsAlive(row->m_Text))
        VelmoEngine_UI_Text_set_text_Virtual(row->m_Text, text);
    if (IsAlive(row->m_Image))
    {
        VelmoEngine_Sprite* sprite = option != nullptr ? option->m_Image : nullptr;
        VelmoEngine_UI_ImageGraphic_set_sprite(row->m_Image, sprite, nullptr);
        // Without a living sprite the image is disabled, so that it does not draw a plain filled
        // rectangle.
        SetEnabled(row->m_Image, IsAlive(sprite));
    }
    Append(items, row);
    return row;
}

// The row's index is its place among its siblings after the inactive row template.
void VelmoEngine_UI_Dropdown_OnItemChosen(Dropdown* receiver, VelmoEngine_UI_Toggle* toggle, const VmMethodRecord*)
{
    if (!IsAlive(toggle))
        return;
    // The listener ignores the new state, so tapping the row that is already chosen arrives here
    // with the toggle off. It is turned on again and still counts as a choice.
    if (!toggle->m_IsOn)
        VelmoEngine_UI_Toggle_set_isOn(toggle, true, nullptr);
    VelmoEngine_Transform* self = TransformOf(toggle);
    VelmoEngine_Transform* parent = VelmoEngine_Transform_get_parent(self, nullptr);
    int32_t index = -1;
    const int32_t children = IsAlive(parent) ? VelmoEngine_Transform_get_childCount(parent, nullptr) : 0;
    // The toggle must sit on the row's own object, because its transform is looked for directly
    // among the content's children. With the template at 0 and rows A, B, C after it, B is found
    // at 2 and gives index 1. The template itself would give -1, which chooses nothing.
    for (int32_t c = 0; c < children; ++c)
        if (SameObject(VelmoEngine_Transform_GetChild(parent, c, nullptr), self))
        {
            index = c - 1;
            break;
        }
    if (index < 0)
        return;
    VelmoEngine_UI_Dropdown_set_value(receiver, index, nullptr);
    VelmoEngine_UI_Dropdown_Hide(receiver, nullptr);
}

void VelmoEngine_UI_Dropdown_Hide(Dropdown* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_Hide_Uses();
    if (IsAlive(CodegenNullCheck(receiver)->m_ListObject))
    {
        // The fade starts from the current alpha, so closing a list that is still fading in does
        // not make it jump to full opacity first.
        VelmoEngine_UI_Dropdown_FadeListTo(receiver, kFadeSeconds, 0.0f, nullptr);
        // A coroutine needs an active object to run on, so the delayed removal is started only
        // then.
        if (IsActiveBehaviour(receiver))
        {
            auto* routine = corvan::vm::NewObject<VelmoEngine_UI_Dropdown_DestroyListLater>(uses.DestroyListLater);
            routine->dropdown = receiver;
            // The delay equals the fade's duration, and both count unscaled time, so the list is
            // removed about when it turns invisible, even while the game is paused.
            routine->delay = kFadeSeconds;
            VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
        }
    }
    // The blocker goes at once instead of waiting for the fade, so the controls behind it take
    // input again straight away.
    if (IsAlive(receiver->m_Blocker))
        VelmoEngine_UI_Dropdown_DestroyBlocker_Virtual(receiver, receiver->m_Blocker);
    receiver->m_Blocker = nullptr;
    // Selection returns to the dropdown, since the row that held it is about to disappear.
    VelmoEngine_UI_Selectable_Select_Virtual(receiver);
}

// float elapsed = 0; while (elapsed < delay) { elapsed += Time.unscaledDeltaTime; yield return null; } then the rows
// and the list go.
bool VelmoEngine_UI_Dropdown_DestroyListLater_MoveNext(VelmoEngine_UI_Dropdown_DestroyListLater* receiver, const VmMethodRecord*)
{
    Dropdown* dropdown = CodegenNullCheck(receiver->dropdown);
    // State 0 is a routine not yet started, 1 is waiting and 2 is finished. Resuming a finished
    // routine returns false and destroys nothing again.
    if (receiver->state == 0)
    {
        receiver->elapsed = 0.0f;
        receiver->state = 1;
    }
    if (receiver->state != 1)
        return false;
    // The time is tested before the frame is added. With a delay of 0.15 and frames of 0.06, three
    // calls bring elapsed to 0.18 and yield, and the fourth removes the list.
    if (receiver->elapsed < receiver->delay)
    {
        receiver->elapsed += VelmoEngine_Time_get_unscaledDeltaTime(nullptr);
        return true;
    }
    // The state moves on before the removal, so an exception raised there cannot make a later call
    // repeat it.
    receiver->state = 2;
    DestroyRowsAndList(dropdown);
    return false;
}

// The yielded value is always null, which the coroutine scheduler takes as a wait until the next
// frame.
CorvanObject* VelmoEngine_UI_Dropdown_DestroyListLater_get_Current(VelmoEngine_UI_Dropdown_DestroyListLater*, const VmMethodRecord*) { return nullptr; }
void VelmoEngine_UI_Dropdown_DestroyListLater_Reset(VelmoEngine_UI_Dropdown_DestroyListLater*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }

VelmoEngine_GameObject* VelmoEngine_UI_Dropdown_CreateBlocker(Dropdown* receiver, VelmoEngine_Canvas* rootCanvas, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_CreateBlocker_Uses();
    auto* blocker = corvan::vm::NewObject<VelmoEngine_GameObject>(uses.GameObject);
    const std::u16string name = literals::kDropdownBlockerName;
    VelmoEngine_GameObject_ctor_Name(blocker, corvan::vm::NewStringFromUtf16(name.data(), static_cast<int64_t>(name.size())), nullptr);
    auto* rect = AddTo<VelmoEngine_RectTransform>(blocker, uses.RectTransformType);
    VelmoEngine_Transform_SetParent_Stays(reinterpret_cast<VelmoEngine_Transform*>(rect), TransformOf(rootCanvas), false, nullptr);
    // Anchors at opposite corners with a zero size delta make the blocker as large as the canvas
    // and let it follow when the canvas is resized.
    VelmoEngine_RectTransform_set_anchorMin(rect, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);
    VelmoEngine_RectTransform_set_anchorMax(rect, VelmoEngine_Vector2{1.0f, 1.0f}, nullptr);
    VelmoEngine_RectTransform_set_sizeDelta(rect, VelmoEngine_Vector2{0.0f, 0.0f}, nullptr);

    auto* canvas = AddTo<VelmoEngine_Canvas>(blocker, uses.CanvasType);
    // A nested canvas uses its own sorting layer and order only when it overrides its parent's.
    VelmoEngine_Canvas_set_overrideSorting(canvas, true, nullptr);
    if (auto* listCanvas = ComponentOn<VelmoEngine_Canvas>(receiver->m_ListObject, uses.CanvasType))
    {
        VelmoEngine_Canvas_set_sortingLayerID(canvas, VelmoEngine_Canvas_get_sortingLayerID(listCanvas, nullptr), nullptr);
        // One below the list, so taps on rows reach the rows and taps elsewhere reach the blocker:
        // a list at order 100 puts it at 99.
        VelmoEngine_Canvas_set_sortingOrder(canvas, VelmoEngine_Canvas_get_sortingOrder(listCanvas, nullptr) - 1, nullptr);
    }
    // A canvas with its own sorting needs its own raycaster, or its graphics receive no pointer
    // events.
    AddTo(blocker, uses.GraphicRaycasterType);
    auto* image = AddGraphic<VelmoEngine_UI_ImageGraphic>(blocker, uses.ImageGraphicType);
    // Fully transparent, yet still a raycast target, which gives the button something to be hit
    // on.
    VelmoEngine_UI_Graphic_set_color_Virtual(image, VelmoEngine_Color{0.0f, 0.0f, 0.0f, 0.0f});
    auto* button = AddTo<VelmoEngine_UI_Button>(blocker, uses.ButtonType);
    auto* hide = corvan::vm::NewObject<VelmoEngine_EventCallback>(uses.EventCallback);
    // The callback is bound to the dropdown itself, so any click outside the list closes it
    // without choosing a row.
    VelmoEngine_EventCallback_ctor(hide, &receiver->object, reinterpret_cast<intptr_t>(uses.Dropdown_Hide), nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(AsBase<VelmoEngine_Events_VelmoEvent>(VelmoEngine_UI_Button_get_onClick(button, nullptr)), hide, nullptr);
    return blocker;
}

void VelmoEngine_UI_Dropdown_DestroyBlocker(Dropdown*, VelmoEngine_GameObject* blocker, const VmMethodRecord*) { DestroyAtFrameEnd(blocker); }

VelmoEngine_GameObject* VelmoEngine_UI_Dropdown_CreateList(Dropdown*, VelmoEngine_GameObject* template_, const VmMethodRecord*)
{
    return reinterpret_cast<VelmoEngine_GameObject*>(VelmoEngine_Object_Clone(reinterpret_cast<VelmoEngine_Object*>(template_), nullptr));
}

void VelmoEngine_UI_Dropdown_DestroyList(Dropdown*, VelmoEngine_GameObject* list, const VmMethodRecord*) { DestroyAtFrameEnd(list); }

Row* VelmoEngine_UI_Dropdown_CreateItem(Dropdown*, Row* itemTemplate, const VmMethodRecord*)
{
    return reinterpret_cast<Row*>(VelmoEngine_Object_Clone(reinterpret_cast<VelmoEngine_Object*>(itemTemplate), nullptr));
}

// Nothing to do by default, because rows are children of the list and are destroyed with it. The
// call exists so that a derived dropdown can release or reuse its rows.
void VelmoEngine_UI_Dropdown_DestroyItem(Dropdown*, Row*, const VmMethodRecord*) {}

void VelmoEngine_UI_Dropdown_FadeListTo(Dropdown* receiver, float duration, float alpha, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_FadeListTo_Uses();
    auto* group = ComponentOn<VelmoEngine_CanvasGroup>(receiver->m_ListObject, uses.CanvasGroupType);
    // A list without a canvas group cannot fade; it stays as it is until the delayed removal.
    if (group == nullptr)
        return;
    VelmoEngine_UI_Dropdown_FadeList(receiver, duration, VelmoEngine_CanvasGroup_get_alpha(group, nullptr), alpha, nullptr);
}

void VelmoEngine_UI_Dropdown_FadeList(Dropdown* receiver, float duration, float start, float end, const VmMethodRecord*)
{
    if (end == start)
        return;
    const auto uses = VelmoEngine_UI_Dropdown_FadeList_Uses();
    // A dropdown that never woke has no fader: the list shows the end at once.
    if (receiver->m_AlphaFader == nullptr)
    {
        VelmoEngine_UI_Dropdown_SetListAlpha(receiver, end, nullptr);
        return;
    }
    VelmoEngine_UI_FloatTween tween{};
    tween.m_Duration = duration;
    tween.m_StartValue = start;
    tween.m_TargetValue = end;
    // Unscaled time lets the fade run while the time scale is zero, in step with DestroyListLater.
    tween.m_UseUnscaledTime = true;
    auto* setAlpha = corvan::vm::NewObject<VelmoEngine_EventCallback_1_Single>(uses.VelmoEngine_EventCallback_1_Single);
    CallMethod<void>(uses.VelmoEngine_EventCallback_1_Single_ctor, &setAlpha->object, &receiver->object, reinterpret_cast<intptr_t>(uses.Dropdown_SetListAlpha));
    VelmoEngine_UI_FloatTween_AddListener(&tween, setAlpha, nullptr);
    CallMethod<void>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_FloatTween_Play, &receiver->m_AlphaFader->object, tween);
}

void VelmoEngine_UI_Dropdown_SetListAlpha(Dropdown* receiver, float alpha, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_SetListAlpha_Uses();
    // The group is looked up on every tween step rather than held, so a step arriving after the
    // list is gone finds nothing and is ignored.
    if (auto* group = ComponentOn<VelmoEngine_CanvasGroup>(receiver->m_ListObject, uses.CanvasGroupType))
        VelmoEngine_CanvasGroup_set_alpha(group, alpha, nullptr);
}

void VelmoEngine_UI_DropdownRowListener_Changed(VelmoEngine_UI_DropdownRowListener* receiver, bool, const VmMethodRecord*)
{
    // The toggle's event can still fire after the dropdown has been destroyed, so the dropdown is
    // checked first.
    if (IsAlive(receiver->dropdown))
        VelmoEngine_UI_Dropdown_OnItemChosen(receiver->dropdown, receiver->toggle, nullptr);
}

VelmoEngine_UI_Text* VelmoEngine_UI_DropdownItemView_get_text(Row* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Text; }
void VelmoEngine_UI_DropdownItemView_set_text(Row* receiver, VelmoEngine_UI_Text* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Text = value; }
VelmoEngine_UI_ImageGraphic* VelmoEngine_UI_DropdownItemView_get_image(Row* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Image; }
void VelmoEngine_UI_DropdownItemView_set_image(Row* receiver, VelmoEngine_UI_ImageGraphic* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Image = value; }
VelmoEngine_RectTransform* VelmoEngine_UI_DropdownItemView_get_rectTransform(Row* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_RectTransform; }
void VelmoEngine_UI_DropdownItemView_set_rectTransform(Row* receiver, VelmoEngine_RectTransform* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_RectTransform = value;
}
VelmoEngine_UI_Toggle* VelmoEngine_UI_DropdownItemView_get_toggle(Row* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Toggle; }
void VelmoEngine_UI_DropdownItemView_set_toggle(Row* receiver, VelmoEngine_UI_Toggle* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Toggle = value; }

void VelmoEngine_UI_DropdownItemView_OnHoverEnter(Row* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    // Hovering moves the selection to the row, so pointer and keyboard share one highlighted row.
    // Without an active event system nothing happens.
    VelmoEngine_EventSystems_EventSystem* system = ActiveEventSystem();
    if (IsAlive(system))
        VelmoEngine_EventSystems_EventSystem_SelectObject_1(system, GameObjectOf(receiver), nullptr);
}

void VelmoEngine_UI_DropdownItemView_OnCancel(Row* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_DropdownItemView_OnCancel_Uses();
    // While the list is open the selection is on a row, so cancel arrives here and not at the
    // dropdown, which is found by walking up the parents.
    auto* dropdown = reinterpret_cast<Dropdown*>(
        VelmoEngine_Component_GetComponentInParent(reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(uses.DropdownType), nullptr));
    if (IsAlive(dropdown))
        VelmoEngine_UI_Dropdown_Hide(dropdown, nullptr);
}
