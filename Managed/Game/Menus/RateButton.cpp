// Bodies of Game.RateButtonMediator and Game.StoreLinks: the rating button turns the rating prompts off for good,
// logs its analytics event and opens the game's store page.
#include "Managed/Game/Menus/PromptSupport.h"

using namespace corvan::vm;

void Game_RateButtonMediator_ctor(Game_RateButtonMediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(reinterpret_cast<Game_ButtonMediator_1_Object*>(receiver), nullptr);
}

// progress.ratePromptEnabled = false; analytics.LogEvent("rate_button"); Application.OpenURL(StoreLinks.ForApp("1000000001"));
void Game_RateButtonMediator_OnClicked(Game_RateButtonMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_RateButtonMediator_OnClicked_Uses();
    CodegenNullCheck(receiver);
    Game_IPlayerProgress_set_ratePromptEnabled_Interface(receiver->progress_k__BackingField, false);
    Game_IAnalytics_LogEvent_Interface(receiver->analytics_k__BackingField, uses.Str_rate_button);
    game::menus::OpenCheckedLink(Game_StoreLinks_ForApp(uses.Str_x1000000001, nullptr), "Rate button");
}
