// Bodies of Game.SoundSwitchProbe: script messages set the sound switches of the process tests' scene, and the
// lines it prints tell a test when the mixer was moved.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <string>

using namespace corvan::vm;
using game::shell::Utf8;
using game::shell::WriteLine;

namespace
{
// Matches the exact names, case included. On false, soundSwitch keeps the value the caller gave
// it.
bool ReadSwitch(const std::string& name, Game_SoundSwitch& soundSwitch)
{
    if (name == "Master")
        soundSwitch = Game_SoundSwitch_Master;
    else if (name == "ChannelA")
        soundSwitch = Game_SoundSwitch_ChannelA;
    else if (name == "ChannelB")
        soundSwitch = Game_SoundSwitch_ChannelB;
    else
        return false;
    return true;
}

// Gives the same words that Switch accepts as input, so printed states read like the commands.
const char* OnOff(bool on) { return on ? "on" : "off"; }
} // namespace

// Hooks Applied to the settings' onApplied, so a line is printed for each transition started after
// this has run. The assignment replaces any handler already there instead of combining with it.
// Missing settings raise the null-reference error.
void Game_SoundSwitchProbe_Start(Game_SoundSwitchProbe* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SoundSwitchProbe_Start_Uses();
    Game_SoundSettings* settings = CodegenNullCheck(CodegenNullCheck(receiver)->settings);
    auto* applied = NewObject<VelmoEngine_EventCallback>(uses.EventCallback);
    VelmoEngine_EventCallback_ctor(applied, &receiver->object, reinterpret_cast<intptr_t>(uses.SoundSwitchProbe_Applied), nullptr);
    settings->onApplied = applied;
}

// "<Master|ChannelA|ChannelB> <on|off>"; anything else is a warning and changes nothing.
void Game_SoundSwitchProbe_Switch(Game_SoundSwitchProbe* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    Game_SoundSettings* settings = CodegenNullCheck(CodegenNullCheck(receiver)->settings);
    // Null is turned into empty text here because Utf8 would give the word "null", which the
    // warning would then quote as if it had been sent.
    const std::string line = text == nullptr ? std::string() : Utf8(text);
    const size_t space = line.find(' ');
    const std::string name = line.substr(0, space);
    // The line is split at its first space only: "ChannelA off" gives "ChannelA" and "off", while
    // a second space would stay in the state and make the line unreadable. Without a space the
    // state is empty and the line is refused.
    const std::string state = space == std::string::npos ? std::string() : line.substr(space + 1);
    Game_SoundSwitch soundSwitch = Game_SoundSwitch_Master;
    if (!ReadSwitch(name, soundSwitch) || (state != "on" && state != "off"))
    {
        const std::string warning = "Sound switch probe: cannot read \"" + line + "\"; expected \"<Master|ChannelA|ChannelB> <on|off>\"";
        VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(warning.c_str())->object, nullptr);
        return;
    }
    Game_SoundSettings_SetSwitch(settings, soundSwitch, state == "on", nullptr);
    // Prints the stored fields at once, before the mixer moves: "Master off" sent to fresh
    // settings prints master off, A on, B on. The transition follows when the apply routine
    // resumes, and Applied reports it.
    WriteLine("sound switch " + line + ": master " + OnOff(Game_SoundSettings_get_master(settings, nullptr)) + ", A " +
              OnOff(Game_SoundSettings_get_channelA(settings, nullptr)) + ", B " + OnOff(Game_SoundSettings_get_channelB(settings, nullptr)));
}

// "Play <samples>": the probe source plays after that many samples at 44.1 kHz; "ListenerPause <on|off>": the
// listener's pause. Each prints its frame; anything else is a warning and changes nothing.
void Game_SoundSwitchProbe_Probe(Game_SoundSwitchProbe* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    // Play and ListenerPause are handled here; other commands are offered to Graph and then to
    // PcmClip, each of which returns false for a line it does not take. Only when both refuse is
    // the warning logged.
    CodegenNullCheck(receiver);
    const std::string line = text == nullptr ? std::string() : Utf8(text);
    const size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    // Only the first space splits, so "PcmClip stream 1000" passes "stream 1000" on whole for
    // PcmClip to split again.
    const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
    const std::string frame = std::to_string(VelmoEngine_Time_get_frameCount(nullptr));
    // At most 18 digits keeps the number below 10^18, which fits in 64 bits, so stoull cannot
    // throw for being out of range. Signs, spaces and fractions are refused; "Play 44100" asks for
    // a delay of one second.
    const bool digits = !argument.empty() && argument.size() <= 18 && argument.find_first_not_of("0123456789") == std::string::npos;
    if (command == "Play" && digits)
    {
        VelmoEngine_AudioSource_Play_Samples(CodegenNullCheck(receiver->probeSource), std::stoull(argument), nullptr);
        WriteLine("sound probe play " + argument + " at frame " + frame);
        return;
    }
    if (command == "ListenerPause" && (argument == "on" || argument == "off"))
    {
        VelmoEngine_AudioListener_set_pause(argument == "on", nullptr);
        WriteLine("sound probe listener pause " + argument + " at frame " + frame);
        return;
    }
    // A "Play" with a bad number also gets this far, is refused by both calls and ends in the
    // warning.
    if (Game_SoundSwitchProbe_Graph(receiver, NewStringFromUtf8(command.c_str()), NewStringFromUtf8(argument.c_str()), nullptr))
        return;
    if (Game_SoundSwitchProbe_PcmClip(receiver, NewStringFromUtf8(command.c_str()), NewStringFromUtf8(argument.c_str()), nullptr))
        return;
    const std::string warning = "Sound probe: cannot read \"" + line +
                                "\"; expected \"Play <samples>\", \"ListenerPause <on|off>\", \"Graph <seconds>\", \"GraphStop\", \"GraphPlay\", \"GraphDestroy\" "
                                "or \"PcmClip <stream|whole|raising> <hz>\"";
    VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(warning.c_str())->object, nullptr);
}

// "sound snapshot <name> applied at frame <n>": the snapshot the switches chose, whose transition starts this frame.
void Game_SoundSwitchProbe_Applied(Game_SoundSwitchProbe* receiver, const VmMethodRecord*)
{
    // Asks the settings again instead of being handed the snapshot. The answer matches the
    // transition because onApplied is invoked right after it starts, with the switches unchanged
    // in between. A handler that changed switches before this line would break that.
    VelmoEngine_Audio_AudioMixerSnapshot* snapshot = Game_SoundSettings_ChooseSnapshot(CodegenNullCheck(CodegenNullCheck(receiver)->settings), nullptr);
    WriteLine("sound snapshot " + Utf8(VelmoEngine_Object_get_name(AsBase<VelmoEngine_Object>(CodegenNullCheck(snapshot)), nullptr)) + " applied at frame " +
              std::to_string(VelmoEngine_Time_get_frameCount(nullptr)));
}
