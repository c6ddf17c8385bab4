// The player's audio run: which output the kit starts on when the audio manager loads, the frames mixed per frame
// on the player's fixed clock (48000 / F, the remainder carried so no frame is lost or repeated), the optional WAV
// capture of everything mixed (--audio-out) and the peak level that proves a run mixed sound.
#pragma once
#include <cstdint>
#include <string>
#include "Platform/AudioKit/AudioKitTypes.h"

struct AudioPlayerRunOptions
{
    // Real-time runs play on the default device from the kit's mixer thread; others step the loopback device.
    bool realtime = false;
    // Frames per second of the player's clock; 0 steps as at 60.
    int fixedFps = 0;
    // Where the mix is written as a 48 kHz float stereo WAV; empty: not written.
    std::string capturePath;
    // The bundle's data folder: resource paths of clips are relative to it.
    std::string dataFolder;
};

// False with a reason when the capture file cannot be made.
bool ConfigureAudioPlayerRun(const AudioPlayerRunOptions& options, std::string& error);
bool IsAudioPlayerRunConfigured();
AudioKit::OutputType AudioPlayerRunOutput();
// One player frame's share of frames through the audio manager's output (and into the capture).
void StepAudioPlayerRun();
// Closes the capture and forgets the run.
void EndAudioPlayerRun();

struct AudioPlayerRunTotals
{
    uint64_t frames = 0;
    float peak = 0.0f;
    int sampleRate = 0;
    bool started = false;
};
AudioPlayerRunTotals GetAudioPlayerRunTotals();
// The frames of one player frame at the rate: base count plus one while the carried remainder allows.
uint32_t AudioFramesForPlayerFrame(int sampleRate, int fps, uint32_t& remainder);
