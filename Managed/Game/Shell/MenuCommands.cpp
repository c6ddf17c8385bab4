// Bodies of the end-of-level prompts' and menus' least commands: until the prompts, popups and promotions exist they
// note on the console that they ran; the fire command fires its signal.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using corvan::vm::CodegenNullCheck;

void Game_LevelEndPromptCommand_Execute(Game_LevelEndPromptCommand* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    game::shell::WriteLine("LevelEndPromptCommand: no rating prompt yet");
}

void Game_ShowInfoPopupCommand_Execute(Game_ShowInfoPopupCommand* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    game::shell::WriteLine("ShowInfoPopupCommand: no popup factory yet");
}

// signal.Dispatch();
void Game_FireSignalCommand_Execute(Game_FireSignalCommand* receiver, const VmMethodRecord*)
{
    Game_Signal_Dispatch(CodegenNullCheck(CodegenNullCheck(receiver)->signal_k__BackingField), nullptr);
}

// The promotion is shown once per run (the panel itself comes with the promotion prompt).
void Game_ShowPromoCommand_Execute(Game_ShowPromoCommand* receiver, const VmMethodRecord*)
{
    Game_PromoRule* rule = CodegenNullCheck(CodegenNullCheck(receiver)->promoRule_k__BackingField);
    if (rule->shown)
        return;
    rule->shown = true;
    game::shell::WriteLine("ShowPromoCommand: no promotion panel yet");
}
