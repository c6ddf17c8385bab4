// Body of the playable probe: each callback printed as it arrives, the frame callbacks once per playable.
#include "Game.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstdio>

namespace
{
using Probe = Game_PlayableProbe;
using Playable = VelmoEngine_Playables_Playable;
using Frame = VelmoEngine_Playables_FrameData;

// Takes UTF-8 text and makes a new managed string for each line.
void Print(const char* line)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}

// "Playable probe NAME weight W effective E"
void PrintFrame(const char* name, const Frame& info)
{
    char line[128];
    // The %g format drops trailing zeros, so weights 1 and 0.5 print as "1" and "0.5".
    std::snprintf(line, sizeof(line), "Playable probe %s weight %g effective %g", name, static_cast<double>(info.m_Weight),
                  static_cast<double>(info.m_EffectiveWeight));
    Print(line);
}
} // namespace

// The graph and behaviour callbacks ignore the receiver and keep no flag, so each arrival prints a
// line.
void Game_PlayableProbe_OnGraphStart(Probe*, Playable, const VmMethodRecord*)
{
    Print("Playable probe OnGraphStart");
}

void Game_PlayableProbe_OnGraphStop(Probe*, Playable, const VmMethodRecord*)
{
    Print("Playable probe OnGraphStop");
}

// The frame data is ignored here; weights are reported by the two frame callbacks.
void Game_PlayableProbe_OnBehaviourPlay(Probe*, Playable, Frame, const VmMethodRecord*)
{
    Print("Playable probe OnBehaviourPlay");
}

void Game_PlayableProbe_OnBehaviourPause(Probe*, Playable, Frame, const VmMethodRecord*)
{
    Print("Playable probe OnBehaviourPause");
}

void Game_PlayableProbe_PrepareFrame(Probe* receiver, Playable, Frame info, const VmMethodRecord*)
{
    // The flag lives in the receiver, so each probe instance reports its own first frame. Play and
    // pause do not clear it, so resuming prints nothing more here.
    if (receiver->prepared)
        return;
    receiver->prepared = true;
    PrintFrame("PrepareFrame", info);
}

void Game_PlayableProbe_ProcessFrame(Probe* receiver, Playable, Frame info, CorvanObject*, const VmMethodRecord*)
{
    // Kept apart from the prepared flag, so PrepareFrame having printed does not suppress this
    // line.
    if (receiver->processed)
        return;
    receiver->processed = true;
    PrintFrame("ProcessFrame", info);
}
