// Body of Game.GameBaseContext.
#include "Managed/Game/Framework/ContextSupport.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace game::framework;

// GameBaseContext(ContextRoot root) : base(root, true) {}
void Game_GameBaseContext_ctor(Game_GameBaseContext* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    Game_AppContext_ctor_Launch(corvan::vm::AsBase<Game_AppContext>(receiver), root != nullptr ? &root->object : nullptr, true, nullptr);
}

// override void AddCoreComponents()
// {
//     base.AddCoreComponents();
//     injectionMap.Unbind<ICommandMap>(); injectionMap.Bind<ICommandMap>().To<SignalCommandMap>().ToSingleton();
// }
void Game_GameBaseContext_AddCoreComponents(Game_GameBaseContext* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameBaseContext_AddCoreComponents_Uses();
    auto* context = corvan::vm::AsBase<Game_AppContext>(receiver);
    Game_AppContext_AddCoreComponents(context, nullptr);
    Game_InjectionMap* map = corvan::vm::AsBase<Game_InjectionMap>(Game_SharedContext_get_injectionMap_Virtual(corvan::vm::AsBase<Game_SharedContext>(context)));
    Game_BindingRegistry_Unbind_System_Object_Virtual(RegistryOf(map), KeyOf(uses.ICommandMapType));
    BindSingleton(map, KeyOf(uses.ICommandMapType), KeyOf(uses.SignalCommandMapType));
}
