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

// override void MapBindings()
// {
//     injectionMap.Bind<Signal1<bool>>().ToSingleton(); injectionMap.Bind<FlashSignal>().ToSingleton();
//     mediationMap.Bind<LevelTitleView>().To<LevelTitleMediator>(); ... LevelLabelView, ThemedButtonView,
//     ContinueOverlay, SlidingPanel, TintedGraphicView
// }
void Game_SceneContextB_MapBindings(Game_SceneContextB* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneContextB_MapBindings_Uses();
    Game_AppContext* context = AsBase<Game_AppContext>(receiver);
    game::flow::BindRows(context, {{uses.Game_Signal1_1_BooleanType, Kind::Singleton, false}, {uses.FlashSignalType, Kind::Singleton, false}});
    game::flow::BindMediator(context, uses.LevelTitleViewType, uses.LevelTitleMediatorType);
    game::flow::BindMediator(context, uses.LevelLabelViewType, uses.LevelLabelMediatorType);
    game::flow::BindMediator(context, uses.ThemedButtonViewType, uses.ThemedButtonMediatorType);
    game::flow::BindMediator(context, uses.ContinueOverlayType, uses.ContinueOverlayMediatorType);
    game::flow::BindMediator(context, uses.SlidingPanelType, uses.SlidingPanelMediatorType);
    game::flow::BindMediator(context, uses.TintedGraphicViewType, uses.TintedGraphicMediatorType);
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
