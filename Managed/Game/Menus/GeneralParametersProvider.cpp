// Bodies of Game.GeneralParametersProvider: the asset's two numbers overridden by the remote settings (in memory
// only: they last until the process ends and are applied again at each refresh), the interval handed to the
// advertising service as seconds.
#include "Managed/Game/Menus/PromptSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;
using namespace game::menus;

void Game_GeneralParametersProvider_Initialize(Game_GeneralParametersProvider* receiver, Game_AdsService* ads, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->adsService = ads;
    Game_GeneralParametersProvider_Refresh(receiver, nullptr);
}

// parameters.promptStartLevel = RemoteConfigService.GetInt("prompt_start_level", parameters.promptStartLevel);
// parameters.interstitialInterval = RemoteConfigService.GetInt("interstitial_interval", parameters.interstitialInterval);
// if (adsService != null) adsService.minInterstitialInterval = parameters.interstitialInterval;
// A scene without the asset keeps the service's own interval (logged).
void Game_GeneralParametersProvider_Refresh(Game_GeneralParametersProvider* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GeneralParametersProvider_Refresh_Uses();
    Game_GeneralParameters* parameters = CodegenNullCheck(receiver)->parameters;
    if (parameters == nullptr)
    {
        Log(Level::Warning, "GeneralParametersProvider: no general parameters asset is set; the remote settings are not applied");
        return;
    }
    parameters->promptStartLevel = Game_RemoteConfigService_GetInt(uses.Str_prompt_start_level, parameters->promptStartLevel, nullptr);
    parameters->interstitialInterval = Game_RemoteConfigService_GetInt(uses.Str_interstitial_interval, parameters->interstitialInterval, nullptr);
    if (receiver->adsService != nullptr)
        receiver->adsService->minInterstitialInterval = float(parameters->interstitialInterval);
}

// RemoteConfigService.activated += Refresh;
void Game_GeneralParametersProvider_OnEnable(Game_GeneralParametersProvider* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GeneralParametersProvider_OnEnable_Uses();
    if (CodegenNullCheck(receiver)->m_refreshHandler == nullptr)
        receiver->m_refreshHandler = game::shell::NewHandler<System_Action>(uses.Action, receiver, uses.GeneralParametersProvider_Refresh);
    FollowRemoteSettings(true, StaticFieldsOf<Game_RemoteConfigService_StaticFields>(uses.RemoteConfigService), receiver->m_refreshHandler);
}

void Game_GeneralParametersProvider_OnDisable(Game_GeneralParametersProvider* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_refreshHandler == nullptr)
        return;
    FollowRemoteSettings(false, StaticFieldsOf<Game_RemoteConfigService_StaticFields>(Game_GeneralParametersProvider_OnDisable_Uses().RemoteConfigService), receiver->m_refreshHandler);
}
