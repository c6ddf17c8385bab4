/*
 * Turns the painted pictures into textures, makes the skin's script asset and a managed skin
 * instance, fills the instance's style fields and hands all of it to the writer. BuiltinSkinStyle
 * describes one slot's look and names backgrounds by picture identifier; AddBuiltinSkin swaps
 * these for the instance IDs of the textures it has made. The textures therefore come first, since
 * the map they fill is read for each style. Slot numbers tie the parts together: one number picks
 * the style's name, its switch case and the managed field it is stored in.
 */
#include "Tools/ContentBuilder/BuiltinSkin.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUISkinStyleNames.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldWrappedValues.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/GuiSkinPainter.h"
#include "Tools/ContentBuilder/ScriptObjects.h"

#include <cstring>
#include <map>

namespace
{
// Skin, script and pictures share one file, so the pictures' identifiers must stay clear of these
// two.
constexpr int64_t kSkinIdentifier = 11000;
constexpr int64_t kSkinScriptIdentifier = 12001;

// The skin's field of each slot, in the slots' order.
constexpr const char* kSlotFields[] = {"boxStyle",
                                       "buttonStyle",
                                       "toggleStyle",
                                       "labelStyle",
                                       "textFieldStyle",
                                       "textAreaStyle",
                                       "windowStyle",
                                       "horizontalSliderStyle",
                                       "horizontalSliderThumbStyle",
                                       "verticalSliderStyle",
                                       "verticalSliderThumbStyle",
                                       "horizontalScrollbarStyle",
                                       "horizontalScrollbarThumbStyle",
                                       "horizontalScrollbarLeftButtonStyle",
                                       "horizontalScrollbarRightButtonStyle",
                                       "verticalScrollbarStyle",
                                       "verticalScrollbarThumbStyle",
                                       "verticalScrollbarUpButtonStyle",
                                       "verticalScrollbarDownButtonStyle",
                                       "scrollViewStyle"};
// This checks the count only. Two names swapped in the table would still compile and put styles
// into each other's fields, so the order has to be kept by hand.
static_assert(sizeof(kSlotFields) / sizeof(kSlotFields[0]) == kGuiSkinStyleNames.size());

// Text anchors: upper left, upper centre, middle left, middle centre.
enum : int32_t
{
    // An anchor is row * 3 + column: middle centre is 1 * 3 + 1 = 4. The values go into the style
    // as plain numbers, so they must not be renumbered.
    kUpperLeft = 0,
    kUpperCenter = 1,
    kMiddleLeft = 3,
    kMiddleCenter = 4
};

const ColorRGBAf kText(0.86f, 0.86f, 0.88f, 1.0f);
// Used for the two hover states that SetStates brightens.
const ColorRGBAf kBrightText(1.0f, 1.0f, 1.0f, 1.0f);

// Mind the order when editing the calls below: left, right, top, bottom. Offset(8, 8, 18, 8) has
// its 18 at the top.
RectOffset Offset(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    return RectOffset{left, right, top, bottom};
}

// Backgrounds by picture identifier in state order (normal, hover, active, focused, on normal, on hover, on active,
// on focused), 0 for none, and every state's text colour.
void SetStates(GUIStyle& style, std::initializer_list<int32_t> pictures, const ColorRGBAf& text)
{
    // The list may be shorter than the state array but never longer, because the index is not
    // checked. States past the list's end keep the background they had: {11001, 0, 0, 0, 11001}
    // sets normal and on normal and leaves the last three alone.
    int index = 0;
    for (int32_t picture : pictures)
        style.states[index++].background = picture;
    // Every state gets the common colour first; the two hover colours must follow, or this loop
    // would overwrite them.
    for (GUIStyleState& state : style.states)
        state.textColor = text;
    style.states[GUIStyle::kHover].textColor = kBrightText;
    style.states[GUIStyle::kOnHover].textColor = kBrightText;
}
} // namespace

// Sets what the slots have in common, then lets the slot's case override it; what neither sets
// keeps GUIStyle's own default. The slot indexes the name table before the switch is reached, so
// it must be a valid slot: the default case does not catch numbers out of range.
GUIStyle BuiltinSkinStyle(int slot)
{
    GUIStyle style;
    // The length is passed along with the characters, so the name does not depend on a terminating
    // null.
    style.name = core::string(kGuiSkinStyleNames[size_t(slot)].data(), kGuiSkinStyleNames[size_t(slot)].size());
    style.alignment = kUpperLeft;
    // Styles whose case never calls SetStates, such as the label, get their text colour from here,
    // and theirs does not brighten on hover.
    for (GUIStyleState& state : style.states)
        state.textColor = kText;
    switch (slot)
    {
    case kGuiSkinBox:
        SetStates(style, {11001, 0, 0, 0, 11001}, kText);
        style.border = Offset(6, 6, 6, 6);
        style.margin = Offset(4, 4, 4, 4);
        style.padding = Offset(4, 4, 4, 4);
        style.alignment = kUpperCenter;
        break;
    case kGuiSkinButton:
        // Hover and focused share a picture, off (11003) as well as on (11004), and both active
        // states use 11002.
        SetStates(style, {11006, 11003, 11002, 11003, 11005, 11004, 11002, 11004}, kText);
        style.border = Offset(6, 6, 6, 6);
        style.margin = Offset(4, 4, 4, 4);
        style.padding = Offset(6, 6, 3, 3);
        style.alignment = kMiddleCenter;
        break;
    case kGuiSkinToggle:
        SetStates(style, {11018, 11014, 11013, 11014, 11016, 11015, 11017, 11015}, kText);
        // The 14-texel box stands at the left, a little below the top (the picture's clear rest is stretched); the
        // label follows it.
        style.border = Offset(14, 0, 14, 0);
        style.margin = Offset(4, 4, 4, 4);
        // The left padding of 18 clears the 14-texel box and leaves 4 between it and the label.
        style.padding = Offset(18, 0, 2, 2);
        style.overflow = Offset(0, 0, -4, 0);
        style.alignment = kMiddleLeft;
        break;
    case kGuiSkinLabel:
        style.margin = Offset(4, 4, 4, 4);
        style.padding = Offset(2, 2, 3, 3);
        style.wordWrap = 1;
        break;
    case kGuiSkinTextField:
    // Both text slots share everything but the word wrap, which is on for the area alone.
    case kGuiSkinTextArea:
        SetStates(style, {11024, 11026, 0, 11025, 11025, 0, 0, 0}, kText);
        style.border = Offset(3, 3, 3, 3);
        style.margin = Offset(4, 4, 2, 2);
        style.padding = Offset(3, 3, 2, 2);
        style.textClipping = 1;
        style.wordWrap = slot == kGuiSkinTextArea ? 1 : 0;
        break;
    case kGuiSkinWindow:
        SetStates(style, {11023, 0, 0, 0, 11022}, kText);
        style.border = Offset(8, 8, 18, 8);
        style.margin = Offset(0, 0, 0, 0);
        // The content starts 20 below the top edge and so clears the 18 of the top border.
        style.padding = Offset(8, 8, 20, 8);
        style.alignment = kUpperCenter;
        // Moves the title up out of the padded area: 20 - 18 = 2 below the top edge, within the
        // top border. A change to the top padding needs this offset changed with it.
        style.contentOffset[1] = -18.0f;
        break;
    case kGuiSkinHorizontalSlider:
        SetStates(style, {11009}, kText);
        style.border = Offset(3, 3, 0, 0);
        style.margin = Offset(4, 4, 4, 4);
        // Negative padding widens the inner area by one at each end of the track; the vertical
        // slider does the same at its top and bottom.
        style.padding = Offset(-1, -1, 0, 0);
        style.fixedHeight = 12.0f;
        break;
    case kGuiSkinHorizontalSliderThumb:
    case kGuiSkinVerticalSliderThumb:
        SetStates(style, {11011, 11012, 11010}, kText);
        style.border = Offset(4, 4, 4, 4);
        style.padding = Offset(6, 6, 6, 6);
        // The two thumbs are each other's turn: 10 by 12 for the horizontal slider, 12 by 10 for
        // the vertical one. The 12 lies across the track and equals the track's own fixed size.
        style.fixedWidth = slot == kGuiSkinHorizontalSliderThumb ? 10.0f : 12.0f;
        style.fixedHeight = slot == kGuiSkinHorizontalSliderThumb ? 12.0f : 10.0f;
        break;
    case kGuiSkinVerticalSlider:
        SetStates(style, {11021}, kText);
        style.border = Offset(0, 0, 3, 3);
        style.margin = Offset(4, 4, 4, 4);
        style.padding = Offset(0, 0, -1, -1);
        style.fixedWidth = 12.0f;
        // An upright bar keeps its fixed width and grows in height, so the two stretch flags are
        // set explicitly.
        style.stretchWidth = 0;
        style.stretchHeight = 1;
        break;
    case kGuiSkinHorizontalScrollbar:
        SetStates(style, {11008}, kText);
        style.border = Offset(6, 6, 0, 0);
        style.margin = Offset(4, 4, 1, 4);
        style.fixedHeight = 14.0f;
        break;
    case kGuiSkinHorizontalScrollbarThumb:
        SetStates(style, {11007}, kText);
        style.border = Offset(6, 6, 6, 6);
        style.padding = Offset(6, 6, 0, 0);
        // Equal to the fixed height of the scrollbar, so the thumb fills the bar's thickness; the
        // vertical pair does this with its width.
        style.fixedHeight = 14.0f;
        break;
    case kGuiSkinVerticalScrollbar:
        SetStates(style, {11020}, kText);
        style.border = Offset(0, 0, 6, 6);
        style.margin = Offset(1, 4, 4, 4);
        style.fixedWidth = 14.0f;
        style.stretchWidth = 0;
        style.stretchHeight = 1;
        break;
    case kGuiSkinVerticalScrollbarThumb:
        SetStates(style, {11019}, kText);
        style.border = Offset(6, 6, 6, 6);
        style.padding = Offset(0, 0, 6, 6);
        style.fixedWidth = 14.0f;
        style.stretchWidth = 0;
        style.stretchHeight = 1;
        break;
    default:
        // The bars' end buttons take no room, and the scroll view draws nothing of its own.
        style.stretchWidth = slot == kGuiSkinScrollView ? 1 : 0;
        break;
    }
    return style;
}

// Works in one pass without undoing anything: after a false return the writer and `made` still
// hold what was added before the fault, so the caller must not use the file as if it were
// complete.
bool AddBuiltinSkin(BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made, std::string& error)
{
    // Asked before anything is produced, so a build without script instances gets no stray
    // textures, and this counts as success.
    if (!ScriptInstancesAvailable())
        return true;
    std::map<int32_t, int32_t> pictureInstances;
    for (const GuiSkinPicture& picture : GuiSkinPictures())
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        // Listed before it is initialised, so a texture that fails is still in the caller's list.
        made.push_back(texture);
        if (!texture->InitTexture(picture.size, picture.size, kTexFormatRGBA32, 0, 1, -1, 0))
        {
            error = std::string("the skin picture '") + picture.name + "' cannot be made";
            return false;
        }
        // For a picture of size 16 the first texel appended is (0, 15) and the last (15, 0), 256
        // in all.
        dynamic_array<ColorRGBA32> texels(kMemTempAlloc);
        // Texture rows run bottom up; the painter's row 0 is the top.
        for (int y = picture.size - 1; y >= 0; --y)
            for (int x = 0; x < picture.size; ++x)
                texels.push_back(GuiSkinTexel(picture, x, y));
        texture->SetPixels32(0, texels.data(), int32_t(texels.size()));
        texture->SetObjectName(picture.name);
        GLTextureSettings& settings = texture->GetSettingsForWrite();
        settings.m_FilterMode = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        writer.Add(file, *texture, picture.localIdentifier);
        // The file knows the picture by its local identifier, the styles refer to it by instance
        // ID; this map leads from one to the other.
        pictureInstances[picture.localIdentifier] = texture->GetInstanceID();
    }
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    script->Init(core::string(""), "GUISkin", "VelmoEngine", "VelmoEngine.dll", false);
    script->SetObjectName("GUISkin");
    made.push_back(script);
    // The script is set up in full before the skin is made from it in the next step.
    script->PostLoad(0);
    ZiviDozavadod* skin = MakeScriptObject(made, *script, nullptr);
    skin->SetObjectName("GameSkin");
    ScriptingObjectPtr instance = skin->Instance();
    ScriptingClassPtr skinClass = skin->ScriptClass();
    // Both are needed below: the class to look up the fields, the instance as the memory they are
    // written into.
    if (instance == nullptr || skinClass == nullptr)
    {
        error = "the built-in skin has no managed instance (is VelmoEngine.GUISkin in the player's assemblies?)";
        return false;
    }
    for (size_t slot = 0; slot < kGuiSkinStyleNames.size(); ++slot)
    {
        // Fields are found by name, so one renamed in the managed class stops the build with an
        // error instead of leaving a style unset.
        ScriptingFieldPtr field = ScriptingClassFieldByName(skinClass, kSlotFields[slot]);
        if (field == nullptr)
        {
            error = std::string("VelmoEngine.GUISkin has no field '") + kSlotFields[slot] + "'";
            return false;
        }
        GUIStyle style = BuiltinSkinStyle(int(slot));
        // Zero stays zero, meaning no background. Each identifier used in BuiltinSkinStyle must
        // belong to a painted picture, because the map's operator[] yields 0 for one it does not
        // hold and the background would vanish without an error.
        for (GUIStyleState& state : style.states)
            state.background = state.background != 0 ? pictureInstances[state.background] : 0;
        // The managed class comes from the field's own type, so the new object fits the field it
        // is stored in.
        ScriptingObjectPtr managed = managed_wrapped::SetWrappedValue(nullptr, ScriptingClassFromType(ScriptingFieldType(field)), style);
        if (managed == nullptr)
        {
            error = std::string("the built-in skin's style '") + style.name.c_str() + "' cannot be made";
            return false;
        }
        // Copies the reference, not the style: one pointer goes to the field's byte offset within
        // the instance.
        std::memcpy(reinterpret_cast<char*>(instance) + ScriptingFieldOffset(field), &managed, sizeof(managed));
    }
    // Added only once every slot is filled, so the writer cannot meet a half-made skin.
    writer.Add(file, *skin, kSkinIdentifier);
    writer.Add(file, *script, kSkinScriptIdentifier);
    return true;
}
