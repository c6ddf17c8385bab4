// Body of the stored-listener probe: it prints when the button's stored listener reaches it through SendMessage.
#include "Game.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

void Game_UiStoredListenerProbe_HandleStoredClick(Game_UiStoredListenerProbe*, const VmMethodRecord*)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8("UI stored listener clicked"), nullptr);
}
