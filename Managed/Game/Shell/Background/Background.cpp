// Bodies of Game.CameraBackground and Game.BackgroundColourSwitch.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using namespace corvan::vm;
using game::shell::NewHandler;

// targetCamera.backgroundColor = new Color(r, g, b, a);
void Game_CameraBackground_SetColour(Game_CameraBackground* receiver, float r, float g, float b, float a, const VmMethodRecord*)
{
    // The engine call takes the colour by address, so it needs a local to point at.
    VelmoEngine_Color colour{r, g, b, a};
    VelmoEngine_Camera_INTERNAL_set_backgroundColor(CodegenNullCheck(CodegenNullCheck(receiver)->targetCamera), &colour, nullptr);
}

void Game_BackgroundColourSwitch_Start(Game_BackgroundColourSwitch* receiver, const VmMethodRecord*)
{
    const auto uses = Game_BackgroundColourSwitch_Start_Uses();
    // The handlers are stored in fields because unsubscribing later has to pass the same handler
    // object that was subscribed.
    receiver->m_firstHandler = NewHandler<System_Action>(uses.Action, receiver, uses.BackgroundColourSwitch_OnFirstScreen);
    receiver->m_secondHandler = NewHandler<System_Action>(uses.Action, receiver, uses.BackgroundColourSwitch_OnSecondScreen);
    Game_SignalSource_Subscribe(CodegenNullCheck(receiver->firstScreen), receiver->m_firstHandler, nullptr);
    Game_SignalSource_Subscribe(CodegenNullCheck(receiver->secondScreen), receiver->m_secondHandler, nullptr);
    // Paints the first screen's colour straight away, without waiting for a signal; the colour
    // scheme must therefore be set by the time Start runs.
    Game_BackgroundColourSwitch_OnFirstScreen(receiver, nullptr);
}

void Game_BackgroundColourSwitch_OnFirstScreen(Game_BackgroundColourSwitch* receiver, const VmMethodRecord*)
{
    // The colour is fetched on each signal, so a palette change shows the next time this screen is
    // signalled.
    Game_BackgroundColourSwitch_Paint(receiver, Game_PaletteProvider_GetMainColor(CodegenNullCheck(receiver->colourScheme), nullptr), nullptr);
}

void Game_BackgroundColourSwitch_OnSecondScreen(Game_BackgroundColourSwitch* receiver, const VmMethodRecord*)
{
    Game_BackgroundColourSwitch_Paint(receiver, Game_PaletteProvider_GetThirdColor(CodegenNullCheck(receiver->colourScheme), nullptr), nullptr);
}

void Game_BackgroundColourSwitch_StopFollowingFirstScreen(Game_BackgroundColourSwitch* receiver, const VmMethodRecord*)
{
    // A null handler means Start has not run and there is nothing to detach. Only the first screen
    // is dropped: the second screen's signal still paints the third colour, and no later signal
    // brings the main colour back.
    if (receiver->m_firstHandler != nullptr)
        Game_SignalSource_Unsubscribe(CodegenNullCheck(receiver->firstScreen), receiver->m_firstHandler, nullptr);
}

// GetComponent<CameraBackground>().SetColour(colour.r, colour.g, colour.b, colour.a)
void Game_BackgroundColourSwitch_Paint(Game_BackgroundColourSwitch* receiver, VelmoEngine_Color colour, const VmMethodRecord*)
{
    // The CameraBackground must sit on the same object as this switch. It is looked up on every
    // paint, and if it is absent SetColour raises the null-reference error.
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(Game_BackgroundColourSwitch_Paint_Uses().CameraBackgroundType));
    auto* background = reinterpret_cast<Game_CameraBackground*>(
        VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), type, nullptr));
    Game_CameraBackground_SetColour(background, colour.r, colour.g, colour.b, colour.a, nullptr);
}
