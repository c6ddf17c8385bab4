// Bodies of the menus' small commands: the fire command fires its signal.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using corvan::vm::CodegenNullCheck;

// signal.Dispatch();
void Game_FireSignalCommand_Execute(Game_FireSignalCommand* receiver, const VmMethodRecord*)
{
    Game_Signal_Dispatch(CodegenNullCheck(CodegenNullCheck(receiver)->signal_k__BackingField), nullptr);
}
