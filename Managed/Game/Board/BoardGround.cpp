// Bodies of Game.BoardGround: the board camera's clear colour follows the level, the palette's second colour while a
// level is played and its fourth once it is solved.
#include "Managed/Game/Board/BoardSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using corvan::vm::CodegenNullCheck;

namespace
{
using Ground = Game_BoardGround;

// Both handlers on (add) or off the game's signals; a signal the ground was not given is skipped.
template <typename Uses>
void Listen(Ground* ground, const Uses& uses, bool add)
{
    CorvanObject* self = &ground->object;
    const struct
    {
        void* signal;
        const VmMethodRecord* handler;
    } pairs[] = {{ground->boardReadySignal_k__BackingField, uses.BoardGround_ShowPlaying},
                 {ground->solvedSignal_k__BackingField, uses.BoardGround_ShowSolved}};
    for (const auto& pair : pairs)
    {
        if (pair.signal == nullptr)
            continue;
        System_Action* callback = game::board::Handler<System_Action>(uses.Action, self, pair.handler);
        if (add)
            Game_Signal_AddListener(reinterpret_cast<Game_Signal*>(pair.signal), callback, nullptr);
        else
            Game_Signal_RemoveListener(reinterpret_cast<Game_Signal*>(pair.signal), callback, nullptr);
    }
}

// A ground whose camera or palette is gone (its scene being unloaded) paints nothing.
void Paint(Ground* ground, VelmoEngine_Color (*colourOf)(Game_PaletteProvider*, const VmMethodRecord*))
{
    Game_PaletteProvider* palette = CodegenNullCheck(ground)->paletteProvider_k__BackingField;
    if (!game::board::Alive(ground->targetCamera) || !game::board::Alive(palette))
        return;
    VelmoEngine_Camera_set_backgroundColor(ground->targetCamera, colourOf(palette, nullptr), nullptr);
}
} // namespace

void Game_BoardGround_Subscribe(Ground* receiver, const VmMethodRecord*)
{
    if (!CodegenNullCheck(receiver)->m_subscribed)
    {
        Listen(receiver, Game_BoardGround_Subscribe_Uses(), true);
        receiver->m_subscribed = true;
    }
    Game_BoardGround_ShowPlaying(receiver, nullptr);
}

void Game_BoardGround_OnDestroy(Ground* receiver, const VmMethodRecord*)
{
    if (!CodegenNullCheck(receiver)->m_subscribed)
        return;
    Listen(receiver, Game_BoardGround_OnDestroy_Uses(), false);
    receiver->m_subscribed = false;
}

void Game_BoardGround_ShowPlaying(Ground* receiver, const VmMethodRecord*) { Paint(receiver, Game_PaletteProvider_GetSecondColor); }

void Game_BoardGround_ShowSolved(Ground* receiver, const VmMethodRecord*) { Paint(receiver, Game_PaletteProvider_GetFourthColor); }
