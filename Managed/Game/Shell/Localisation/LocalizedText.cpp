// Bodies of Game.LocalizedText: the translation of its key, and the language's font, on its own UI text at start.
#include "Managed/Game/Shell/Localisation/LocalisationSupport.h"
#include "Managed/Game/Shell/Windows/WindowSupport.h"

using namespace corvan::vm;

// m_text = GetComponent<Text>(); m_text.text = LocalizationManager.Translate(textKey, 0, null);
// if (LocalizationManager.CurrentFont() != null) m_text.font = LocalizationManager.CurrentFont();
void Game_LocalizedText_Start(Game_LocalizedText* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LocalizedText_Start_Uses();
    CodegenNullCheck(receiver);
    auto* text = reinterpret_cast<VelmoEngine_UI_Text*>(VelmoEngine_Component_GetComponentOfType(
        AsBase<VelmoEngine_Component>(receiver), game::framework::TypeObjectOf(uses.TextType), nullptr));
    if (!game::windows::IsAlive(text))
    {
        VelmoEngine_Debug_LogWarningMessage(&uses.Str_A_localized_text_has_no->object, nullptr);
        return;
    }
    receiver->m_text = text;
    VelmoEngine_UI_Text_set_text_Virtual(text, Game_LocalizationManager_Translate(receiver->textKey, 0, nullptr, nullptr));
    VelmoEngine_Font* font = Game_LocalizationManager_CurrentFont(nullptr);
    if (font != nullptr)
        VelmoEngine_UI_Text_set_font(text, font, nullptr);
}
