// Bodies of the selectable's settings records: state colours, state sprites, trigger names and navigation, with the
// equalities the selectable's setters use to tell a change (colours by the engine's colour equality, references by
// the engine's object equality, under which a destroyed object equals none).
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"

#include <functional>

using namespace velmo_ui;
using Colors = VelmoEngine_UI_TransitionColors;
using Sprites = VelmoEngine_UI_SpriteState;
using Triggers = VelmoEngine_UI_TransitionTriggers;
using Navigation = VelmoEngine_UI_Navigation;

namespace
{
// Maps channels from 0..255 to the 0..1 floats the colour record holds: 255 gives 1.0, 200 about
// 0.784, 128 about 0.502. The float divisor matters, because an integer one would turn every
// channel below 255 into 0. Nothing is clamped, so callers must pass values within 0..255.
VelmoEngine_Color Bytes(int r, int g, int b, int a) { return VelmoEngine_Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
bool Same(VelmoEngine_Color a, VelmoEngine_Color b) { return VelmoEngine_Color_op_Equality(a, b, nullptr); }
} // namespace

// The receiver is a pointer to the record's own storage and is read without a null check, so it
// must be valid. Records travel by value elsewhere (see the default and the equalities), so a
// setter called on a copy changes that copy alone until it is written back. The trailing method
// record is unused in these bodies, which is why direct calls pass null for it.
VelmoEngine_Color VelmoEngine_UI_TransitionColors_get_normalColor(Colors* receiver, const VmMethodRecord*) { return receiver->m_NormalColor; }
void VelmoEngine_UI_TransitionColors_set_normalColor(Colors* receiver, VelmoEngine_Color value, const VmMethodRecord*) { receiver->m_NormalColor = value; }
VelmoEngine_Color VelmoEngine_UI_TransitionColors_get_highlightedColor(Colors* receiver, const VmMethodRecord*) { return receiver->m_HighlightedColor; }
void VelmoEngine_UI_TransitionColors_set_highlightedColor(Colors* receiver, VelmoEngine_Color value, const VmMethodRecord*) { receiver->m_HighlightedColor = value; }
VelmoEngine_Color VelmoEngine_UI_TransitionColors_get_pressedColor(Colors* receiver, const VmMethodRecord*) { return receiver->m_PressedColor; }
void VelmoEngine_UI_TransitionColors_set_pressedColor(Colors* receiver, VelmoEngine_Color value, const VmMethodRecord*) { receiver->m_PressedColor = value; }
VelmoEngine_Color VelmoEngine_UI_TransitionColors_get_disabledColor(Colors* receiver, const VmMethodRecord*) { return receiver->m_DisabledColor; }
void VelmoEngine_UI_TransitionColors_set_disabledColor(Colors* receiver, VelmoEngine_Color value, const VmMethodRecord*) { receiver->m_DisabledColor = value; }
float VelmoEngine_UI_TransitionColors_get_colorMultiplier(Colors* receiver, const VmMethodRecord*) { return receiver->m_ColorMultiplier; }
// Stored as given: neither this setter nor the fade one checks a range, so negative numbers are
// kept too.
void VelmoEngine_UI_TransitionColors_set_colorMultiplier(Colors* receiver, float value, const VmMethodRecord*) { receiver->m_ColorMultiplier = value; }
float VelmoEngine_UI_TransitionColors_get_fadeDuration(Colors* receiver, const VmMethodRecord*) { return receiver->m_FadeDuration; }
void VelmoEngine_UI_TransitionColors_set_fadeDuration(Colors* receiver, float value, const VmMethodRecord*) { receiver->m_FadeDuration = value; }

// Builds a fresh record on each call and returns it by value, so a caller may change its copy
// without affecting later defaults.
Colors VelmoEngine_UI_TransitionColors_get_defaultColors(const VmMethodRecord*)
{
    Colors colors{};
    colors.m_NormalColor = Bytes(255, 255, 255, 255);
    colors.m_HighlightedColor = Bytes(245, 245, 245, 255);
    colors.m_PressedColor = Bytes(200, 200, 200, 255);
    // The same grey as the pressed colour, told apart by alpha alone: 128 / 255 is about 0.502,
    // roughly half transparent.
    colors.m_DisabledColor = Bytes(200, 200, 200, 128);
    colors.m_ColorMultiplier = 1.0f;
    colors.m_FadeDuration = 0.1f;
    return colors;
}

// True only when all six fields match; the chain stops at the first difference. A field added to
// the record has to be added here too, or a change to it alone would pass as no change.
bool VelmoEngine_UI_TransitionColors_Equals_Record(Colors* receiver, Colors other, const VmMethodRecord*)
{
    // The colours go through the engine's operator, but the two floats are compared exactly: a
    // fade of 0.1f against 0.11f is a difference, and a NaN in either makes even a copy of the
    // record unequal.
    return Same(receiver->m_NormalColor, other.m_NormalColor) && Same(receiver->m_HighlightedColor, other.m_HighlightedColor) &&
           Same(receiver->m_PressedColor, other.m_PressedColor) && Same(receiver->m_DisabledColor, other.m_DisabledColor) &&
           receiver->m_ColorMultiplier == other.m_ColorMultiplier && receiver->m_FadeDuration == other.m_FadeDuration;
}

// The boxed form of the comparison: it unwraps the object and hands the field work to
// Equals_Record, so both forms give the same answer.
bool VelmoEngine_UI_TransitionColors_Equals_1(Colors* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_TransitionColors_Equals_1_Uses();
    // The type test has to come before the unboxing below, which reads the object's payload as
    // this record. A null or an object of another type is simply unequal.
    if (obj == nullptr || corvan::vm::IsInstSealed(obj, uses.TransitionColors) == nullptr)
        return false;
    return VelmoEngine_UI_TransitionColors_Equals_Record(receiver, *corvan::vm::Unbox<Colors>(obj, uses.TransitionColors), nullptr);
}

// Folds the fields in a fixed order, starting at 17 and multiplying by 31 before each addition, so
// position counts: field hashes 1 then 2 give (17 * 31 + 1) * 31 + 2 = 16370, while 2 then 1 give
// 16400.
int32_t VelmoEngine_UI_TransitionColors_GetHashCode(Colors* receiver, const VmMethodRecord*)
{
    int32_t hash = 17;
    for (const VelmoEngine_Color* c : {&receiver->m_NormalColor, &receiver->m_HighlightedColor, &receiver->m_PressedColor, &receiver->m_DisabledColor})
        hash = hash * 31 + VelmoEngine_Color_GetHashCode(const_cast<VelmoEngine_Color*>(c), nullptr);
    // std::hash yields a size_t, so the cast narrows it to the 32 bits the result has.
    hash = hash * 31 + static_cast<int32_t>(std::hash<float>{}(receiver->m_ColorMultiplier));
    return hash * 31 + static_cast<int32_t>(std::hash<float>{}(receiver->m_FadeDuration));
}

// Both operands arrive by value, so the address taken is that of a local copy and the caller's
// record is not touched.
bool VelmoEngine_UI_TransitionColors_op_Equality(Colors a, Colors b, const VmMethodRecord*) { return VelmoEngine_UI_TransitionColors_Equals_Record(&a, b, nullptr); }
// Written as the negation of the same comparison, so the two operators can't disagree.
bool VelmoEngine_UI_TransitionColors_op_Inequality(Colors a, Colors b, const VmMethodRecord*) { return !VelmoEngine_UI_TransitionColors_Equals_Record(&a, b, nullptr); }

// Hands back the stored pointer as it is, with no check that the sprite is still alive; that test
// is left to the caller.
VelmoEngine_Sprite* VelmoEngine_UI_SpriteState_get_highlightedSprite(Sprites* receiver, const VmMethodRecord*) { return receiver->m_HighlightedSprite; }
void VelmoEngine_UI_SpriteState_set_highlightedSprite(Sprites* receiver, VelmoEngine_Sprite* value, const VmMethodRecord*) { receiver->m_HighlightedSprite = value; }
VelmoEngine_Sprite* VelmoEngine_UI_SpriteState_get_pressedSprite(Sprites* receiver, const VmMethodRecord*) { return receiver->m_PressedSprite; }
void VelmoEngine_UI_SpriteState_set_pressedSprite(Sprites* receiver, VelmoEngine_Sprite* value, const VmMethodRecord*) { receiver->m_PressedSprite = value; }
VelmoEngine_Sprite* VelmoEngine_UI_SpriteState_get_disabledSprite(Sprites* receiver, const VmMethodRecord*) { return receiver->m_DisabledSprite; }
void VelmoEngine_UI_SpriteState_set_disabledSprite(Sprites* receiver, VelmoEngine_Sprite* value, const VmMethodRecord*) { receiver->m_DisabledSprite = value; }

// Compares the three references, not the sprites' contents: two different live sprites with
// identical pictures are unequal. Swapping a destroyed sprite for null counts as no change.
bool VelmoEngine_UI_SpriteState_Equals_Record(Sprites* receiver, Sprites other, const VmMethodRecord*)
{
    return SameObject(receiver->m_HighlightedSprite, other.m_HighlightedSprite) && SameObject(receiver->m_PressedSprite, other.m_PressedSprite) &&
           SameObject(receiver->m_DisabledSprite, other.m_DisabledSprite);
}

// Gives a new instance all four names from the shared literals; the setters below can replace each
// one separately.
void VelmoEngine_UI_TransitionTriggers_ctor(Triggers* receiver, const VmMethodRecord*)
{
    receiver->m_NormalTrigger = corvan::vm::NewStringFromUtf8(literals::kNormalTrigger);
    receiver->m_HighlightedTrigger = corvan::vm::NewStringFromUtf8(literals::kHighlightedTrigger);
    receiver->m_PressedTrigger = corvan::vm::NewStringFromUtf8(literals::kPressedTrigger);
    receiver->m_DisabledTrigger = corvan::vm::NewStringFromUtf8(literals::kDisabledTrigger);
}

// Unlike the colour, sprite and navigation records, the trigger names live in an object reached by
// reference, so the receiver passes a null check before its field is read or written.
ManagedStringHeader* VelmoEngine_UI_TransitionTriggers_get_normalTrigger(Triggers* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_NormalTrigger; }
// Only the receiver is checked. The new name is stored as it comes, null or empty included.
void VelmoEngine_UI_TransitionTriggers_set_normalTrigger(Triggers* receiver, ManagedStringHeader* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_NormalTrigger = value; }
ManagedStringHeader* VelmoEngine_UI_TransitionTriggers_get_highlightedTrigger(Triggers* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_HighlightedTrigger; }
void VelmoEngine_UI_TransitionTriggers_set_highlightedTrigger(Triggers* receiver, ManagedStringHeader* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_HighlightedTrigger = value; }
ManagedStringHeader* VelmoEngine_UI_TransitionTriggers_get_pressedTrigger(Triggers* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_PressedTrigger; }
void VelmoEngine_UI_TransitionTriggers_set_pressedTrigger(Triggers* receiver, ManagedStringHeader* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_PressedTrigger = value; }
ManagedStringHeader* VelmoEngine_UI_TransitionTriggers_get_disabledTrigger(Triggers* receiver, const VmMethodRecord*) { return corvan::vm::CodegenNullCheck(receiver)->m_DisabledTrigger; }
void VelmoEngine_UI_TransitionTriggers_set_disabledTrigger(Triggers* receiver, ManagedStringHeader* value, const VmMethodRecord*) { corvan::vm::CodegenNullCheck(receiver)->m_DisabledTrigger = value; }

VelmoEngine_UI_NavigationMode VelmoEngine_UI_Navigation_get_mode(Navigation* receiver, const VmMethodRecord*) { return receiver->m_Mode; }
// Changing the mode leaves the four stored neighbours alone, so they are still there if the mode
// is switched back.
void VelmoEngine_UI_Navigation_set_mode(Navigation* receiver, VelmoEngine_UI_NavigationMode value, const VmMethodRecord*) { receiver->m_Mode = value; }
VelmoEngine_UI_Selectable* VelmoEngine_UI_Navigation_get_selectOnUp(Navigation* receiver, const VmMethodRecord*) { return receiver->m_SelectOnUp; }
void VelmoEngine_UI_Navigation_set_selectOnUp(Navigation* receiver, VelmoEngine_UI_Selectable* value, const VmMethodRecord*) { receiver->m_SelectOnUp = value; }
VelmoEngine_UI_Selectable* VelmoEngine_UI_Navigation_get_selectOnDown(Navigation* receiver, const VmMethodRecord*) { return receiver->m_SelectOnDown; }
void VelmoEngine_UI_Navigation_set_selectOnDown(Navigation* receiver, VelmoEngine_UI_Selectable* value, const VmMethodRecord*) { receiver->m_SelectOnDown = value; }
VelmoEngine_UI_Selectable* VelmoEngine_UI_Navigation_get_selectOnLeft(Navigation* receiver, const VmMethodRecord*) { return receiver->m_SelectOnLeft; }
void VelmoEngine_UI_Navigation_set_selectOnLeft(Navigation* receiver, VelmoEngine_UI_Selectable* value, const VmMethodRecord*) { receiver->m_SelectOnLeft = value; }
VelmoEngine_UI_Selectable* VelmoEngine_UI_Navigation_get_selectOnRight(Navigation* receiver, const VmMethodRecord*) { return receiver->m_SelectOnRight; }
void VelmoEngine_UI_Navigation_set_selectOnRight(Navigation* receiver, VelmoEngine_UI_Selectable* value, const VmMethodRecord*) { receiver->m_SelectOnRight = value; }

Navigation VelmoEngine_UI_Navigation_get_defaultNavigation(const VmMethodRecord*)
{
    // The empty braces matter: only the mode is assigned below, so they are what makes the four
    // neighbours null rather than indeterminate.
    Navigation navigation{};
    navigation.m_Mode = VelmoEngine_UI_NavigationMode_Automatic;
    return navigation;
}

// The neighbours are compared whatever the mode is, so two automatic records that differ only in a
// stored neighbour are unequal. The mode goes first because it is a plain integer comparison that
// can spare the object ones.
bool VelmoEngine_UI_Navigation_Equals_Record(Navigation* receiver, Navigation other, const VmMethodRecord*)
{
    return receiver->m_Mode == other.m_Mode && SameObject(receiver->m_SelectOnUp, other.m_SelectOnUp) && SameObject(receiver->m_SelectOnDown, other.m_SelectOnDown) &&
           SameObject(receiver->m_SelectOnLeft, other.m_SelectOnLeft) && SameObject(receiver->m_SelectOnRight, other.m_SelectOnRight);
}
