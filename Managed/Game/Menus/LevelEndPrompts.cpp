// Body of Game.OfferLevelEndPromptsCommand: after a won level, the rating prompt is asked for, then the promotion.
// Each command decides on its own whether anything shows (the prompts' start level, once a day, a picture ready).
#include "Managed/Game/Flow/FlowSupport.h"

// levelEndPromptSignal.Dispatch(); showPromoSignal.Dispatch();
void Game_OfferLevelEndPromptsCommand_Execute(Game_OfferLevelEndPromptsCommand* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    game::flow::Dispatch(receiver->levelEndPromptSignal_k__BackingField);
    game::flow::Dispatch(receiver->showPromoSignal_k__BackingField);
}
