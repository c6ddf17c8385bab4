// Bodies of Game.LocalizedText: the translation of its key, and the language's font, on its own UI text at start.
#include "Managed/Game/Shell/Localisation/LocalisationSupport.h"
#include "Managed/Game/Shell/Windows/WindowSupport.h"

#include <string>

using namespace corvan::vm;

// m_text = GetComponent<Text>(); m_text.text = LocalizationManager.Translate(textKey, 0, null).TrimEnd('\n');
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
    ManagedStringHeader* translated = Game_LocalizationManager_Translate(receiver->textKey, 0, nullptr, nullptr);
    // A right-to-left translation ends with the line break its shaping puts after every line: shown as it is, that
    // empty last line would lift a centred text half a line off its place.
    std::string shown = translated == nullptr ? std::string() : StringToUtf8(translated);
    bool trimmed = false;
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back(), trimmed = true;
    VelmoEngine_UI_Text_set_text_Virtual(text, trimmed ? NewStringFromUtf8(shown.c_str()) : translated);
    VelmoEngine_Font* font = Game_LocalizationManager_CurrentFont(nullptr);
    if (font != nullptr)
        VelmoEngine_UI_Text_set_font(text, font, nullptr);
    // What the player reads, as a run's output shows it: "localized text <key>: <text>".
    const std::string key = receiver->textKey == nullptr ? std::string() : StringToUtf8(receiver->textKey);
    System_Console_WriteLine_String(NewStringFromUtf8(("localized text " + key + ": " + shown).c_str()), nullptr);
}
