// Bodies of Game.PromoRule, Game.ShowPromoCommand and the signal that carries the promotion to its popup: a
// promotion is offered once a run, only when its picture is ready, its link was never pressed and the player's
// highest level has reached the prompts' start level.
#include "Managed/Game/Menus/PromptSupport.h"

using namespace corvan::vm;

namespace
{
int32_t PromptStartLevel(Game_GeneralParametersProvider* provider)
{
    return CodegenNullCheck(CodegenNullCheck(provider)->parameters)->promptStartLevel;
}
} // namespace

void Game_ShowInfoPopupSignal_ctor(Game_ShowInfoPopupSignal* receiver, const VmMethodRecord*)
{
    Game_Signal1_1_Object_ctor(reinterpret_cast<Game_Signal1_1_Object*>(receiver), nullptr);
}

// if (!RemotePromo.IsPromoReady()) return false;
// if (progress.HasSeenKey(RemotePromo.CurrentPromo().link) || shown) return false;
// return progress.highestLevel >= parametersProvider.parameters.promptStartLevel;
bool Game_PromoRule_CanShow(Game_PromoRule* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    if (!Game_RemotePromo_IsPromoReady(nullptr))
        return false;
    CorvanObject* progress = receiver->progress_k__BackingField;
    Game_PromoItem* promo = CodegenNullCheck(Game_RemotePromo_CurrentPromo(nullptr));
    if (Game_IPlayerProgress_HasSeenKey_Interface(progress, promo->link) || receiver->shown)
        return false;
    return Game_IPlayerProgress_get_highestLevel_Interface(progress) >= PromptStartLevel(receiver->parametersProvider_k__BackingField);
}

// if (!CanShow()) return false; showPromoSignal.Dispatch(RemotePromo.CurrentPromo()); shown = true; return true;
bool Game_PromoRule_TryShow(Game_PromoRule* receiver, const VmMethodRecord*)
{
    if (!Game_PromoRule_CanShow(receiver, nullptr))
        return false;
    auto* signal = reinterpret_cast<Game_Signal1_1_Object*>(CodegenNullCheck(receiver->showPromoSignal_k__BackingField));
    Game_Signal1_1_Object_Dispatch(signal, &Game_RemotePromo_CurrentPromo(nullptr)->object, nullptr);
    receiver->shown = true;
    return true;
}

void Game_ShowPromoCommand_Execute(Game_ShowPromoCommand* receiver, const VmMethodRecord*)
{
    Game_PromoRule_TryShow(CodegenNullCheck(CodegenNullCheck(receiver)->promoRule_k__BackingField), nullptr);
}
