// Bodies of VelmoEngine.UI.Dropdown's options, chosen index, caption, template check and lifecycle, and of its
// option records. The index is clamped only when it is set, so an option list emptied under it keeps the index and
// the caption shows the empty option.
#include "Managed/VelmoEngine.UI/Controls/DropdownSupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace velmo_ui;
using namespace velmo_ui::dropdown;
using corvan::vm::AsBase;
using corvan::vm::CallMethod;
using corvan::vm::CodegenNullCheck;

// Keeps a dropdown's option list, chosen index and caption in step, and checks and prepares the
// template object its list is built from. Changes to the options, the index or the graphic
// references end in RefreshCaption, which picks the option under the index, or the shared empty
// one, and pushes its text and sprite to the caption. Awake sets up the fader and hides the
// template; pointer and submit events then lead to Show, and cancel leads to Hide.
// ValidateTemplate records its outcome in m_TemplateValid, and OnDisable tears down whatever list
// and blocker exist at that moment.
void VelmoEngine_UI_DropdownOption_ctor(Option*, const VmMethodRecord*) {}
void VelmoEngine_UI_DropdownOption_ctor_Text(Option* receiver, ManagedStringHeader* text, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Text = text; }
void VelmoEngine_UI_DropdownOption_ctor_Image(Option* receiver, VelmoEngine_Sprite* image, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Image = image; }
void VelmoEngine_UI_DropdownOption_ctor_TextImage(Option* receiver, ManagedStringHeader* text, VelmoEngine_Sprite* image, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_Text = text;
    // The store above has already checked the receiver, so this one uses it directly.
    receiver->m_Image = image;
}
ManagedStringHeader* VelmoEngine_UI_DropdownOption_get_text(Option* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Text; }
void VelmoEngine_UI_DropdownOption_set_text(Option* receiver, ManagedStringHeader* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Text = value; }
VelmoEngine_Sprite* VelmoEngine_UI_DropdownOption_get_image(Option* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Image; }
void VelmoEngine_UI_DropdownOption_set_image(Option* receiver, VelmoEngine_Sprite* value, const VmMethodRecord*) { CodegenNullCheck(receiver)->m_Image = value; }

// Gives the holder an empty list from the start, so a new dropdown can take appended options
// without anyone assigning a list first.
void VelmoEngine_UI_DropdownOptionList_ctor(VelmoEngine_UI_DropdownOptionList* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_DropdownOptionList_ctor_Uses();
    // Lists of references are handled here through the shared ObjectList helpers and cast to their
    // typed form; the class passed in fixes which managed list type is created.
    receiver->m_Options = reinterpret_cast<System_Collections_Generic_List_1_VelmoEngine_UI_DropdownOption*>(
        NewObjectList(uses.System_Collections_Generic_List_1_VelmoEngine_UI_DropdownOption));
}
System_Collections_Generic_List_1_VelmoEngine_UI_DropdownOption* VelmoEngine_UI_DropdownOptionList_get_options(VelmoEngine_UI_DropdownOptionList* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_Options;
}
void VelmoEngine_UI_DropdownOptionList_set_options(VelmoEngine_UI_DropdownOptionList* receiver, System_Collections_Generic_List_1_VelmoEngine_UI_DropdownOption* value,
                                                   const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_Options = value;
}

void VelmoEngine_UI_DropdownValueEvent_ctor(VelmoEngine_UI_DropdownValueEvent* receiver, const VmMethodRecord*)
{
    CallMethod<void>(VelmoEngine_UI_DropdownValueEvent_ctor_Uses().VelmoEngine_Events_VelmoEvent_1_Int32_ctor, &receiver->object);
}

void VelmoEngine_UI_Dropdown_ctor(Dropdown* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_ctor_Uses();
    // NewObject is paired with an explicit constructor call for the holder and the event. Without
    // the call on the next line, the holder would have no inner list for the AddOptions methods to
    // append to.
    receiver->m_Options = corvan::vm::NewObject<VelmoEngine_UI_DropdownOptionList>(uses.DropdownOptionList);
    VelmoEngine_UI_DropdownOptionList_ctor(receiver->m_Options, nullptr);
    receiver->m_OnValueChanged = corvan::vm::NewObject<VelmoEngine_UI_DropdownValueEvent>(uses.DropdownValueEvent);
    VelmoEngine_UI_DropdownValueEvent_ctor(receiver->m_OnValueChanged, nullptr);
    receiver->m_Items = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    // The base constructor runs last, in the order C# gives field initialisers, so anything it
    // triggers already finds the options, the event and the item list in place.
    VelmoEngine_UI_Selectable_ctor(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
}

// Creates the one blank option that all dropdowns share as their fallback caption. It must stay
// blank: text or a sprite written to it would appear on every dropdown that has no options.
void VelmoEngine_UI_Dropdown_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_cctor_Uses();
    Option* empty = corvan::vm::NewObject<Option>(uses.DropdownOption);
    VelmoEngine_UI_DropdownOption_ctor(empty, nullptr);
    static_cast<VelmoEngine_UI_Dropdown_StaticFields*>(uses.Dropdown->static_data)->s_EmptyOption = empty;
}

VelmoEngine_RectTransform* VelmoEngine_UI_Dropdown_get_template(Dropdown* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Template; }
// Stores the reference and refreshes the caption only. Checking the template's structure is left
// to ValidateTemplate, and hiding it at startup to Awake.
void VelmoEngine_UI_Dropdown_set_template(Dropdown* receiver, VelmoEngine_RectTransform* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_Template = value;
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}
VelmoEngine_UI_Text* VelmoEngine_UI_Dropdown_get_captionText(Dropdown* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CaptionText; }
// The refresh fills a newly assigned text at once, so it does not keep its old content until the
// next change of index.
void VelmoEngine_UI_Dropdown_set_captionText(Dropdown* receiver, VelmoEngine_UI_Text* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_CaptionText = value;
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}
VelmoEngine_UI_ImageGraphic* VelmoEngine_UI_Dropdown_get_captionImage(Dropdown* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_CaptionImage; }
void VelmoEngine_UI_Dropdown_set_captionImage(Dropdown* receiver, VelmoEngine_UI_ImageGraphic* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_CaptionImage = value;
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}
VelmoEngine_UI_Text* VelmoEngine_UI_Dropdown_get_itemText(Dropdown* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_ItemText; }
// The text given here has to sit on the template's toggle object or somewhere below it;
// ValidateTemplate refuses the template otherwise. The same holds for the item image.
void VelmoEngine_UI_Dropdown_set_itemText(Dropdown* receiver, VelmoEngine_UI_Text* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_ItemText = value;
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}
VelmoEngine_UI_ImageGraphic* VelmoEngine_UI_Dropdown_get_itemImage(Dropdown* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_ItemImage; }
void VelmoEngine_UI_Dropdown_set_itemImage(Dropdown* receiver, VelmoEngine_UI_ImageGraphic* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_ItemImage = value;
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}

// Returns the live list, not a copy. Options added or removed through it take effect immediately,
// but the caption stays as it was until something calls RefreshCaption.
System_Collections_Generic_List_1_VelmoEngine_UI_DropdownOption* VelmoEngine_UI_Dropdown_get_options(Dropdown* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(CodegenNullCheck(receiver)->m_Options)->m_Options;
}
// Swaps the list inside the existing holder and leaves the index alone. With the index at 7 and a
// new list of three options, the caption shows option 2 while get_value still returns 7.
void VelmoEngine_UI_Dropdown_set_options(Dropdown* receiver, System_Collections_Generic_List_1_VelmoEngine_UI_DropdownOption* value, const VmMethodRecord*)
{
    CodegenNullCheck(CodegenNullCheck(receiver)->m_Options)->m_Options = value;
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}
VelmoEngine_UI_DropdownValueEvent* VelmoEngine_UI_Dropdown_get_onValueChanged(Dropdown* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_OnValueChanged; }
void VelmoEngine_UI_Dropdown_set_onValueChanged(Dropdown* receiver, VelmoEngine_UI_DropdownValueEvent* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_OnValueChanged = value;
}

int32_t VelmoEngine_UI_Dropdown_get_value(Dropdown* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->m_Value; }

// The equality test comes before the clamp: -4 with the index at 0 still stores 0 and raises.
void VelmoEngine_UI_Dropdown_set_value(Dropdown* receiver, int32_t value, const VmMethodRecord*)
{
    const int32_t count = OptionCount(receiver);
    // Both early exits apply only in play mode. There, setting the current index again is silent,
    // and an empty list leaves the index untouched; outside play mode, setting the same index
    // again still refreshes the caption and raises the event.
    if (VelmoEngine_Application_get_isPlaying(nullptr) && (value == receiver->m_Value || count == 0))
        return;
    // With five options the stored index lies in 0 to 4, so a request for 12 stores 4.
    receiver->m_Value = Clamp(value, 0, count - 1);
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
    // Raised last, so a listener that reads the dropdown sees the new index and caption. The
    // argument is the stored index rather than the requested one: asking for 9 in a list of four
    // sends 3.
    CallMethod<void>(VelmoEngine_UI_Dropdown_set_value_Uses().VelmoEngine_Events_VelmoEvent_1_Int32_Invoke, &CodegenNullCheck(receiver->m_OnValueChanged)->object,
                     receiver->m_Value);
}

// Appends the caller's option objects themselves, without copying them, so a later edit to one of
// them is also an edit to this dropdown's option.
void VelmoEngine_UI_Dropdown_AddOptions_Options(Dropdown* receiver, System_Collections_Generic_List_1_VelmoEngine_UI_DropdownOption* options, const VmMethodRecord*)
{
    ObjectList* added = reinterpret_cast<ObjectList*>(CodegenNullCheck(options));
    // Both lists are checked before the loop starts, so a null argument fails before anything has
    // been appended.
    ObjectList* list = CodegenNullCheck(OptionsOf(receiver));
    for (int32_t i = 0; i < CountOf(added); ++i)
        Append(list, ItemOf(added, i));
    // One refresh after the loop is enough, and it is needed even though the index has not moved.
    // With the index at 3 and two options the caption shows option 1; after two more are added it
    // shows option 3.
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}

// Wraps each string in a new option that has no sprite, so choosing one turns the caption image
// off. A null string still becomes an option, and RefreshCaption supplies a substitute text for
// it.
void VelmoEngine_UI_Dropdown_AddOptions_Texts(Dropdown* receiver, System_Collections_Generic_List_1_String* options, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_AddOptions_Texts_Uses();
    ObjectList* texts = reinterpret_cast<ObjectList*>(CodegenNullCheck(options));
    ObjectList* list = CodegenNullCheck(OptionsOf(receiver));
    for (int32_t i = 0; i < CountOf(texts); ++i)
    {
        Option* option = corvan::vm::NewObject<Option>(uses.DropdownOption);
        VelmoEngine_UI_DropdownOption_ctor_Text(option, ItemOf<ManagedStringHeader>(texts, i), nullptr);
        Append(list, option);
    }
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}

// Sprite counterpart of the text version: each option carries only an image, and the caption text
// falls back to the substitute string.
void VelmoEngine_UI_Dropdown_AddOptions_Sprites(Dropdown* receiver, System_Collections_Generic_List_1_VelmoEngine_Sprite* options, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_AddOptions_Sprites_Uses();
    ObjectList* sprites = reinterpret_cast<ObjectList*>(CodegenNullCheck(options));
    ObjectList* list = CodegenNullCheck(OptionsOf(receiver));
    for (int32_t i = 0; i < CountOf(sprites); ++i)
    {
        Option* option = corvan::vm::NewObject<Option>(uses.DropdownOption);
        VelmoEngine_UI_DropdownOption_ctor_Image(option, ItemOf<VelmoEngine_Sprite>(sprites, i), nullptr);
        Append(list, option);
    }
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}

void VelmoEngine_UI_Dropdown_ClearOptions(Dropdown* receiver, const VmMethodRecord*)
{
    // A missing list is tolerated here, whereas the AddOptions methods insist on one. The index
    // survives the clearing: with it at 2, clearing and then adding four options selects option 2
    // again without raising the event.
    if (ObjectList* list = OptionsOf(receiver))
        ClearList(list);
    VelmoEngine_UI_Dropdown_RefreshCaption(receiver, nullptr);
}

// Recomputes the caption from current state and raises nothing, so it can be called after any
// change. The index is clamped only for the lookup and m_Value is not written back.
void VelmoEngine_UI_Dropdown_RefreshCaption(Dropdown* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_RefreshCaption_Uses();
    // Starts from the shared blank option, which is replaced only if there is at least one real
    // option to show.
    Option* data = corvan::vm::StaticFieldsOf<VelmoEngine_UI_Dropdown_StaticFields>(uses.Dropdown)->s_EmptyOption;
    const int32_t count = OptionCount(receiver);
    if (count > 0)
        data = ItemOf<Option>(OptionsOf(receiver), Clamp(receiver->m_Value, 0, count - 1));
    // The caption text and caption image are independent and optional; a missing or destroyed one
    // is skipped without affecting the other.
    if (IsAlive(receiver->m_CaptionText))
    {
        // An option without text must still overwrite the caption, or the previous option's text
        // would stay visible, so a string object is passed in place of null.
        ManagedStringHeader* text = data != nullptr && data->m_Text != nullptr ? data->m_Text : corvan::vm::NewStringFromUtf16(literals::kDropdownNoText, 0);
        VelmoEngine_UI_Text_set_text_Virtual(receiver->m_CaptionText, text);
    }
    if (IsAlive(receiver->m_CaptionImage))
    {
        VelmoEngine_Sprite* sprite = data != nullptr ? data->m_Image : nullptr;
        VelmoEngine_UI_ImageGraphic_set_sprite(receiver->m_CaptionImage, sprite, nullptr);
        // The image component is switched off when the option has no live sprite, rather than left
        // enabled with nothing to draw.
        SetEnabled(receiver->m_CaptionImage, IsAlive(sprite));
    }
}

// Click and submit both open the list and ignore their event data, so mouse, keyboard and gamepad
// input share one path.
void VelmoEngine_UI_Dropdown_OnClick(Dropdown* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*) { VelmoEngine_UI_Dropdown_Show(receiver, nullptr); }
void VelmoEngine_UI_Dropdown_OnSubmit(Dropdown* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*) { VelmoEngine_UI_Dropdown_Show(receiver, nullptr); }
void VelmoEngine_UI_Dropdown_OnCancel(Dropdown* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*) { VelmoEngine_UI_Dropdown_Hide(receiver, nullptr); }

void VelmoEngine_UI_Dropdown_Awake(Dropdown* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_Awake_Uses();
    receiver->m_AlphaFader = corvan::vm::NewObject<VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_FloatTween>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_FloatTween);
    CallMethod<void>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_FloatTween_ctor, &receiver->m_AlphaFader->object);
    // The driver is constructed first and then given this dropdown as its host; both steps have to
    // come before any fade is started on it.
    CallMethod<void>(uses.VelmoEngine_UI_TweenDriver_1_VelmoEngine_UI_FloatTween_Attach, &receiver->m_AlphaFader->object, &AsBase<VelmoEngine_ZiviDozavadod>(receiver)->object);
    // Judged by the sprite already on the image, not by the options, so a sprite assigned in the
    // scene stays visible until the first caption refresh.
    if (IsAlive(receiver->m_CaptionImage))
        SetEnabled(receiver->m_CaptionImage, IsAlive(VelmoEngine_UI_ImageGraphic_get_sprite(receiver->m_CaptionImage, nullptr)));
    // The template is only a pattern, so it is hidden from the start; ValidateTemplate switches it
    // on briefly while it inspects it.
    if (IsAlive(receiver->m_Template))
        SetActive(GameObjectOf(receiver->m_Template), false);
}

// A dropdown switched off while its list is open or closing drops the list, its rows and the blocker now: its
// routines stop with it, so nothing else would, and a list left behind would keep Show from ever opening again.
void VelmoEngine_UI_Dropdown_OnDisable(Dropdown* receiver, const VmMethodRecord*)
{
    VelmoEngine_UI_Selectable_OnDisable(AsBase<VelmoEngine_UI_Selectable>(receiver), nullptr);
    VelmoEngine_UI_Dropdown_DestroyListNow(receiver, nullptr);
}

void VelmoEngine_UI_Dropdown_DestroyListNow(Dropdown* receiver, const VmMethodRecord*)
{
    DestroyRowsAndList(receiver);
    // Goes through the virtual method so that a derived dropdown with its own kind of blocker can
    // remove it its own way.
    if (IsAlive(receiver->m_Blocker))
        VelmoEngine_UI_Dropdown_DestroyBlocker_Virtual(receiver, receiver->m_Blocker);
    // Cleared outside the test because a destroyed engine object can leave a non-null reference
    // behind; a repeated call then finds no blocker to remove.
    receiver->m_Blocker = nullptr;
}

// The exact instance's T comes with its method record: the lookup and the addition are that instance's.
CorvanObject* VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(VelmoEngine_GameObject* gameObject, const VmMethodRecord* method)
{
    // One body serves every component type. Entry 0 of the method context is the matching lookup
    // and entry 1, used below, the matching addition, so their order must agree with how the
    // context is laid out.
    CorvanObject* found = VelmoEngine_GameObject_GetComponent_Object(gameObject, corvan::vm::MethodContextEntry<VmMethodRecord>(method, 0));
    // Tests for a live object rather than a non-null one, since a reference to a destroyed
    // component must not be returned as found.
    if (IsAlive(found))
        return found;
    return VelmoEngine_GameObject_AddComponentOfType_Object(gameObject, corvan::vm::MethodContextEntry<VmMethodRecord>(method, 1));
}

void VelmoEngine_UI_Dropdown_ValidateTemplate(Dropdown* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_Dropdown_ValidateTemplate_Uses();
    // Cleared first and set again only on the last line, so every early return leaves the template
    // marked unusable.
    receiver->m_TemplateValid = false;
    if (!IsAlive(receiver->m_Template))
    {
        LogError(Format(literals::kDropdownNoTemplate, NameOf(reinterpret_cast<VelmoEngine_Object*>(receiver))));
        return;
    }
    VelmoEngine_GameObject* templateObject = GameObjectOf(receiver->m_Template);
    // Awake has switched the template off, and the toggle search below is told not to include
    // inactive objects, so the template must be active while it is searched.
    SetActive(templateObject, true);
    VelmoEngine_Transform* templateTransform = reinterpret_cast<VelmoEngine_Transform*>(receiver->m_Template);
    // The search covers the template's own object as well as its children, so it can return a
    // toggle on the root; the first check below rejects that case.
    auto* item = reinterpret_cast<VelmoEngine_UI_Toggle*>(
        VelmoEngine_Component_GetComponentInChildrenIncluding(reinterpret_cast<VelmoEngine_Component*>(receiver->m_Template), TypeObjectOf(uses.ToggleType), false, nullptr));
    VelmoEngine_Transform* itemTransform = IsAlive(item) ? TransformOf(item) : nullptr;
    VelmoEngine_Transform* itemParent = itemTransform != nullptr ? VelmoEngine_Transform_get_parent(itemTransform, nullptr) : nullptr;
    // A part counts as inside when it is on the toggle's object or anywhere beneath it. This must
    // not be called without an item transform, which the order of the checks below guarantees.
    auto inside = [&](auto* part) {
        VelmoEngine_Transform* at = TransformOf(part);
        return SameObject(at, itemTransform) || VelmoEngine_Transform_IsChildOf(at, itemTransform, nullptr);
    };
    // The checks stop at the first failure, so one message is logged even if several things are
    // wrong. Unset item text and image pass; a label that is the toggle's sibling fails, while one
    // that is its child passes.
    const char* fault = nullptr;
    if (itemTransform == nullptr || SameObject(itemTransform, templateTransform))
        fault = literals::kDropdownNoItem;
    else if (!IsAlive(itemParent) || RectOf(itemParent, uses.RectTransformType) == nullptr)
        fault = literals::kDropdownItemParent;
    else if (IsAlive(receiver->m_ItemText) && !inside(receiver->m_ItemText))
        fault = literals::kDropdownItemText;
    else if (IsAlive(receiver->m_ItemImage) && !inside(receiver->m_ItemImage))
        fault = literals::kDropdownItemImage;
    // Nothing has been added to the template yet, so backing out only means hiding it again. The
    // message names the template object, while the missing-template message above has to name the
    // dropdown.
    if (fault != nullptr)
    {
        LogError(Format(fault, NameOf(reinterpret_cast<VelmoEngine_Object*>(receiver->m_Template))));
        SetActive(templateObject, false);
        return;
    }
    VelmoEngine_GameObject* itemObject = GameObjectOf(item);
    Row* row = AddTo<Row>(itemObject, uses.DropdownItemViewType);
    // The row record holds direct references to the item's parts, so they need not be searched for
    // later. Text and image may be null here, because the checks accept a dropdown without them.
    row->m_Text = receiver->m_ItemText;
    row->m_Image = receiver->m_ItemImage;
    row->m_Toggle = item;
    row->m_RectTransform = ComponentOn<VelmoEngine_RectTransform>(itemObject, uses.RectTransformType);
    // Finding before adding keeps a canvas already placed on the template and avoids a second one
    // if validation runs again.
    auto* canvas = reinterpret_cast<VelmoEngine_Canvas*>(VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(templateObject, uses.Dropdown_FindOrAddComponent_VelmoEngine_Canvas));
    // A nested canvas normally sorts with its parent; its own sorting order counts only with this
    // override on, so the two settings belong together.
    VelmoEngine_Canvas_set_overrideSorting(canvas, true, nullptr);
    VelmoEngine_Canvas_set_sortingOrder(canvas, 30000, nullptr);
    // The results of these two calls are not needed, only the components' presence: a nested
    // canvas needs its own raycaster to receive pointer input, and a canvas group gives the whole
    // list a single alpha.
    VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(templateObject, uses.Dropdown_FindOrAddComponent_VelmoEngine_UI_GraphicRaycaster);
    VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(templateObject, uses.Dropdown_FindOrAddComponent_VelmoEngine_CanvasGroup);
    // Hidden again on success too, so the pattern itself is not left on screen.
    SetActive(templateObject, false);
    receiver->m_TemplateValid = true;
}
