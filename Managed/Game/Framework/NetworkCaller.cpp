// Bodies of the network scene's caller.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <cstdio>

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

// if (!networkView.isMine) return; networkView.RPC("Hello", RPCMode.AllBuffered, new object[] { 7 });
void Game_NetworkCaller_Start(Game_NetworkCaller* receiver, const VmMethodRecord*)
{
    // A null receiver raises here, before the view is asked for.
    Game_NetworkCaller* self = corvan::vm::CodegenNullCheck(receiver);
    const auto uses = Game_NetworkCaller_Start_Uses();
    VelmoEngine_NetworkView* view = VelmoEngine_Component_get_networkView(corvan::vm::AsBase<VelmoEngine_Component>(self), nullptr);
    // Copies of the object whose view is not owned locally stop here, so one owner sends the call
    // instead of each peer repeating it.
    if (!VelmoEngine_NetworkView_get_isMine(corvan::vm::CodegenNullCheck(view), nullptr))
        return;
    ManagedArrayHeader* args = corvan::vm::CodegenNewVector(uses.System_Object_Array, 1);
    int32_t value = 7;
    // The array holds object references, so the integer is boxed from its address first; it
    // arrives as Hello's value parameter.
    corvan::vm::StoreArrayReference(args, 0, corvan::vm::BoxValue(uses.System_Int32, &value));
    // AllBuffered also runs the call on the sender and replays it to players who join later.
    VelmoEngine_NetworkView_RPC(view, uses.Str_Hello, VelmoEngine_RPCMode_AllBuffered, args, nullptr);
}

// Console.WriteLine("Network caller: Hello " + value + " from player " + info.sender);
void Game_NetworkCaller_Hello(Game_NetworkCaller* receiver, int32_t value, VelmoEngine_NetworkMessageInfo info, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    char line[80];
    // Two 11-character integers make at most 57 characters, which fits the 80-byte buffer.
    snprintf(line, sizeof(line), "Network caller: Hello %d from player %d", value, static_cast<int>(info.m_Sender));
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}
