// Bodies of Game.SceneContextB and its root: the UI scene's own signals and the mediators of its views
// (docs/game-wiring.md tables them); the level keys come shared from the game context.
#include "Managed/Game/Flow/ContextRows.h"
#include "Managed/Game/Flow/FlowSupport.h"

using namespace corvan::vm;
using game::flow::Kind;

void Game_SceneContextB_ctor(Game_SceneContextB* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    Game_GameBaseContext_ctor(AsBase<Game_GameBaseContext>(receiver), root, nullptr);
}

namespace
{
// The right-to-left language of the game's texts.
constexpr char kSwappedLanguage[] = "ar";
} // namespace

// override void MapBindings()
// {
//     injectionMap.Bind<Signal1<bool>>().ToSingleton(); injectionMap.Bind<FlashSignal>().ToSingleton();
//     injectionMap.Bind<StepperStreak>().ToSingleton();
//     mediationMap.Bind<LevelTitleView>().To<LevelTitleMediator>(); ... LevelLabelView, ThemedButtonView,
//     ContinueOverlay, SlidingPanel, TintedGraphicView
//     if (SwapsStepperButtons(LanguageCode())) { up view -> down mediator; down view -> up mediator } else the other way;
//     mediationMap.Bind<TransitionButtonView>().To<TransitionButtonMediator>();
// }
// The stepper mediators look their button up as a hold button, so either takes either view.
void Game_SceneContextB_MapBindings(Game_SceneContextB* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneContextB_MapBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    game::flow::BindRows(context, {{uses.Game_Signal1_1_BooleanType, Kind::Singleton, false},
                                   {uses.FlashSignalType, Kind::Singleton, false},
                                   {uses.StepperStreakType, Kind::Singleton, false}});
    game::flow::BindMediator(context, uses.LevelTitleViewType, uses.LevelTitleMediatorType);
    game::flow::BindMediator(context, uses.LevelLabelViewType, uses.LevelLabelMediatorType);
    game::flow::BindMediator(context, uses.LeaderboardButtonViewType, uses.LeaderboardButtonMediatorType);
    game::flow::BindMediator(context, uses.SignInToggleViewType, uses.SignInToggleMediatorType);
    game::flow::BindMediator(context, uses.ShareButtonViewType, uses.ShareButtonMediatorType);
    game::flow::BindMediator(context, uses.ThemedButtonViewType, uses.ThemedButtonMediatorType);
    game::flow::BindMediator(context, uses.ContinueOverlayType, uses.ContinueOverlayMediatorType);
    game::flow::BindMediator(context, uses.ToggleButtonViewType, uses.ToggleButtonMediatorType);
    game::flow::BindMediator(context, uses.SlidingPanelType, uses.SlidingPanelMediatorType);
    game::flow::BindMediator(context, uses.AudioSettingsViewType, uses.AudioSettingsMediatorType);
    // The level tint, after the panel.
    game::flow::BindMediator(context, uses.LevelTintViewType, uses.LevelTintMediatorType);
    game::flow::BindMediator(context, uses.TintedGraphicViewType, uses.TintedGraphicMediatorType);
    const bool swapped = Game_SceneContextB_SwapsStepperButtons(Game_SceneContextB_LanguageCode(nullptr), nullptr);
    game::flow::BindMediator(context, uses.LevelUpButtonViewType, swapped ? uses.LevelDownButtonMediatorType : uses.LevelUpButtonMediatorType);
    game::flow::BindMediator(context, uses.LevelDownButtonViewType, swapped ? uses.LevelUpButtonMediatorType : uses.LevelDownButtonMediatorType);
    game::flow::BindMediator(context, uses.TransitionButtonViewType, uses.TransitionButtonMediatorType);
}

bool Game_SceneContextB_SwapsStepperButtons(ManagedStringHeader* languageCode, const VmMethodRecord*)
{
    return languageCode != nullptr && StringToUtf8(languageCode) == kSwappedLanguage;
}

// LocalizationManager.SplitLocaleCode(DevicePreferredLanguage.Get()).first
ManagedStringHeader* Game_SceneContextB_LanguageCode(const VmMethodRecord*)
{
    auto* parts = reinterpret_cast<Game_Pair_2_Object_Object*>(Game_LocalizationManager_SplitLocaleCode(Game_DevicePreferredLanguage_Get(nullptr), nullptr));
    return reinterpret_cast<ManagedStringHeader*>(CodegenNullCheck(parts)->m_First);
}

// override void PostBindings() { base.PostBindings(); injectionMap.injector.Inject(FindFirstOfType<PaletteProvider>()); }
// A scene without the provider has nothing to inject.
void Game_SceneContextB_PostBindings(Game_SceneContextB* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneContextB_PostBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    Game_AppContext_PostBindings(context, nullptr);
    VelmoEngine_Object* provider = VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(uses.PaletteProviderType), nullptr);
    if (provider != nullptr)
        Game_Injector_Inject(CodegenNullCheck(Game_InjectionMap_get_injector(game::flow::InjectionMapOf(context), nullptr)), &provider->object, nullptr);
}

void Game_SceneContextRootB_ctor(Game_SceneContextRootB* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(reinterpret_cast<Game_TypedContextRoot_1_Object*>(receiver), nullptr);
}
