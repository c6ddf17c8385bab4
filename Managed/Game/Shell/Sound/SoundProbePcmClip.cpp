// Body of Game.SoundSwitchProbe.PcmClip and its tone's reader: a clip that managed code makes at run time
// (AudioClip.Create with a reader and a position callback, streamed or read whole), played on the probe source, so a
// process test hears samples the callbacks gave.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <cmath>
#include <string>

using namespace corvan::vm;
using game::shell::Utf8;
using game::shell::WriteLine;

namespace
{
constexpr int32_t kToneRate = 44100;

// A pitch of 50 to 5000 Hz, the whole text read as digits.
bool ReadPitch(const std::string& text, int& hz)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    hz = std::stoi(text);
    return hz >= 50 && hz <= 5000;
}
} // namespace

// PcmClip "stream 1000" (a raising clip streams with ReadToneRaising): { m_ToneHz = 1000; m_TonePosition = 0;
//   probeSource.clip = AudioClip.Create("Probe Tone", 44100, 1, 44100, true, ReadTone, MoveTone); probeSource.Play(); }
bool Game_SoundSwitchProbe_PcmClip(Game_SoundSwitchProbe* receiver, ManagedStringHeader* commandText, ManagedStringHeader* argumentText,
                                   const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    const auto uses = Game_SoundSwitchProbe_PcmClip_Uses();
    const std::string argument = Utf8(argumentText);
    const size_t space = argument.find(' ');
    const std::string kind = argument.substr(0, space);
    int hz = 0;
    if (Utf8(commandText) != "PcmClip" || (kind != "stream" && kind != "whole" && kind != "raising") || space == std::string::npos ||
        !ReadPitch(argument.substr(space + 1), hz))
        return false;
    receiver->m_ToneHz = static_cast<float>(hz);
    receiver->m_TonePosition = 0;
    auto* reader = NewObject<VelmoEngine_AudioClip_PCMReaderCallback>(uses.PCMReaderCallback);
    ConstructDelegate(&reader->object, &receiver->object,
                      reinterpret_cast<intptr_t>(kind == "raising" ? uses.SoundSwitchProbe_ReadToneRaising : uses.SoundSwitchProbe_ReadTone));
    auto* mover = NewObject<VelmoEngine_AudioClip_PCMSetPositionCallback>(uses.PCMSetPositionCallback);
    ConstructDelegate(&mover->object, &receiver->object, reinterpret_cast<intptr_t>(uses.SoundSwitchProbe_MoveTone));
    VelmoEngine_AudioClip* clip =
        VelmoEngine_AudioClip_Create(NewStringFromUtf8("Probe Tone"), kToneRate, 1, kToneRate, kind != "whole", reader, mover, nullptr);
    VelmoEngine_AudioSource* source = CodegenNullCheck(receiver->probeSource);
    VelmoEngine_AudioSource_set_clip(source, clip, nullptr);
    VelmoEngine_AudioSource_Play(source, nullptr);
    WriteLine("sound probe pcm clip " + argument + " Hz at frame " + std::to_string(VelmoEngine_Time_get_frameCount(nullptr)));
    return true;
}

// ReadTone: { for (int i = 0; i < data.Length; i++) data[i] = 0.5f * Mathf.Sin(2 * Mathf.PI * m_ToneHz * (m_TonePosition + i) / 44100);
//   m_TonePosition += data.Length; }
void Game_SoundSwitchProbe_ReadTone(Game_SoundSwitchProbe* receiver, ManagedArrayHeader* data, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    const uint32_t length = ArrayLength(data);
    for (uint32_t i = 0; i < length; ++i)
    {
        const double phase = 6.283185307179586 * receiver->m_ToneHz * static_cast<double>(static_cast<int64_t>(receiver->m_TonePosition) + i) / kToneRate;
        StoreArrayElement<float>(data, i, static_cast<float>(0.5 * std::sin(phase)));
    }
    receiver->m_TonePosition += static_cast<int32_t>(length);
}

// ReadToneRaising: { throw new NullReferenceException(); }
void Game_SoundSwitchProbe_ReadToneRaising(Game_SoundSwitchProbe*, ManagedArrayHeader*, const VmMethodRecord*)
{
    RaiseNullReferenceException();
}

// MoveTone: { m_TonePosition = position; }
void Game_SoundSwitchProbe_MoveTone(Game_SoundSwitchProbe* receiver, int32_t position, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_TonePosition = position;
}
