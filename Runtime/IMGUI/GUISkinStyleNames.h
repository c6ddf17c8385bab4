// The one table of a skin's twenty built-in style names (in the skin's field order), the suffixes by which controls
// find derived styles (a scroll bar's thumb and end buttons, a button row's first, middle and last variants) and the
// skin's log texts. The names of a bar's parts are the bar's name followed by the part's suffix, so a lookup by
// name+suffix finds the built-in part. The content builder writes these names into the built-in skin; the managed
// skin's literals (Managed/VelmoEngine) are the same texts, checked against this table by the bindings' tests.
#pragma once
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 20> kGuiSkinStyleNames = {
    "box",
    "button",
    "toggle",
    "label",
    "textfield",
    "textarea",
    "window",
    "horizontalslider",
    "horizontalsliderthumb",
    "verticalslider",
    "verticalsliderthumb",
    "horizontalscrollbar",
    "horizontalscrollbarthumb",
    "horizontalscrollbarleftbutton",
    "horizontalscrollbarrightbutton",
    "verticalscrollbar",
    "verticalscrollbarthumb",
    "verticalscrollbarupbutton",
    "verticalscrollbardownbutton",
    "scrollview",
};

// Slot indices of the table, for the code that fills or reads one slot.
enum GuiSkinStyleSlot : int
{
    kGuiSkinBox,
    kGuiSkinButton,
    kGuiSkinToggle,
    kGuiSkinLabel,
    kGuiSkinTextField,
    kGuiSkinTextArea,
    kGuiSkinWindow,
    kGuiSkinHorizontalSlider,
    kGuiSkinHorizontalSliderThumb,
    kGuiSkinVerticalSlider,
    kGuiSkinVerticalSliderThumb,
    kGuiSkinHorizontalScrollbar,
    kGuiSkinHorizontalScrollbarThumb,
    kGuiSkinHorizontalScrollbarLeftButton,
    kGuiSkinHorizontalScrollbarRightButton,
    kGuiSkinVerticalScrollbar,
    kGuiSkinVerticalScrollbarThumb,
    kGuiSkinVerticalScrollbarUpButton,
    kGuiSkinVerticalScrollbarDownButton,
    kGuiSkinScrollView,
};

inline constexpr std::string_view kGuiThumbSuffix = "thumb";
inline constexpr std::string_view kGuiLeftButtonSuffix = "leftbutton";
inline constexpr std::string_view kGuiRightButtonSuffix = "rightbutton";
inline constexpr std::string_view kGuiUpButtonSuffix = "upbutton";
inline constexpr std::string_view kGuiDownButtonSuffix = "downbutton";
// A button row's variants: its first, middle and last buttons.
inline constexpr std::string_view kGuiRowFirstSuffix = "left";
inline constexpr std::string_view kGuiRowMiddleSuffix = "mid";
inline constexpr std::string_view kGuiRowLastSuffix = "right";

// The skin's log texts: a refresh without a custom-style array, a lookup on a destroyed skin, and the three parts of
// the warning for a missing style (name, skin name and event type are put between them).
inline constexpr std::string_view kGuiSkinNoCustomStylesText =
    "GUISkin has no custom style array: only its built-in styles are looked up.";
inline constexpr std::string_view kGuiSkinDestroyedText = "GUISkin is destroyed: no style can be looked up in it.";
inline constexpr std::string_view kGuiSkinMissingStyleText = "Unable to find style '";
inline constexpr std::string_view kGuiSkinMissingStyleInSkinText = "' in skin '";
inline constexpr std::string_view kGuiSkinMissingStyleEventText = "' during event ";
// A style named by a string while no skin is active (the error of the name conversion), and the style's text form
// (its name is put between the two parts).
inline constexpr std::string_view kGuiStyleNoActiveSkinText = "There is no active GUISkin: a style cannot be looked up by its name outside OnGUI.";
inline constexpr std::string_view kGuiStyleTextFormHead = "GUIStyle '";
inline constexpr std::string_view kGuiStyleTextFormTail = "'";
// A button grid given fewer than one button a row.
inline constexpr std::string_view kGuiGridNoColumnsText = "A button grid needs at least one button a row.";
