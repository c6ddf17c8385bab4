// Bodies of Game.ArabicTextFix and the two setters: the text's marks and digits adjusted, then shaped for display by
// the game's right-to-left shaping, put on the own game object's text mesh or GUI text at start.
#include "Game.gen.h"

#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

#include "Managed/Game/Shell/Text/RightToLeftLines.h"

using namespace corvan::vm;

namespace
{
bool IsDiacritic(char16_t unit) { return (unit >= 0x064B && unit <= 0x065F) || unit == 0x0670; }

template <typename Setter, typename TextComponent>
void SetOnStart(Setter* receiver, const TypeDescriptor* componentType, void (*set)(TextComponent*, ManagedStringHeader*, const VmMethodRecord*))
{
    CodegenNullCheck(receiver);
    VelmoEngine_Component* found =
        VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(receiver), game::framework::TypeObjectOf(componentType), nullptr);
    // No such component: the null-reference error, as setting the text of a missing one raises.
    auto* component = reinterpret_cast<TextComponent*>(game::framework::IsAlive(found) ? found : nullptr);
    set(CodegenNullCheck(component), Game_ArabicTextFix_Fix(receiver->text, receiver->keepDiacritics, receiver->hinduDigits, nullptr), nullptr);
}
} // namespace

// The marks go before shaping, so the letters around a dropped mark join as if it had never been there.
ManagedStringHeader* Game_ArabicTextFix_Fix(ManagedStringHeader* text, bool keepDiacritics, bool hinduDigits, const VmMethodRecord*)
{
    if (text == nullptr)
        return nullptr;
    std::u16string adjusted;
    const char16_t* units = StringChars(text);
    const int64_t length = StringLength(text);
    adjusted.reserve(static_cast<size_t>(length));
    for (int64_t i = 0; i < length; ++i)
    {
        const char16_t unit = units[i];
        if (!keepDiacritics && IsDiacritic(unit))
            continue;
        adjusted.push_back(hinduDigits && unit >= u'0' && unit <= u'9' ? static_cast<char16_t>(0x0660 + (unit - u'0')) : unit);
    }
    // The shaping reverses the whole text: a text of several lines came out last line first.
    ManagedStringHeader* shaped = Game_RightToLeftShaping_Shape(NewStringFromUtf16(adjusted.data(), static_cast<int64_t>(adjusted.size())), nullptr);
    const int32_t shapedLength = shaped == nullptr ? 0 : StringLength(shaped);
    if (shapedLength == 0)
        return shaped;
    const std::u16string lines = game::RightToLeftLinesInReadingOrder(StringChars(shaped), shapedLength, false);
    return NewStringFromUtf16(lines.data(), static_cast<int64_t>(lines.size()));
}

void Game_ArabicTextMeshSetter_ctor(Game_ArabicTextMeshSetter* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    receiver->text = NewStringFromUtf8("");
    receiver->keepDiacritics = true;
    receiver->hinduDigits = true;
}

// GetComponent<TextMesh>().text = ArabicTextFix.Fix(text, keepDiacritics, hinduDigits);
void Game_ArabicTextMeshSetter_Start(Game_ArabicTextMeshSetter* receiver, const VmMethodRecord*)
{
    SetOnStart<Game_ArabicTextMeshSetter, VelmoEngine_TextMesh>(receiver, Game_ArabicTextMeshSetter_Start_Uses().TextMeshType, &VelmoEngine_TextMesh_set_text);
}

void Game_ArabicGUITextSetter_ctor(Game_ArabicGUITextSetter* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    receiver->text = NewStringFromUtf8("");
    receiver->keepDiacritics = true;
    receiver->hinduDigits = true;
}

// GetComponent<GUIText>().text = ArabicTextFix.Fix(text, keepDiacritics, hinduDigits);
void Game_ArabicGUITextSetter_Start(Game_ArabicGUITextSetter* receiver, const VmMethodRecord*)
{
    SetOnStart<Game_ArabicGUITextSetter, VelmoEngine_GUIText>(receiver, Game_ArabicGUITextSetter_Start_Uses().GUITextType, &VelmoEngine_GUIText_set_text);
}
