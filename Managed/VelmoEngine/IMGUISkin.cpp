// Method bodies of VelmoEngine.GUISkin: the slots, the style table keyed ignoring case, the lookups with their
// fallback style, and the skin's activation (the styles' default font).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <array>

using corvan::vm::AsBase;
using corvan::vm::AsObject;

namespace
{
using StyleTable = System_Collections_Generic_Dictionary_2_Object_Object;

// Reaches the static fields that the skins share: activeSkin, fallbackStyle and the onSkinSwitched
// delegate. Activate and set_font use them to keep the default font in step with the active skin,
// and the name lookups end at the fallback style when a skin has no match.
VelmoEngine_GUISkin_StaticFields* SkinStatics(VmClassRecord* skinClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_GUISkin_StaticFields>(skinClass);
}

// The field is declared with its own dictionary type, but the calls below go through the Object,
// Object method bodies, so the pointer is cast here and cast back where BuildStyleTable stores it.
StyleTable* TableOf(VelmoEngine_GUISkin* skin) { return reinterpret_cast<StyleTable*>(skin->styleTable); }

// The built-in slots in field order: the order names are stored and looked up in.
std::array<VelmoEngine_GUIStyle**, 20> Slots(VelmoEngine_GUISkin* skin)
{
    // These are addresses of the skin's fields, not copies of the styles, so BuildStyleTable can
    // fill an empty slot by writing through them. The position in this list is the index used by
    // both names and kOrder; a slot added or moved here must be added or moved in names as well.
    return {&skin->boxStyle, &skin->buttonStyle, &skin->toggleStyle, &skin->labelStyle, &skin->textFieldStyle,
            &skin->textAreaStyle, &skin->windowStyle, &skin->horizontalSliderStyle, &skin->horizontalSliderThumbStyle,
            &skin->verticalSliderStyle, &skin->verticalSliderThumbStyle, &skin->horizontalScrollbarStyle,
            &skin->horizontalScrollbarThumbStyle, &skin->horizontalScrollbarLeftButtonStyle,
            &skin->horizontalScrollbarRightButtonStyle, &skin->verticalScrollbarStyle, &skin->verticalScrollbarThumbStyle,
            &skin->verticalScrollbarUpButtonStyle, &skin->verticalScrollbarDownButtonStyle, &skin->scrollViewStyle};
}

// Uses the engine's own conversion of an object to bool instead of a pointer test, because
// LookupStyle has to tell a destroyed skin from a live one although its pointer may still be set.
bool Alive(VelmoEngine_GUISkin* skin) { return VelmoEngine_Object_op_Implicit(AsBase<VelmoEngine_Object>(skin), nullptr); }
} // namespace

// settings = new GUISettings(); styleTable = null; base(); m_CustomStyles = new GUIStyle[1];
void VelmoEngine_GUISkin_ctor(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUISkin_ctor_Uses();
    auto* settings = corvan::vm::NewObject<VelmoEngine_GUISettings>(uses.GUISettings);
    VelmoEngine_GUISettings_ctor(settings, nullptr);
    receiver->settings = settings;
    // A null table means not built yet: LookupStyle and EnumerateStyles build it on first use.
    receiver->styleTable = nullptr;
    VelmoEngine_ScriptableObject_ctor(AsBase<VelmoEngine_ScriptableObject>(receiver), nullptr);
    // The array has one element, which starts as null. BuildStyleTable skips null elements, so a
    // new skin adds no custom entry, yet RefreshStyles does not log it as lacking custom styles.
    receiver->m_CustomStyles = corvan::vm::CodegenNewVector(uses.GUIStyle_Array, 1);
}

// Builds the table as soon as the skin is enabled, which also fills its empty slots, so the slot
// getters return styles from then on.
void VelmoEngine_GUISkin_OnEnable(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    VelmoEngine_GUISkin_RefreshStyles(receiver, nullptr);
}

VelmoEngine_Font* VelmoEngine_GUISkin_get_font(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->font;
}

// Only the active skin's font is the styles' default font.
void VelmoEngine_GUISkin_set_font(VelmoEngine_GUISkin* receiver, VelmoEngine_Font* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->font = value;
    // The font is stored before this comparison, so an inactive skin still keeps it; Activate
    // passes it on as the default font later.
    VelmoEngine_GUISkin* active = SkinStatics(VelmoEngine_GUISkin_set_font_Uses().GUISkin)->activeSkin;
    // The comparison uses the engine's equality operator, as Alive uses its conversion, and not
    // the raw pointers.
    if (VelmoEngine_Object_op_Equality(AsBase<VelmoEngine_Object>(active), AsBase<VelmoEngine_Object>(receiver), nullptr))
        VelmoEngine_GUIStyle_SetDefaultFont(value, nullptr);
    VelmoEngine_GUISkin_RefreshStyles(receiver, nullptr);
}

// Generates the getter and setter of one slot. The setter rebuilds the whole table, since the old
// table would still map the slot's name to the previous style. Two effects follow from the
// rebuild: an assigned style is renamed to the slot's fixed name, and assigning null leaves a
// newly made style in the slot, not null.
#define VELMO_SKIN_SLOT(Property, Field)                                                                             \
    VelmoEngine_GUIStyle* VelmoEngine_GUISkin_get_##Property(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)   \
    {                                                                                                                \
        return corvan::vm::CodegenNullCheck(receiver)->Field;                                                        \
    }                                                                                                                \
    void VelmoEngine_GUISkin_set_##Property(VelmoEngine_GUISkin* receiver, VelmoEngine_GUIStyle* value, const VmMethodRecord*) \
    {                                                                                                                \
        corvan::vm::CodegenNullCheck(receiver)->Field = value;                                                       \
        VelmoEngine_GUISkin_RefreshStyles(receiver, nullptr);                                                        \
    }
VELMO_SKIN_SLOT(box, boxStyle)
VELMO_SKIN_SLOT(button, buttonStyle)
VELMO_SKIN_SLOT(toggle, toggleStyle)
VELMO_SKIN_SLOT(label, labelStyle)
VELMO_SKIN_SLOT(textField, textFieldStyle)
VELMO_SKIN_SLOT(textArea, textAreaStyle)
VELMO_SKIN_SLOT(window, windowStyle)
VELMO_SKIN_SLOT(horizontalSlider, horizontalSliderStyle)
VELMO_SKIN_SLOT(horizontalSliderThumb, horizontalSliderThumbStyle)
VELMO_SKIN_SLOT(verticalSlider, verticalSliderStyle)
VELMO_SKIN_SLOT(verticalSliderThumb, verticalSliderThumbStyle)
VELMO_SKIN_SLOT(horizontalScrollbar, horizontalScrollbarStyle)
VELMO_SKIN_SLOT(horizontalScrollbarThumb, horizontalScrollbarThumbStyle)
VELMO_SKIN_SLOT(horizontalScrollbarLeftButton, horizontalScrollbarLeftButtonStyle)
VELMO_SKIN_SLOT(horizontalScrollbarRightButton, horizontalScrollbarRightButtonStyle)
VELMO_SKIN_SLOT(verticalScrollbar, verticalScrollbarStyle)
VELMO_SKIN_SLOT(verticalScrollbarThumb, verticalScrollbarThumbStyle)
VELMO_SKIN_SLOT(verticalScrollbarUpButton, verticalScrollbarUpButtonStyle)
VELMO_SKIN_SLOT(verticalScrollbarDownButton, verticalScrollbarDownButtonStyle)
VELMO_SKIN_SLOT(scrollView, scrollViewStyle)
#undef VELMO_SKIN_SLOT

ManagedArrayHeader* VelmoEngine_GUISkin_get_customStyles(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    // This is the skin's own array, not a copy. Writing an element through it does not rebuild the
    // table; assigning the array through the setter does.
    return corvan::vm::CodegenNullCheck(receiver)->m_CustomStyles;
}

void VelmoEngine_GUISkin_set_customStyles(VelmoEngine_GUISkin* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    // Null is accepted: RefreshStyles logs a message and the table is built from the built-in
    // slots alone.
    corvan::vm::CodegenNullCheck(receiver)->m_CustomStyles = value;
    VelmoEngine_GUISkin_RefreshStyles(receiver, nullptr);
}

VelmoEngine_GUISettings* VelmoEngine_GUISkin_get_settings(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->settings;
}

void VelmoEngine_GUISkin_RefreshStyles(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    // The message does not stop the work. The table is rebuilt either way, and BuildStyleTable
    // skips a null array.
    if (corvan::vm::CodegenNullCheck(receiver)->m_CustomStyles == nullptr)
        VelmoEngine_Debug_LogMessage(&VelmoEngine_GUISkin_RefreshStyles_Uses()
                                          .Str_GUISkin_has_no_custom_st->object,
                                     nullptr);
    VelmoEngine_GUISkin_BuildStyleTable(receiver, nullptr);
}

// Every empty slot gets a new style, then the table is filled: each slot under its fixed name (named so), then the
// custom styles under their own names, replacing built-in ones of an equal name ignoring case.
void VelmoEngine_GUISkin_BuildStyleTable(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUISkin_BuildStyleTable_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    // Taken once, before the slots are filled. The addresses stay right while the styles behind
    // them change, so the second loop sees the styles made in the first.
    const auto slots = Slots(receiver);
    // box, button, toggle, label, window, text field, text area, then the rest in field order.
    constexpr std::array<int, 20> kOrder = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // Slots that already hold a style keep it, so a rebuild does not discard styles set earlier.
    // After this loop no slot is null, which the naming loop below relies on.
    for (int slot : kOrder)
        if (*slots[slot] == nullptr)
        {
            auto* style = corvan::vm::NewObject<VelmoEngine_GUIStyle>(uses.GUIStyle);
            VelmoEngine_GUIStyle_ctor(style, nullptr);
            *slots[slot] = style;
        }

    // A rebuild makes a new dictionary instead of clearing the old one, so an enumerator obtained
    // earlier goes on walking the table it was given.
    auto* table = corvan::vm::NewObject<StyleTable>(uses.System_Collections_Generic_Dictionary_2_String_VelmoEngine_GUIStyle);
    // The comparer makes keys that differ only in case equal, both for lookups and for the
    // replacing of built-in entries by custom ones.
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_2(
        table, AsObject(System_StringComparer_get_OrdinalIgnoreCase(nullptr)), nullptr);
    receiver->styleTable = reinterpret_cast<decltype(receiver->styleTable)>(table);
    // Listed in the order of Slots, not of kOrder: index 4 is the text field in both lists, while
    // kOrder visits index 6, the window, in fifth place.
    const std::array<ManagedStringHeader*, 20> names = {
        uses.Str_box, uses.Str_button, uses.Str_toggle, uses.Str_label, uses.Str_textfield, uses.Str_textarea, uses.Str_window,
        uses.Str_horizontalslider, uses.Str_horizontalsliderthumb, uses.Str_verticalslider, uses.Str_verticalsliderthumb,
        uses.Str_horizontalscrollbar, uses.Str_horizontalscrollbarthumb, uses.Str_horizontalscrollbarleftb,
        uses.Str_horizontalscrollbarright, uses.Str_verticalscrollbar, uses.Str_verticalscrollbarthumb,
        uses.Str_verticalscrollbarupbutto, uses.Str_verticalscrollbardownbut, uses.Str_scrollview};
    for (int slot : kOrder)
    {
        // Setting the item overwrites an equal key, where adding it would raise. A style object
        // shared by two slots gets two entries but ends with the name set last: put in both box
        // and button, it is reachable under both keys and carries the button's name.
        System_Collections_Generic_Dictionary_2_Object_Object_set_Item(table, &names[slot]->object, AsObject(*slots[slot]), nullptr);
        VelmoEngine_GUIStyle_set_name(*slots[slot], names[slot], nullptr);
    }
    // Runs after the built-in names so that a custom style wins over a slot of the same name.
    // Among custom styles with equal names the one with the highest index stays. The slot fields
    // themselves are not changed, so get_button still returns the built-in style when a custom one
    // has taken its key.
    if (ManagedArrayHeader* custom = receiver->m_CustomStyles)
        for (int32_t i = 0; i < static_cast<int32_t>(corvan::vm::ArrayLength(custom)); ++i)
            if (auto* style = corvan::vm::LoadArrayElement<VelmoEngine_GUIStyle*>(custom, i))
                System_Collections_Generic_Dictionary_2_Object_Object_set_Item(
                    table, &VelmoEngine_GUIStyle_get_name(style, nullptr)->object, AsObject(style), nullptr);

    // The fallback's look is set here, on each rebuild, and not where the getter creates it. The
    // style is shared between skins, so repeating this merely sets the same values again: opaque
    // red text and a stretching height.
    VelmoEngine_GUIStyle* fallback = VelmoEngine_GUISkin_get_fallbackStyle(nullptr);
    VelmoEngine_GUIStyle_set_stretchHeight(fallback, true, nullptr);
    VelmoEngine_GUIStyleState_set_textColor(VelmoEngine_GUIStyle_get_normal(fallback, nullptr), VelmoEngine_Color{1, 0, 0, 1}, nullptr);
}

VelmoEngine_GUIStyle* VelmoEngine_GUISkin_LookupStyle(VelmoEngine_GUISkin* receiver, ManagedStringHeader* styleName, const VmMethodRecord*)
{
    // Has to come first, because the lines below read the skin's fields. The null result sends
    // StyleByName on to its warning and the fallback style.
    if (!Alive(receiver))
    {
        VelmoEngine_Debug_LogErrorMessage(
            &VelmoEngine_GUISkin_LookupStyle_Uses().Str_GUISkin_is_destroyed_no->object, nullptr);
        return nullptr;
    }
    // Covers a skin whose table was not built by OnEnable or a setter.
    if (receiver->styleTable == nullptr)
        VelmoEngine_GUISkin_BuildStyleTable(receiver, nullptr);
    // A dictionary raises on a null key, so a null name is answered as not found.
    if (styleName == nullptr)
        return nullptr;
    // Remains null when the name is missing, so a miss is returned as null without looking at the
    // result of TryGetValue.
    CorvanObject* found = nullptr;
    System_Collections_Generic_Dictionary_2_Object_Object_TryGetValue(TableOf(receiver), &styleName->object, &found, nullptr);
    return reinterpret_cast<VelmoEngine_GUIStyle*>(found);
}

// A missing style is warned about (name, skin, event) and drawn with the shared red fallback style, never null.
VelmoEngine_GUIStyle* VelmoEngine_GUISkin_StyleByName(VelmoEngine_GUISkin* receiver, ManagedStringHeader* styleName, const VmMethodRecord*)
{
    // Null stands for three cases here: a destroyed skin, a null name and a name that is not in
    // the table. They all get the same warning and fallback.
    if (VelmoEngine_GUIStyle* style = VelmoEngine_GUISkin_LookupStyle(receiver, styleName, nullptr))
        return style;
    const auto uses = VelmoEngine_GUISkin_StyleByName_Uses();
    // The name is read only from a live skin. String.Concat takes null as an empty string, so the
    // warning is still put together without it.
    ManagedStringHeader* skinName = Alive(receiver) ? VelmoEngine_Object_get_name(AsBase<VelmoEngine_Object>(receiver), nullptr) : nullptr;
    CorvanObject* eventType = nullptr;
    // The warning names the event only while one is current with its record: a warning never raises.
    VelmoEngine_Event* current = VelmoEngine_Event_get_current(nullptr);
    if (current != nullptr && current->m_Ptr != 0)
    {
        VelmoEngine_EventType type = VelmoEngine_Event_get_type(current, nullptr);
        // The enum value is boxed because the Concat call below takes objects. Without a current
        // event eventType stays null and adds nothing to the text.
        eventType = corvan::vm::BoxValue(uses.EventType, &type);
    }
    ManagedStringHeader* head =
        System_String_Concat_String_String_String_String(uses.Str_Unable_to_find_style, styleName, uses.Str_in_skin, skinName, nullptr);
    ManagedStringHeader* message =
        System_String_Concat_Object_Object_Object(&head->object, &uses.Str_during_event->object, eventType, nullptr);
    VelmoEngine_Debug_LogWarningMessage(&message->object, nullptr);
    return VelmoEngine_GUISkin_get_fallbackStyle(nullptr);
}

// Creates the style on first request and returns the same object from then on, until ResetStatics
// clears the field. A caller that changes it changes what other failed lookups get.
VelmoEngine_GUIStyle* VelmoEngine_GUISkin_get_fallbackStyle(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_GUISkin_get_fallbackStyle_Uses();
    VelmoEngine_GUISkin_StaticFields* statics = SkinStatics(uses.GUISkin);
    if (statics->fallbackStyle == nullptr)
    {
        auto* style = corvan::vm::NewObject<VelmoEngine_GUIStyle>(uses.GUIStyle);
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        statics->fallbackStyle = style;
    }
    return statics->fallbackStyle;
}

void VelmoEngine_GUISkin_Activate(VelmoEngine_GUISkin* receiver, const VmMethodRecord*)
{
    VelmoEngine_GUISkin_StaticFields* statics = SkinStatics(VelmoEngine_GUISkin_Activate_Uses().GUISkin);
    // Set before the delegate is invoked at the end, so a handler that reads the active skin
    // already finds the new one.
    statics->activeSkin = receiver;
    // The default font follows the skin even when its font is null; set_font repeats this call if
    // the font changes while the skin is active.
    VelmoEngine_GUIStyle_SetDefaultFont(corvan::vm::CodegenNullCheck(receiver)->font, nullptr);
    if (statics->onSkinSwitched != nullptr)
        VelmoEngine_GUISkin_SkinChangedDelegate_Invoke(statics->onSkinSwitched, nullptr);
}

// Drops the shared skin and fallback style. The next call of get_fallbackStyle makes a new one,
// and set_font has no active skin to match until Activate runs again. The onSkinSwitched delegate
// keeps its value.
void VelmoEngine_GUISkin_ResetStatics(const VmMethodRecord*)
{
    VelmoEngine_GUISkin_StaticFields* statics = SkinStatics(VelmoEngine_GUISkin_ResetStatics_Uses().GUISkin);
    statics->activeSkin = nullptr;
    statics->fallbackStyle = nullptr;
}
