// Bodies of Game.LevelNumberView: the text of its own game object, found at start-up, shows "Level N" in the tint
// its presenter gives it.
#include "Managed/Game/Shell/Windows/WindowSupport.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

using namespace corvan::vm;

// Finds the UI text on its own game object at start and keeps it, then writes the level number and
// tint into it on request. ShowNumber and Tint both rely on the text found by InitView, so they
// must not be called before Start has run or on an object without a text.
void Game_LevelNumberView_Start(Game_LevelNumberView* receiver, const VmMethodRecord*) { Game_LevelNumberView_InitView(receiver, nullptr); }

// levelText = GetComponent<Text>();
void Game_LevelNumberView_InitView(Game_LevelNumberView* receiver, const VmMethodRecord*)
{
    System_Type* type = game::framework::TypeObjectOf(Game_LevelNumberView_InitView_Uses().TextType);
    auto* text = reinterpret_cast<VelmoEngine_UI_Text*>(VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), type, nullptr));
    // A lookup result that is not alive is stored as plain null, so the null checks in ShowNumber
    // and Tint catch it before it is used.
    receiver->levelText = game::windows::IsAlive(text) ? text : nullptr;
}

// levelText.text = "Level " + level;
void Game_LevelNumberView_ShowNumber(Game_LevelNumberView* receiver, int32_t level, const VmMethodRecord*)
{
    const auto uses = Game_LevelNumberView_ShowNumber_Uses();
    // The number is formatted with plain digits, without group separators or regard to the
    // device's culture: 1200 becomes "1200".
    ManagedStringHeader* number = NewStringFromUtf8(std::to_string(level).c_str());
    VelmoEngine_UI_Text_set_text_Virtual(CodegenNullCheck(CodegenNullCheck(receiver)->levelText), System_String_Concat_String_String(uses.Str_Level, number, nullptr));
}

void Game_LevelNumberView_Tint(Game_LevelNumberView* receiver, VelmoEngine_Color color, const VmMethodRecord*)
{
    VelmoEngine_UI_Graphic_set_color_Virtual(CodegenNullCheck(CodegenNullCheck(receiver)->levelText), color);
}
