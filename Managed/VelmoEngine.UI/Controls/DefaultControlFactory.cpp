// Bodies of VelmoEngine.UI.DefaultControlFactory: the standard controls as ready-wired hierarchies. Every object is
// named with a fixed text, parts with the same role share one, and a part takes the layer of what it is attached to.
#include "Managed/VelmoEngine.UI/Controls/DropdownSupport.h"

#include <string>

using namespace velmo_ui;
using namespace velmo_ui::dropdown;
using corvan::vm::AsBase;
using Resources = VelmoEngine_UI_DefaultControlFactoryResources;

namespace
{
namespace names
{
// Builds the standard UI controls as trees of game objects, with their graphics, components and
// rectangles already connected. A creator collects its types in a Kit, makes the root with
// CreateRoot and the parts with CreateChild, then adds graphics and components and hands the
// finished parts to the control. Parents have to exist before their children, because CreateChild
// attaches at once and copies the parent's layer. The Scrollbar helper serves the plain scrollbar
// as well as the dropdown and the scroll view, which rename and attach its result. The creators
// return a root without a parent; placing it is up to the caller.
constexpr const char16_t* kPanel = u"Panel";
constexpr const char16_t* kButton = u"Button";
constexpr const char16_t* kText = u"Text";
constexpr const char16_t* kImage = u"Image";
constexpr const char16_t* kRawImage = u"RawImage";
constexpr const char16_t* kSlider = u"Slider";
constexpr const char16_t* kTrack = u"Background";
constexpr const char16_t* kFillArea = u"Fill Area";
constexpr const char16_t* kFill = u"Fill";
constexpr const char16_t* kHandleArea = u"Handle Slide Area";
constexpr const char16_t* kHandle = u"Handle";
constexpr const char16_t* kScrollbar = u"Scrollbar";
constexpr const char16_t* kSlidingArea = u"Sliding Area";
constexpr const char16_t* kToggle = u"Toggle";
constexpr const char16_t* kCheckmark = u"Checkmark";
constexpr const char16_t* kLabel = u"Label";
constexpr const char16_t* kInputField = u"InputField";
constexpr const char16_t* kPlaceholder = u"Placeholder";
constexpr const char16_t* kPlaceholderText = u"Enter text...";
constexpr const char16_t* kNewText = u"New Text";
constexpr const char16_t* kDropdown = u"Dropdown";
constexpr const char16_t* kArrow = u"Arrow";
constexpr const char16_t* kTemplate = u"Template";
constexpr const char16_t* kViewport = u"Viewport";
constexpr const char16_t* kContent = u"Content";
constexpr const char16_t* kItem = u"Item";
constexpr const char16_t* kItemBackground = u"Item Background";
constexpr const char16_t* kItemCheckmark = u"Item Checkmark";
constexpr const char16_t* kItemLabel = u"Item Label";
constexpr const char16_t* kOptions[3] = {u"Option A", u"Option B", u"Option C"};
constexpr const char16_t* kScrollView = u"Scroll View";
constexpr const char16_t* kHorizontalBar = u"Scrollbar Horizontal";
constexpr const char16_t* kVerticalBar = u"Scrollbar Vertical";
} // namespace names

// Sizes are in the rectangle's own units. The thick size is for controls that hold a line of text
// or a panel, the thin one for the slider, scrollbar and toggle.
constexpr VelmoEngine_Vector2 kThickElementSize{160.0f, 30.0f};
constexpr VelmoEngine_Vector2 kThinElementSize{160.0f, 20.0f};
constexpr VelmoEngine_Vector2 kImageElementSize{100.0f, 100.0f};
constexpr VelmoEngine_Color kDefaultSelectableColor{1.0f, 1.0f, 1.0f, 1.0f};
// The low alpha leaves what lies behind a panel or scroll view visible through its background.
constexpr VelmoEngine_Color kPanelColor{1.0f, 1.0f, 1.0f, 0.392f};
constexpr VelmoEngine_Color kTextColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

// The types every creator adds, taken from its own usage record.
struct Kit
{
    // These two are classes for NewObject, which creates plain instances; the descriptors below
    // are handed to the helpers that add or find components.
    VmClassRecord* gameObject;
    VmClassRecord* option;
    const TypeDescriptor *rect, *image, *rawImage, *text, *button, *slider, *scrollbar, *toggle, *inputField, *dropdown, *scrollRect, *mask;
};

// The usage records are separate types whose members share names, so one template reads them. The
// braces fill Kit by position: the descriptors all have the same pointer type, so swapping two of
// them would still compile and attach the wrong component. Keep this order equal to the
// declaration.
template <typename Uses>
Kit KitOf(const Uses& u)
{
    return Kit{u.GameObject, u.DropdownOption, u.RectTransformType, u.ImageGraphicType, u.RawImageType, u.TextType, u.ButtonType, u.SliderType,
               u.ScrollbarType, u.ToggleType, u.InputFieldType, u.DropdownType, u.ScrollRectType, u.MaskType};
}

// The u16string is there to count the units, since the string constructor below takes a length. A
// call makes a new managed string, even for a text used before.
ManagedStringHeader* Text16(const char16_t* text)
{
    const std::u16string units = text;
    return corvan::vm::NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size()));
}

VelmoEngine_RectTransform* Rect(const Kit& kit, VelmoEngine_GameObject* go) { return ComponentOn<VelmoEngine_RectTransform>(go, kit.rect); }

// The root stays without a parent and keeps the layer it was created with; size becomes its
// sizeDelta, which is its real size as long as the two anchors coincide.
VelmoEngine_GameObject* CreateRoot(const Kit& kit, const char16_t* name, VelmoEngine_Vector2 size)
{
    auto* go = corvan::vm::NewObject<VelmoEngine_GameObject>(kit.gameObject);
    VelmoEngine_GameObject_ctor_Name(go, Text16(name), nullptr);
    auto* rect = AddTo<VelmoEngine_RectTransform>(go, kit.rect);
    VelmoEngine_RectTransform_set_sizeDelta(rect, size, nullptr);
    return go;
}

// Sets the object first and then recurses into its children, so a part that already carries its
// own subtree changes as a whole.
void ApplyLayerToSubtree(VelmoEngine_GameObject* go, int32_t layer)
{
    VelmoEngine_GameObject_set_layer(go, layer, nullptr);
    VelmoEngine_Transform* transform = VelmoEngine_GameObject_get_transform(go, nullptr);
    const int32_t children = VelmoEngine_Transform_get_childCount(transform, nullptr);
    for (int32_t i = 0; i < children; ++i)
        ApplyLayerToSubtree(GameObjectOf(VelmoEngine_Transform_GetChild(transform, i, nullptr)), layer);
}

// With a null or destroyed parent the child is left as it is, without a parent and on its own
// layer. The layer is applied to the whole subtree because a finished scrollbar arrives here with
// its sliding area and handle below it.
void AttachToParent(VelmoEngine_GameObject* child, VelmoEngine_GameObject* parent)
{
    if (!IsAlive(parent))
        return;
    VelmoEngine_Transform_SetParent_Stays(VelmoEngine_GameObject_get_transform(child, nullptr), VelmoEngine_GameObject_get_transform(parent, nullptr), false, nullptr);
    ApplyLayerToSubtree(child, VelmoEngine_GameObject_get_layer(parent, nullptr));
}

// Unlike CreateRoot this sets no size, so creators give the parts their rectangles afterwards,
// through Size, Stretch or the offset helpers.
VelmoEngine_GameObject* CreateChild(const Kit& kit, const char16_t* name, VelmoEngine_GameObject* parent)
{
    auto* go = corvan::vm::NewObject<VelmoEngine_GameObject>(kit.gameObject);
    VelmoEngine_GameObject_ctor_Name(go, Text16(name), nullptr);
    AddTo(go, kit.rect);
    AttachToParent(go, parent);
    return go;
}

void Anchors(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 low, VelmoEngine_Vector2 high)
{
    VelmoEngine_RectTransform_set_anchorMin(rect, low, nullptr);
    VelmoEngine_RectTransform_set_anchorMax(rect, high, nullptr);
}
void Size(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 size) { VelmoEngine_RectTransform_set_sizeDelta(rect, size, nullptr); }
void Position(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 at) { VelmoEngine_RectTransform_set_anchoredPosition(rect, at, nullptr); }
void Pivot(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 pivot) { VelmoEngine_RectTransform_set_pivot(rect, pivot, nullptr); }
// With the anchors on the parent's corners and a sizeDelta of zero the rectangle is as large as
// its parent and follows it when it is resized. The anchored position and the pivot are left
// alone.
void Stretch(VelmoEngine_RectTransform* rect)
{
    Anchors(rect, {0.0f, 0.0f}, {1.0f, 1.0f});
    Size(rect, {0.0f, 0.0f});
}

// The lower-left and upper-right corners' distances from their anchors, moved without moving the other corner.
void OffsetMin(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 value)
{
    VelmoEngine_Vector2 size = VelmoEngine_RectTransform_get_sizeDelta(rect, nullptr);
    VelmoEngine_Vector2 at = VelmoEngine_RectTransform_get_anchoredPosition(rect, nullptr);
    const VelmoEngine_Vector2 pivot = VelmoEngine_RectTransform_get_pivot(rect, nullptr);
    // The lower-left corner lies at position minus size times pivot; shift is how far it has to
    // travel. With size 100, position 0, pivot 0.5 and a wanted 23, the corner is at -50 and shift
    // is 73.
    const VelmoEngine_Vector2 shift{value.x - (at.x - size.x * pivot.x), value.y - (at.y - size.y * pivot.y)};
    Size(rect, {size.x - shift.x, size.y - shift.y});
    // The size shrinks by the shift, and the position takes the share on the far side of the
    // pivot, which holds the upper-right corner still. In the example the size becomes 27 and the
    // position 36.5, so the corners are at 23 and 50.
    Position(rect, {at.x + shift.x * (1.0f - pivot.x), at.y + shift.y * (1.0f - pivot.y)});
}
// Mirrors OffsetMin for the other corner: the size grows by the shift and the position takes the
// pivot's share. Continuing that example with a wanted -5, the shift is -55, the size -28 and the
// position 9, so the corners are at 23 and -5. Calling both helpers fixes both corners whatever
// the size was before. A negative size means smaller than the span between the anchors, here by
// 28.
void OffsetMax(VelmoEngine_RectTransform* rect, VelmoEngine_Vector2 value)
{
    VelmoEngine_Vector2 size = VelmoEngine_RectTransform_get_sizeDelta(rect, nullptr);
    VelmoEngine_Vector2 at = VelmoEngine_RectTransform_get_anchoredPosition(rect, nullptr);
    const VelmoEngine_Vector2 pivot = VelmoEngine_RectTransform_get_pivot(rect, nullptr);
    const VelmoEngine_Vector2 shift{value.x - (at.x + size.x * (1.0f - pivot.x)), value.y - (at.y + size.y * (1.0f - pivot.y))};
    Size(rect, {size.x + shift.x, size.y + shift.y});
    Position(rect, {at.x + shift.x * pivot.x, at.y + shift.y * pivot.y});
}

// A null colour keeps the colour the new graphic has, and sliced = false keeps its draw mode. The
// sprite may be null too, as for the dropdown's item background.
VelmoEngine_UI_ImageGraphic* Image(const Kit& kit, VelmoEngine_GameObject* go, VelmoEngine_Sprite* sprite, bool sliced, const VelmoEngine_Color* color)
{
    auto* image = AddGraphic<VelmoEngine_UI_ImageGraphic>(go, kit.image);
    VelmoEngine_UI_ImageGraphic_set_sprite(image, sprite, nullptr);
    if (sliced)
        VelmoEngine_UI_ImageGraphic_set_drawMode(image, VelmoEngine_UI_ImageDrawMode_Sliced, nullptr);
    if (color != nullptr)
        VelmoEngine_UI_Graphic_set_color_Virtual(image, *color);
    return image;
}

// Sets the colour and font shared by the factory's texts; the words, alignment and style are left
// to the creator.
VelmoEngine_UI_Text* StyledText(const Kit& kit, VelmoEngine_GameObject* go)
{
    auto* text = AddGraphic<VelmoEngine_UI_Text>(go, kit.text);
    VelmoEngine_UI_Graphic_set_color_Virtual(text, kTextColor);
    VelmoEngine_UI_Text_AssignBuiltinFont(text, nullptr);
    return text;
}

void SetText(VelmoEngine_UI_Text* text, const char16_t* value) { VelmoEngine_UI_Text_set_text_Virtual(text, Text16(value)); }

// The selectable's colours are read and left as they are.
template <typename T>
void PrepareSelectableColors(T* selectable)
{
    (void)VelmoEngine_UI_Selectable_get_colors(AsBase<VelmoEngine_UI_Selectable>(selectable), nullptr);
}

// The component sits on the root, but its target graphic is the handle's image, so state changes
// show on the handle and not on the track.
VelmoEngine_GameObject* Scrollbar(const Kit& kit, const Resources& resources)
{
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kScrollbar, kThinElementSize);
    VelmoEngine_GameObject* area = CreateChild(kit, names::kSlidingArea, root);
    VelmoEngine_GameObject* handle = CreateChild(kit, names::kHandle, area);
    Image(kit, root, resources.background, true, &kDefaultSelectableColor);
    auto* handleImage = Image(kit, handle, resources.standard, true, &kDefaultSelectableColor);
    VelmoEngine_RectTransform* areaRect = Rect(kit, area);
    // With the anchors stretched, -20 makes the area smaller than the bar: a bar of 160 by 20 has
    // an area of 140 by 0. The handle's 20 by 20 is added to its own anchor span, so across the
    // bar it is 0 + 20 = 20 high again, and a span over the full area gives 140 + 20 = 160.
    Size(areaRect, {-20.0f, -20.0f});
    Anchors(areaRect, {0.0f, 0.0f}, {1.0f, 1.0f});
    Size(Rect(kit, handle), {20.0f, 20.0f});
    auto* bar = AddTo<VelmoEngine_UI_Scrollbar>(root, kit.scrollbar);
    VelmoEngine_UI_Scrollbar_set_handleRect(bar, Rect(kit, handle), nullptr);
    VelmoEngine_UI_Selectable_set_targetGraphic(AsBase<VelmoEngine_UI_Selectable>(bar), AsBase<VelmoEngine_UI_Graphic>(handleImage), nullptr);
    PrepareSelectableColors(bar);
    return root;
}
} // namespace

VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreatePanel(Resources resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreatePanel_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kPanel, kThickElementSize);
    VelmoEngine_RectTransform* rect = Rect(kit, root);
    // This replaces the thick size given to CreateRoot: once parented, the panel fills its parent.
    // The position is zeroed as well, because Stretch does not touch it and any other value would
    // shift the panel.
    Stretch(rect);
    Position(rect, {0.0f, 0.0f});
    Image(kit, root, resources.background, true, &kPanelColor);
    return root;
}

VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateButton(Resources resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateButton_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kButton, kThickElementSize);
    VelmoEngine_GameObject* label = CreateChild(kit, names::kText, root);
    Image(kit, root, resources.standard, true, &kDefaultSelectableColor);
    PrepareSelectableColors(AddTo<VelmoEngine_UI_Button>(root, kit.button));
    VelmoEngine_UI_Text* text = StyledText(kit, label);
    SetText(text, names::kButton);
    VelmoEngine_UI_Text_set_alignment(text, VelmoEngine_TextAnchor_MiddleCenter, nullptr);
    // The label covers the whole button, so the centred alignment puts the caption in the middle
    // at whatever size the button is given.
    Stretch(Rect(kit, label));
    return root;
}

VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateText(Resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateText_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kText, kThickElementSize);
    SetText(StyledText(kit, root), names::kNewText);
    return root;
}

// No sprite is assigned, so the resources argument is unused and the graphic goes on directly
// instead of through the Image helper.
VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateImage(Resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateImage_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kImage, kImageElementSize);
    AddGraphic(root, kit.image);
    return root;
}

VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateRawImage(Resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateRawImage_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kRawImage, kImageElementSize);
    AddGraphic(root, kit.rawImage);
    return root;
}

VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateSlider(Resources resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateSlider_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kSlider, kThinElementSize);
    VelmoEngine_GameObject* track = CreateChild(kit, names::kTrack, root);
    VelmoEngine_GameObject* fillArea = CreateChild(kit, names::kFillArea, root);
    VelmoEngine_GameObject* fill = CreateChild(kit, names::kFill, fillArea);
    VelmoEngine_GameObject* handleArea = CreateChild(kit, names::kHandleArea, root);
    VelmoEngine_GameObject* handle = CreateChild(kit, names::kHandle, handleArea);
    Image(kit, track, resources.background, true, &kDefaultSelectableColor);
    // Anchors at a quarter and three quarters of the height make the track half as high as the
    // slider, 10 of 20, and keep that ratio when the slider is resized.
    Anchors(Rect(kit, track), {0.0f, 0.25f}, {1.0f, 0.75f});
    Size(Rect(kit, track), {0.0f, 0.0f});
    VelmoEngine_RectTransform* fillAreaRect = Rect(kit, fillArea);
    Anchors(fillAreaRect, {0.0f, 0.25f}, {1.0f, 0.75f});
    // With a centred pivot, a width of 160 - 20 = 140 moved left by 5 runs from 5 to 145. The fill
    // adds 10 to its anchor span, 5 on each side, so a full one runs from 0 to 150.
    Position(fillAreaRect, {-5.0f, 0.0f});
    Size(fillAreaRect, {-20.0f, 0.0f});
    Image(kit, fill, resources.standard, true, &kDefaultSelectableColor);
    Size(Rect(kit, fill), {10.0f, 0.0f});
    VelmoEngine_RectTransform* handleAreaRect = Rect(kit, handleArea);
    // The handle area runs from 10 to 150 on a slider 160 wide. A handle 20 wide centred on either
    // end reaches 0 or 160, so it stays within the slider, and at the maximum its centre covers
    // the end of the fill.
    Size(handleAreaRect, {-20.0f, 0.0f});
    Anchors(handleAreaRect, {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* handleImage = Image(kit, handle, resources.handle, false, &kDefaultSelectableColor);
    Size(Rect(kit, handle), {20.0f, 0.0f});
    auto* slider = AddTo<VelmoEngine_UI_Slider>(root, kit.slider);
    // Both rectangles are children of their areas, not of the root, so anchors set on them are
    // fractions of the inset areas and not of the whole slider.
    VelmoEngine_UI_Slider_set_fillRect(slider, Rect(kit, fill), nullptr);
    VelmoEngine_UI_Slider_set_handleRect(slider, Rect(kit, handle), nullptr);
    VelmoEngine_UI_Selectable_set_targetGraphic(AsBase<VelmoEngine_UI_Selectable>(slider), AsBase<VelmoEngine_UI_Graphic>(handleImage), nullptr);
    VelmoEngine_UI_Slider_set_direction(slider, VelmoEngine_UI_SliderDirection_LeftToRight, nullptr);
    PrepareSelectableColors(slider);
    return root;
}

// Passes this method's own usage record; the dropdown and the scroll view call the same helper
// with theirs, so the bar is built from types the calling creator has listed.
VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateScrollbar(Resources resources, const VmMethodRecord*)
{
    return Scrollbar(KitOf(VelmoEngine_UI_DefaultControlFactory_CreateScrollbar_Uses()), resources);
}

VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateToggle(Resources resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateToggle_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kToggle, kThinElementSize);
    VelmoEngine_GameObject* box = CreateChild(kit, names::kTrack, root);
    VelmoEngine_GameObject* check = CreateChild(kit, names::kCheckmark, box);
    VelmoEngine_GameObject* label = CreateChild(kit, names::kLabel, root);
    auto* toggle = AddTo<VelmoEngine_UI_Toggle>(root, kit.toggle);
    VelmoEngine_UI_Toggle_set_isOn(toggle, true, nullptr);
    auto* boxImage = Image(kit, box, resources.standard, true, &kDefaultSelectableColor);
    auto* checkImage = Image(kit, check, resources.checkmark, false, nullptr);
    SetText(StyledText(kit, label), names::kToggle);
    // The check graphic is written straight into the field, so no setter runs. The toggle's target
    // graphic is the box instead, which leaves the tint on the box and the on or off display on
    // the checkmark.
    toggle->m_CheckGraphic = AsBase<VelmoEngine_UI_Graphic>(checkImage);
    VelmoEngine_UI_Selectable_set_targetGraphic(AsBase<VelmoEngine_UI_Selectable>(toggle), AsBase<VelmoEngine_UI_Graphic>(boxImage), nullptr);
    PrepareSelectableColors(toggle);
    VelmoEngine_RectTransform* boxRect = Rect(kit, box);
    // Both anchors are at the top-left corner, so the box keeps its size when the toggle is
    // resized. With a centred pivot, 10 and -10 put a box of 20 by 20 flush with that corner.
    Anchors(boxRect, {0.0f, 1.0f}, {0.0f, 1.0f});
    Position(boxRect, {10.0f, -10.0f});
    Size(boxRect, {20.0f, 20.0f});
    VelmoEngine_RectTransform* checkRect = Rect(kit, check);
    Anchors(checkRect, {0.5f, 0.5f}, {0.5f, 0.5f});
    Position(checkRect, {0.0f, 0.0f});
    Size(checkRect, {20.0f, 20.0f});
    VelmoEngine_RectTransform* labelRect = Rect(kit, label);
    Anchors(labelRect, {0.0f, 0.0f}, {1.0f, 1.0f});
    // The left inset of 23 clears the box, which ends at 20, and leaves a gap of 3.
    OffsetMin(labelRect, {23.0f, 1.0f});
    OffsetMax(labelRect, {-5.0f, -2.0f});
    return root;
}

VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateInputField(Resources resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateInputField_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kInputField, kThickElementSize);
    VelmoEngine_GameObject* placeholder = CreateChild(kit, names::kPlaceholder, root);
    VelmoEngine_GameObject* label = CreateChild(kit, names::kText, root);
    Image(kit, root, resources.inputFieldBackground, true, &kDefaultSelectableColor);
    auto* field = AddTo<VelmoEngine_UI_InputField>(root, kit.inputField);
    PrepareSelectableColors(field);
    VelmoEngine_UI_Text* text = StyledText(kit, label);
    SetText(text, u"");
    // With rich text off, tags typed by a user appear as the characters they are and are not taken
    // as formatting.
    VelmoEngine_UI_Text_set_richText(text, false, nullptr);
    VelmoEngine_UI_Text* hint = StyledText(kit, placeholder);
    SetText(hint, names::kPlaceholderText);
    VelmoEngine_UI_Text_set_fontStyle(hint, VelmoEngine_FontStyle_Italic, nullptr);
    // Works on a copy, so the shared text colour stays as it is; the hint gets half its alpha, 1 *
    // 0.5 = 0.5.
    VelmoEngine_Color faded = kTextColor;
    faded.a *= 0.5f;
    VelmoEngine_UI_Graphic_set_color_Virtual(hint, faded);
    // The same insets go to both texts, so the hint lies exactly where the typed text will appear.
    // On a field of 160 by 30 they leave 160 - 20 = 140 by 30 - 13 = 17.
    for (VelmoEngine_GameObject* part : {label, placeholder})
    {
        VelmoEngine_RectTransform* rect = Rect(kit, part);
        Stretch(rect);
        OffsetMin(rect, {10.0f, 6.0f});
        OffsetMax(rect, {-10.0f, -7.0f});
    }
    VelmoEngine_UI_InputField_set_textComponent(field, text, nullptr);
    VelmoEngine_UI_InputField_set_placeholder(field, AsBase<VelmoEngine_UI_Graphic>(hint), nullptr);
    return root;
}

// The root holds the caption, the arrow and the template; the template holds a viewport and a
// scrollbar, and the viewport holds the content with one sample item. The components are connected
// first and the rectangles placed afterwards, in the last block.
VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateDropdown(Resources resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateDropdown_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kDropdown, kThickElementSize);
    VelmoEngine_GameObject* caption = CreateChild(kit, names::kLabel, root);
    VelmoEngine_GameObject* arrow = CreateChild(kit, names::kArrow, root);
    VelmoEngine_GameObject* templ = CreateChild(kit, names::kTemplate, root);
    VelmoEngine_GameObject* viewport = CreateChild(kit, names::kViewport, templ);
    VelmoEngine_GameObject* content = CreateChild(kit, names::kContent, viewport);
    VelmoEngine_GameObject* item = CreateChild(kit, names::kItem, content);
    VelmoEngine_GameObject* itemBox = CreateChild(kit, names::kItemBackground, item);
    VelmoEngine_GameObject* itemCheck = CreateChild(kit, names::kItemCheckmark, item);
    VelmoEngine_GameObject* itemLabel = CreateChild(kit, names::kItemLabel, item);

    VelmoEngine_GameObject* bar = Scrollbar(kit, resources);
    SetName(bar, names::kScrollbar);
    // The bar was built as a root of its own, so it is attached here, and its area and handle take
    // the template's layer with it.
    AttachToParent(bar, templ);
    auto* scrollbar = ComponentOn<VelmoEngine_UI_Scrollbar>(bar, kit.scrollbar);
    VelmoEngine_UI_Scrollbar_SetDirection(scrollbar, VelmoEngine_UI_ScrollbarDirection_BottomToTop, true, nullptr);
    VelmoEngine_RectTransform* barRect = Rect(kit, bar);
    Anchors(barRect, {1.0f, 0.0f}, {1.0f, 1.0f});
    Pivot(barRect, {1.0f, 1.0f});
    // The width is read back after SetDirection, so whatever that call leaves is kept. The height
    // becomes zero because the anchors already span the template from bottom to top.
    Size(barRect, {VelmoEngine_RectTransform_get_sizeDelta(barRect, nullptr).x, 0.0f});

    VelmoEngine_UI_Text* itemText = StyledText(kit, itemLabel);
    VelmoEngine_UI_Text_set_alignment(itemText, VelmoEngine_TextAnchor_MiddleLeft, nullptr);
    const VelmoEngine_Color itemColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    // There is no sprite here, so the item's background is a plain light grey, 245 / 255 or about
    // 0.96. It is also the graphic that the item's toggle tints.
    auto* itemBoxImage = Image(kit, itemBox, nullptr, false, &itemColor);
    auto* itemCheckImage = Image(kit, itemCheck, resources.checkmark, false, nullptr);
    auto* itemToggle = AddTo<VelmoEngine_UI_Toggle>(item, kit.toggle);
    VelmoEngine_UI_Selectable_set_targetGraphic(AsBase<VelmoEngine_UI_Selectable>(itemToggle), AsBase<VelmoEngine_UI_Graphic>(itemBoxImage), nullptr);
    itemToggle->m_CheckGraphic = AsBase<VelmoEngine_UI_Graphic>(itemCheckImage);
    VelmoEngine_UI_Toggle_set_isOn(itemToggle, true, nullptr);

    Image(kit, templ, resources.standard, true, nullptr);
    auto* scroll = AddTo<VelmoEngine_UI_ScrollRect>(templ, kit.scrollRect);
    VelmoEngine_UI_ScrollRect_set_content(scroll, Rect(kit, content), nullptr);
    VelmoEngine_UI_ScrollRect_set_viewport(scroll, Rect(kit, viewport), nullptr);
    // The list scrolls vertically only, which is why no horizontal bar is handed over.
    VelmoEngine_UI_ScrollRect_set_scrollHorizontally(scroll, false, nullptr);
    VelmoEngine_UI_ScrollRect_set_limitMode(scroll, VelmoEngine_UI_ScrollLimit_Clamped, nullptr);
    VelmoEngine_UI_ScrollRect_set_verticalScrollbar(scroll, scrollbar, nullptr);
    VelmoEngine_UI_ScrollRect_set_verticalBarShowMode(scroll, VelmoEngine_UI_ScrollbarShowMode_WhenNeededResizeView, nullptr);
    VelmoEngine_UI_ScrollRect_set_verticalBarSpacing(scroll, -3.0f, nullptr);

    // The viewport's image gives the mask its shape and is not drawn itself, so the list is
    // clipped without a visible frame.
    VelmoEngine_UI_Mask_set_showMaskGraphic(AddTo<VelmoEngine_UI_Mask>(viewport, kit.mask), false, nullptr);
    Image(kit, viewport, resources.viewportMask, true, nullptr);

    VelmoEngine_UI_Text* captionText = StyledText(kit, caption);
    VelmoEngine_UI_Text_set_alignment(captionText, VelmoEngine_TextAnchor_MiddleLeft, nullptr);
    Image(kit, arrow, resources.dropdownArrow, false, nullptr);
    auto* rootImage = Image(kit, root, resources.standard, true, &kDefaultSelectableColor);

    auto* dropdown = AddTo<Dropdown>(root, kit.dropdown);
    VelmoEngine_UI_Selectable_set_targetGraphic(AsBase<VelmoEngine_UI_Selectable>(dropdown), AsBase<VelmoEngine_UI_Graphic>(rootImage), nullptr);
    PrepareSelectableColors(dropdown);
    VelmoEngine_UI_Dropdown_set_template(dropdown, Rect(kit, templ), nullptr);
    VelmoEngine_UI_Dropdown_set_captionText(dropdown, captionText, nullptr);
    VelmoEngine_UI_Dropdown_set_itemText(dropdown, itemText, nullptr);

    // The sample item shows the first option's text, so the template looks filled when it is
    // opened for editing.
    SetText(itemText, names::kOptions[0]);
    ObjectList* options = OptionsOf(dropdown);
    for (const char16_t* text : names::kOptions)
    {
        auto* option = corvan::vm::NewObject<Option>(kit.option);
        VelmoEngine_UI_DropdownOption_ctor_Text(option, Text16(text), nullptr);
        Append(options, option);
    }
    // Comes after the loop so that the caption is worked out from the complete list; before it,
    // the three options would be missing.
    VelmoEngine_UI_Dropdown_RefreshCaption(dropdown, nullptr);

    VelmoEngine_RectTransform* captionRect = Rect(kit, caption);
    Anchors(captionRect, {0.0f, 0.0f}, {1.0f, 1.0f});
    OffsetMin(captionRect, {10.0f, 6.0f});
    // The right inset of 25 keeps the caption clear of the arrow: with a centred pivot, the arrow
    // at -15 and 20 wide covers 5 to 25 from the right edge. On a root of 160 by 30 the caption
    // gets 125 by 17.
    OffsetMax(captionRect, {-25.0f, -7.0f});
    VelmoEngine_RectTransform* arrowRect = Rect(kit, arrow);
    Anchors(arrowRect, {1.0f, 0.5f}, {1.0f, 0.5f});
    Size(arrowRect, {20.0f, 20.0f});
    Position(arrowRect, {-15.0f, 0.0f});
    VelmoEngine_RectTransform* templateRect = Rect(kit, templ);
    // The anchors run along the root's bottom edge and the pivot is the template's top, so the
    // list hangs below the control at the same width. The position of 2 lets it overlap the
    // control by 2 units, and its height of 150 reaches downwards.
    Anchors(templateRect, {0.0f, 0.0f}, {1.0f, 0.0f});
    Pivot(templateRect, {0.5f, 1.0f});
    Position(templateRect, {0.0f, 2.0f});
    Size(templateRect, {0.0f, 150.0f});
    VelmoEngine_RectTransform* viewportRect = Rect(kit, viewport);
    Anchors(viewportRect, {0.0f, 0.0f}, {1.0f, 1.0f});
    // With the pivot on the left edge the missing 18 units come off the right side, where the
    // scrollbar stands.
    Size(viewportRect, {-18.0f, 0.0f});
    Pivot(viewportRect, {0.0f, 1.0f});
    VelmoEngine_RectTransform* contentRect = Rect(kit, content);
    // Anchored and pivoted at the top, the content grows downwards when it gets taller. Its height
    // of 28 around an item 20 high leaves 4 units above and below, since the item is anchored at
    // half height.
    Anchors(contentRect, {0.0f, 1.0f}, {1.0f, 1.0f});
    Pivot(contentRect, {0.5f, 1.0f});
    Position(contentRect, {0.0f, 0.0f});
    Size(contentRect, {0.0f, 28.0f});
    VelmoEngine_RectTransform* itemRect = Rect(kit, item);
    Anchors(itemRect, {0.0f, 0.5f}, {1.0f, 0.5f});
    Size(itemRect, {0.0f, 20.0f});
    Stretch(Rect(kit, itemBox));
    VelmoEngine_RectTransform* checkRect = Rect(kit, itemCheck);
    Anchors(checkRect, {0.0f, 0.5f}, {0.0f, 0.5f});
    Size(checkRect, {20.0f, 20.0f});
    // The checkmark covers 0 to 20 from the item's left edge, and the label's left inset of 20
    // starts right behind it.
    Position(checkRect, {10.0f, 0.0f});
    VelmoEngine_RectTransform* labelRect = Rect(kit, itemLabel);
    Anchors(labelRect, {0.0f, 0.0f}, {1.0f, 1.0f});
    OffsetMin(labelRect, {20.0f, 1.0f});
    OffsetMax(labelRect, {-10.0f, -2.0f});
    // Switching the template off takes the viewport, item and scrollbar below it out of view too,
    // so a new dropdown shows just its caption and arrow.
    SetActive(templ, false);
    return root;
}

// Builds a square view with a viewport and content, adds two bars from the shared Scrollbar
// helper, and then hands all four to one ScrollRect on the root.
VelmoEngine_GameObject* VelmoEngine_UI_DefaultControlFactory_CreateScrollView(Resources resources, const VmMethodRecord*)
{
    const Kit kit = KitOf(VelmoEngine_UI_DefaultControlFactory_CreateScrollView_Uses());
    VelmoEngine_GameObject* root = CreateRoot(kit, names::kScrollView, {200.0f, 200.0f});
    VelmoEngine_GameObject* viewport = CreateChild(kit, names::kViewport, root);
    VelmoEngine_GameObject* content = CreateChild(kit, names::kContent, viewport);

    VelmoEngine_GameObject* horizontal = Scrollbar(kit, resources);
    // Both bars come from the helper with the same name, so they are renamed to tell them apart in
    // the hierarchy.
    SetName(horizontal, names::kHorizontalBar);
    AttachToParent(horizontal, root);
    VelmoEngine_RectTransform* horizontalRect = Rect(kit, horizontal);
    // The bar lies along the bottom edge: the anchors supply its width, so the size adds zero
    // there, and the height it was built with is read back and kept.
    Anchors(horizontalRect, {0.0f, 0.0f}, {1.0f, 0.0f});
    Pivot(horizontalRect, {0.0f, 0.0f});
    Size(horizontalRect, {0.0f, VelmoEngine_RectTransform_get_sizeDelta(horizontalRect, nullptr).y});

    VelmoEngine_GameObject* vertical = Scrollbar(kit, resources);
    SetName(vertical, names::kVerticalBar);
    AttachToParent(vertical, root);
    // The direction is set before the width is read below, so that the value kept is the one
    // belonging to the upright bar.
    VelmoEngine_UI_Scrollbar_SetDirection(ComponentOn<VelmoEngine_UI_Scrollbar>(vertical, kit.scrollbar), VelmoEngine_UI_ScrollbarDirection_BottomToTop, true, nullptr);
    VelmoEngine_RectTransform* verticalRect = Rect(kit, vertical);
    Anchors(verticalRect, {1.0f, 0.0f}, {1.0f, 1.0f});
    Pivot(verticalRect, {1.0f, 1.0f});
    Size(verticalRect, {VelmoEngine_RectTransform_get_sizeDelta(verticalRect, nullptr).x, 0.0f});

    VelmoEngine_RectTransform* viewportRect = Rect(kit, viewport);
    Anchors(viewportRect, {0.0f, 0.0f}, {1.0f, 1.0f});
    // Here the viewport takes the whole root and leaves no strip for the bars, unlike the
    // dropdown's, which is 18 narrower.
    Size(viewportRect, {0.0f, 0.0f});
    Pivot(viewportRect, {0.0f, 1.0f});
    VelmoEngine_RectTransform* contentRect = Rect(kit, content);
    Anchors(contentRect, {0.0f, 1.0f}, {1.0f, 1.0f});
    // The content is as wide as the viewport and 300 high. Against a root height of 200 that
    // leaves 100 to scroll vertically and, to begin with, nothing sideways.
    Size(contentRect, {0.0f, 300.0f});
    Pivot(contentRect, {0.0f, 1.0f});

    auto* scroll = AddTo<VelmoEngine_UI_ScrollRect>(root, kit.scrollRect);
    VelmoEngine_UI_ScrollRect_set_content(scroll, contentRect, nullptr);
    VelmoEngine_UI_ScrollRect_set_viewport(scroll, viewportRect, nullptr);
    VelmoEngine_UI_ScrollRect_set_horizontalScrollbar(scroll, ComponentOn<VelmoEngine_UI_Scrollbar>(horizontal, kit.scrollbar), nullptr);
    VelmoEngine_UI_ScrollRect_set_verticalScrollbar(scroll, ComponentOn<VelmoEngine_UI_Scrollbar>(vertical, kit.scrollbar), nullptr);
    // Both bars use the same show mode and the same spacing of -3, so the view treats its two
    // directions alike.
    VelmoEngine_UI_ScrollRect_set_horizontalBarShowMode(scroll, VelmoEngine_UI_ScrollbarShowMode_WhenNeededResizeView, nullptr);
    VelmoEngine_UI_ScrollRect_set_verticalBarShowMode(scroll, VelmoEngine_UI_ScrollbarShowMode_WhenNeededResizeView, nullptr);
    VelmoEngine_UI_ScrollRect_set_horizontalBarSpacing(scroll, -3.0f, nullptr);
    VelmoEngine_UI_ScrollRect_set_verticalBarSpacing(scroll, -3.0f, nullptr);

    Image(kit, root, resources.background, true, &kPanelColor);
    VelmoEngine_UI_Mask_set_showMaskGraphic(AddTo<VelmoEngine_UI_Mask>(viewport, kit.mask), false, nullptr);
    Image(kit, viewport, resources.viewportMask, true, nullptr);
    return root;
}
