// Body of Game.GameBaseContext.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

// GameBaseContext(ContextRoot root) : base(root, true) {}
void Game_GameBaseContext_ctor(Game_GameBaseContext* receiver, Game_ContextRoot* root, const VmMethodRecord*)
{
    // A null root goes on as null; taking the address of its object member through a null pointer
    // would be undefined behaviour.
    Game_AppContext_ctor_Launch(corvan::vm::AsBase<Game_AppContext>(receiver), root != nullptr ? &root->object : nullptr, true, nullptr);
}
