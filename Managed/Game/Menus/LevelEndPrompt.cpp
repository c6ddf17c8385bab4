// Bodies of Game.LevelEndPromptCommand: after a level, from the prompts' start level on and at most once a calendar
// day while the player has not turned it off, the rating prompt: the system's own review request where the system
// offers one, else the game's rating panel, opened at once.
#include "Managed/Game/Menus/PromptSupport.h"

using namespace corvan::vm;

// analytics.LogEvent("level_end_prompt");
// if (progress.highestLevel < parametersProvider.parameters.promptStartLevel) return;
// if (progress.ratePromptEnabled && progress.lastPromptDay != DayStamp.Today())
// {
//     progress.lastPromptDay = DayStamp.Today();
//     if (StoreReview.IsSupported()) RatePrompt.ShowReviewAlert();
//     else WindowManager.Open(ratingPanelHost.CreateRatingPanel(), 0);
//     analytics.LogEvent("rate_prompt_shown");
// }
void Game_LevelEndPromptCommand_Execute(Game_LevelEndPromptCommand* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LevelEndPromptCommand_Execute_Uses();
    CodegenNullCheck(receiver);
    CorvanObject* analytics = receiver->analytics_k__BackingField;
    CorvanObject* progress = receiver->progress_k__BackingField;
    Game_IAnalytics_LogEvent_Interface(analytics, uses.Str_level_end_prompt);
    Game_GeneralParametersProvider* provider = CodegenNullCheck(receiver->parametersProvider_k__BackingField);
    if (Game_IPlayerProgress_get_highestLevel_Interface(progress) < CodegenNullCheck(provider->parameters)->promptStartLevel)
        return;
    const int32_t today = Game_DayStamp_Today(nullptr);
    if (!Game_IPlayerProgress_get_ratePromptEnabled_Interface(progress) || Game_IPlayerProgress_get_lastPromptDay_Interface(progress) == today)
        return;
    Game_IPlayerProgress_set_lastPromptDay_Interface(progress, today);
    if (Game_StoreReview_IsSupported(nullptr))
        Game_RatePrompt_ShowReviewAlert(nullptr);
    else
        Game_WindowManager_Open(Game_PopupFactory_CreateRatingPanel(CodegenNullCheck(receiver->ratingPanelHost_k__BackingField), nullptr), 0.0f, nullptr);
    Game_IAnalytics_LogEvent_Interface(analytics, uses.Str_rate_prompt_shown);
}
