// Body of Game.SoundSwitchProbe.Graph: the sound probe's playable graph lines, so a process test hears a graph that
// managed code built (PlayableGraph.Create, an audio output on the probe source, a clip playable with a start delay).
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <cstdlib>
#include <string>

using namespace corvan::vm;
using game::shell::Utf8;
using game::shell::WriteLine;

namespace
{
// A start delay in seconds from 0 to 10, the whole text read.
bool ReadDelay(const std::string& text, double& seconds)
{
    if (text.empty() || text.size() > 16)
        return false;
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && seconds >= 0.0 && seconds <= 10.0;
}
} // namespace

// Graph 0.25: { if (m_Graph.IsValid()) m_Graph.Destroy(); m_Graph = PlayableGraph.Create();
//   var output = AudioPlayableOutput.Create(m_Graph, "Sound Probe", probeSource);
//   var clip = AudioClipPlayable.Create(m_Graph, probeSource.clip, false); clip.SetStartDelay(0.25);
//   output.GetHandle().SetSourcePlayable(clip.GetHandle()); m_Graph.Play(); }
// GraphStop, GraphPlay and GraphDestroy act on m_Graph as it is, so a destroyed graph raises. False for other lines.
bool Game_SoundSwitchProbe_Graph(Game_SoundSwitchProbe* receiver, ManagedStringHeader* commandText, ManagedStringHeader* argumentText,
                                 const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    const std::string command = Utf8(commandText);
    const std::string argument = Utf8(argumentText);
    const std::string frame = std::to_string(VelmoEngine_Time_get_frameCount(nullptr));
    double delay = 0.0;
    if (command == "Graph" && ReadDelay(argument, delay))
    {
        if (VelmoEngine_Playables_PlayableGraph_IsValid(&receiver->m_Graph, nullptr))
            VelmoEngine_Playables_PlayableGraph_Destroy(&receiver->m_Graph, nullptr);
        receiver->m_Graph = VelmoEngine_Playables_PlayableGraph_Create(nullptr);
        VelmoEngine_AudioSource* source = receiver->probeSource;
        VelmoEngine_Audio_AudioPlayableOutput output =
            VelmoEngine_Audio_AudioPlayableOutput_Create(receiver->m_Graph, NewStringFromUtf8("Sound Probe"), source, nullptr);
        VelmoEngine_AudioClip* clip = VelmoEngine_AudioSource_get_clip(CodegenNullCheck(source), nullptr);
        VelmoEngine_Audio_AudioClipPlayable playable = VelmoEngine_Audio_AudioClipPlayable_Create(receiver->m_Graph, clip, false, nullptr);
        VelmoEngine_Audio_AudioClipPlayable_SetStartDelay(&playable, delay, nullptr);
        VelmoEngine_Playables_PlayableOutputHandle outputHandle = VelmoEngine_Audio_AudioPlayableOutput_GetHandle(&output, nullptr);
        VelmoEngine_Playables_PlayableOutputHandle_SetSourcePlayable(&outputHandle, VelmoEngine_Audio_AudioClipPlayable_GetHandle(&playable, nullptr),
                                                                     nullptr);
        VelmoEngine_Playables_PlayableGraph_Play(&receiver->m_Graph, nullptr);
        WriteLine("sound probe graph " + argument + " at frame " + frame);
        return true;
    }
    if (!argument.empty())
        return false;
    if (command == "GraphStop")
        VelmoEngine_Playables_PlayableGraph_Stop(&receiver->m_Graph, nullptr);
    else if (command == "GraphPlay")
        VelmoEngine_Playables_PlayableGraph_Play(&receiver->m_Graph, nullptr);
    else if (command == "GraphDestroy")
        VelmoEngine_Playables_PlayableGraph_Destroy(&receiver->m_Graph, nullptr);
    else
        return false;
    WriteLine("sound probe " + command + " at frame " + frame);
    return true;
}
