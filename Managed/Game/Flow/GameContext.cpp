// Bodies of Game.GameContext and its root: the start-up scene's rows, in the order docs/game-wiring.md tables them
// (K1 ... K35, then the pairs C1 ... C10), and the start-up signal after the base post-binding.
#include "Managed/Game/Flow/ContextRows.h"
#include "Managed/Game/Flow/FlowSupport.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;
using game::flow::Kind;

// Sets up the start-up scene's context in two stages. Mapping fills the injection map, makes the
// advertising and analytics services by hand, and ties signals to commands and views to mediators;
// post-binding then dispatches the start-up signal, whose command was tied during mapping. The
// analytics object links the parts: it is bound under its interface, given to the popup factory
// and read back from the map when the remote property is applied. That happens once during mapping
// and again when the remote settings' static event calls the handler added there.
void Game_GameContext_ctor(Game_GameContext* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    Game_GameBaseContext_ctor(AsBase<Game_GameBaseContext>(receiver), root, nullptr);
}

// override void MapBindings()
// {
//     injectionMap.Bind<PuzzleModel>().ToSingleton().Shared(); ... (K1 ... K33 as tabled)
//     var ads = AdsService.MakeGameAds(); ads.Initialize(SelfDestroyer.SplitByMarker(RemoteConfigService.GetString(...)));
//     injectionMap.Bind<AdsService>().ToValue(ads).Shared();
//     var analytics = AnalyticsHub.MakeGameAnalytics(); injectionMap.Bind<IAnalytics>().ToValue(analytics).Shared();
//     RemoteConfigService.activated += OnRemoteSettingsUpdated; ApplyRemoteProperty(); analytics.LogEvent("app_start");
//     injectionMap.Bind<NormalStartSignal>().ToSingleton().Shared();
//     commandMap.Bind<MapReadySignal>().To<SetupLevelCommand>(); ... (C1 ... C10)
//     commandMap.Bind<NormalStartSignal>().To<StartLevelCommand>();
// }
void Game_GameContext_MapBindings(Game_GameContext* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameContext_MapBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(CodegenNullCheck(receiver));
    // A value row searches the loaded scenes while it is being bound, so the level generator has
    // to be in a loaded scene by now. Shared rows are the ones the other scenes' contexts can draw
    // on: the puzzle model, for example, is what the board context's rotate command turns.
    game::flow::BindRows(context, {{uses.PuzzleModelType, Kind::Singleton, true},
                                   {uses.MapReadySignalType, Kind::Singleton, true},
                                   {uses.LevelGeneratorType, Kind::Value, true}});
    // Bound by hand because a row uses one key both to search and to bind. Here the search is for
    // the concrete store, while the key is the progress interface that the commands hold.
    VelmoEngine_Object* store = VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(uses.SaveStoreType), nullptr);
    game::flow::BindValue(context, uses.IPlayerProgressType, store != nullptr ? &store->object : nullptr, false, true);
    // The third field is the shared flag; the optional fourth asks for the found component's own
    // members to be injected, as for the sign-in, the palette provider and the reminder scheduler.
    // The level counter and the palette provider must stay shared: the board context binds
    // neither, yet asks its own map for both.
    game::flow::BindRows(context, {{uses.StartLevelSignalType, Kind::Singleton, true},
                                   {uses.Game_Signal1_1_Game_TileType, Kind::Singleton, true},
                                   {uses.LevelCatalogueType, Kind::Value, true},
                                   {uses.LevelSolvedSignalType, Kind::Singleton, true},
                                   {uses.RestoreLevelSignalType, Kind::Singleton, true},
                                   {uses.StartupSignalType, Kind::Singleton, false},
                                   {uses.LevelCounterType, Kind::Singleton, true},
                                   {uses.InitProgressStoreSignalType, Kind::Singleton, false},
                                   {uses.LevelWonSignalType, Kind::Singleton, true},
                                   {uses.SignalEType, Kind::Singleton, true},
                                   {uses.GeneralParametersProviderType, Kind::Value, true},
                                   {uses.GameServicesType, Kind::Singleton, true},
                                   {uses.GameServicesSignInType, Kind::Value, false, true},
                                   {uses.SceneLoaderType, Kind::Value, true},
                                   {uses.LevelEndPromptSignalType, Kind::Singleton, false},
                                   {uses.ShowInfoPopupSignalType, Kind::Singleton, true},
                                   {uses.PromoRuleType, Kind::Singleton, true},
                                   {uses.FireRequestSignalType, Kind::Singleton, true},
                                   {uses.PaletteProviderType, Kind::Value, true, true},
                                   {uses.LevelSteppedSignalType, Kind::Singleton, true},
                                   {uses.EffectOriginType, Kind::Singleton, true},
                                   {uses.NextLevelSignalType, Kind::Singleton, true},
                                   {uses.BurstEndedSignalType, Kind::Singleton, true},
                                   {uses.TransitionEndedSignalType, Kind::Singleton, true},
                                   {uses.LevelFollowsSignalType, Kind::Singleton, true},
                                   {uses.ComponentCacheType, Kind::Value, true},
                                   {uses.ScreenFaderType, Kind::Value, true},
                                   {uses.ReminderSchedulerType, Kind::Value, true, true},
                                   {uses.ShowPromoSignalType, Kind::Singleton, true}});
    // K34: the advertising service, given the placements of the remote setting split at the marker.
    Game_AdsService* ads = Game_AdsService_MakeGameAds(nullptr);
    ManagedStringHeader* placements = Game_RemoteConfigService_GetString(uses.Str_ad_placements, uses.Str_banner_interstitial, nullptr);
    // Initialised before it is bound, so nothing can get the service from the map ahead of its
    // placements.
    Game_AdsService_Initialize(ads, Game_SelfDestroyer_SplitByMarker(placements, nullptr), nullptr);
    game::flow::BindValue(context, uses.AdsServiceType, &ads->object, false, true);
    // K35: the analytics (the console's lines and the hub over the engine's and the SDK's services); fresh remote
    // values set the remote property again.
    CorvanObject* analytics = Game_AnalyticsHub_MakeGameAnalytics(nullptr);
    // Has to come before ApplyRemoteProperty runs below, because that method asks the map for this
    // key and takes no analytics argument.
    game::flow::BindValue(context, uses.IAnalyticsType, analytics, false, true);
    auto* statics = StaticFieldsOf<Game_RemoteConfigService_StaticFields>(uses.RemoteConfigService);
    auto* handler = reinterpret_cast<System_Action*>(AllocateManagedObject(uses.Action));
    ConstructDelegate(&handler->object, &receiver->object, reinterpret_cast<intptr_t>(uses.GameContext_OnRemoteSettingsUpdated));
    // Combine changes neither operand and returns the joined delegate, so the result must be
    // written back. Handlers added earlier run first; if there are none, the result is this
    // handler alone.
    statics->activated = reinterpret_cast<System_Action*>(
        System_Delegate_Combine(reinterpret_cast<System_Delegate*>(statics->activated), reinterpret_cast<System_Delegate*>(handler), nullptr));
    // Applies the value already at hand without waiting for an activation, and ahead of app_start,
    // so that the user property is set before that event is logged.
    Game_GameContext_ApplyRemoteProperty(receiver, nullptr);
    Game_IAnalytics_LogEvent_Interface(analytics, uses.Str_app_start);
    // The popup factory of the loaded scenes, for the prompts' commands (its analytics are the context's).
    VelmoEngine_Object* popups = VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(uses.PopupFactoryType), nullptr);
    // The factory is bound below without injection, so its analytics are set here directly. With
    // no factory in the scenes this is skipped and the key gets an empty value binding.
    if (popups != nullptr)
        Game_PopupFactory_set_eventService(reinterpret_cast<Game_PopupFactory*>(popups), analytics, nullptr);
    game::flow::BindValue(context, uses.PopupFactoryType, popups != nullptr ? &popups->object : nullptr, false, true);
    // The reminders' report that no reminder opened the game; it starts the restored level.
    game::flow::BindRows(context, {{uses.NormalStartSignalType, Kind::Singleton, true}});

    // SetupLevelCommand also clears the won flag before it loads the board scene. If the flag
    // stayed set, LevelWonCommand would return at once for the new level and its win would go
    // unrecorded.
    game::flow::BindCommands(context, uses.MapReadySignalType, {uses.SetupLevelCommandType});
    game::flow::BindCommands(context, uses.StartLevelSignalType, {uses.StartLevelCommandType});
    // This command copies the store's highest level into the level counter, so the signal must be
    // dispatched after InitProgressStoreCommand has run Init on the store. The order of the two
    // bindings does not matter.
    game::flow::BindCommands(context, uses.RestoreLevelSignalType, {uses.RestoreLevelCommandType});
    game::flow::BindCommands(context, uses.StartupSignalType, {uses.StartupCommandType});
    game::flow::BindCommands(context, uses.InitProgressStoreSignalType, {uses.InitProgressStoreCommandType});
    // The won level is recorded, then the continue is offered, then the end-of-level prompts are asked for.
    game::flow::BindCommands(context, uses.LevelWonSignalType,
                             {uses.LevelWonCommandType, uses.ContinueIfWonCommandType, uses.OfferLevelEndPromptsCommandType}, true);
    game::flow::BindCommands(context, uses.LevelEndPromptSignalType, {uses.LevelEndPromptCommandType});
    game::flow::BindCommands(context, uses.ShowInfoPopupSignalType, {uses.ShowInfoPopupCommandType});
    game::flow::BindCommands(context, uses.FireRequestSignalType, {uses.FireSignalCommandType});
    game::flow::BindCommands(context, uses.ShowPromoSignalType, {uses.ShowPromoCommandType});
    // The first level starts once the start kind is known: on the normal start, or on a reminder's opening (C2).
    game::flow::BindCommands(context, uses.NormalStartSignalType, {uses.StartLevelCommandType});
    // The start-up scene's buttons (M1 ... M5).
    game::flow::BindMediator(context, uses.ReportingButtonViewType, uses.ReportingButtonMediatorType);
    game::flow::BindMediator(context, uses.RateButtonViewType, uses.RateButtonMediatorType);
    game::flow::BindMediator(context, uses.RateOptOutViewType, uses.RateOptOutMediatorType);
    game::flow::BindMediator(context, uses.PromoButtonViewType, uses.PromoButtonMediatorType);
    game::flow::BindMediator(context, uses.QuitButtonViewType, uses.QuitButtonMediatorType);
}

// override void PostBindings() { base.PostBindings(); injectionMap.GetInstance<StartupSignal>().Dispatch(); }
void Game_GameContext_PostBindings(Game_GameContext* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameContext_PostBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(CodegenNullCheck(receiver));
    // The base step finishes before the dispatch, so the start-up command never runs in the middle
    // of the base class's post-binding.
    Game_AppContext_PostBindings(context, nullptr);
    game::flow::Dispatch(game::flow::InstanceOf(context, uses.StartupSignalType));
}

// Has no parameters, to fit the plain Action it is wrapped in, and reads the setting afresh on
// each call, so repeated activations are fine.
void Game_GameContext_OnRemoteSettingsUpdated(Game_GameContext* receiver, const VmMethodRecord*)
{
    Game_GameContext_ApplyRemoteProperty(receiver, nullptr);
}

// var value = RemoteConfigService.GetString("player_group", ""); if (!string.IsNullOrEmpty(value)) analytics.SetUserProperty(key, value);
void Game_GameContext_ApplyRemoteProperty(Game_GameContext* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameContext_ApplyRemoteProperty_Uses();
    ManagedStringHeader* value = Game_RemoteConfigService_GetString(uses.Str_player_group, NewStringFromUtf8(""), nullptr);
    // A missing or empty setting leaves the user property as it is and does not clear it: once "b"
    // has been set, a later activation that yields an empty value returns here and "b" stays.
    if (value == nullptr || StringToUtf8(value).empty())
        return;
    CorvanObject* analytics = game::flow::InstanceOf(AsBase<Game_AppContext>(CodegenNullCheck(receiver)), uses.IAnalyticsType);
    Game_IAnalytics_SetUserProperty_Interface(analytics, uses.Str_player_group, value);
}

// Adds no state of its own. The generic base constructor, in its form over Object, runs on the
// same memory, so the root's layout has to begin with the base's.
void Game_GameContextRoot_ctor(Game_GameContextRoot* receiver, const VmMethodRecord*)
{
    Game_TypedContextRoot_1_Object_ctor(reinterpret_cast<Game_TypedContextRoot_1_Object*>(receiver), nullptr);
}
