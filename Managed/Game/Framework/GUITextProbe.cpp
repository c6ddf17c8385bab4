// Body of the GUI-text probe: "GUIText probe 'NAME' frame N: MESSAGE" for each pointer message its object hears.
#include "Game.gen.h"
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include <string>

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// Turns each pointer message into one console line. The five handlers differ only in the text they
// pass, and the name and frame number are read anew at each call, so a renamed object shows its
// new name at once.
void Print(Game_GUITextProbe* self, const char* message)
{
    // The handlers pass their receiver on unchecked, so a null one is caught here, before its name
    // is asked for.
    corvan::vm::CodegenNullCheck(self);
    const std::string name = corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(reinterpret_cast<VelmoEngine_Object*>(self), nullptr));
    // An object named Title hearing OnMouseDown in frame 12 gives: GUIText probe 'Title' frame 12:
    // OnMouseDown.
    const std::string line = "GUIText probe '" + name + "' frame " + std::to_string(VelmoEngine_Time_get_frameCount(nullptr)) + ": " + message;
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
}
} // namespace

void Game_GUITextProbe_OnMouseDown(Game_GUITextProbe* receiver, const VmMethodRecord*) { Print(receiver, "OnMouseDown"); }
void Game_GUITextProbe_OnMouseUp(Game_GUITextProbe* receiver, const VmMethodRecord*) { Print(receiver, "OnMouseUp"); }
void Game_GUITextProbe_OnMouseUpAsButton(Game_GUITextProbe* receiver, const VmMethodRecord*) { Print(receiver, "OnMouseUpAsButton"); }
void Game_GUITextProbe_OnMouseEnter(Game_GUITextProbe* receiver, const VmMethodRecord*) { Print(receiver, "OnMouseEnter"); }
void Game_GUITextProbe_OnMouseExit(Game_GUITextProbe* receiver, const VmMethodRecord*) { Print(receiver, "OnMouseExit"); }
