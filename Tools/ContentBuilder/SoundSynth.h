// The game's sounds, synthesised in code: each is float frames at its rate, made the same on every machine
// (no random source, -ffp-contract=off) and written as PCM16 WAV by the bundle builder and velmo-synth-sounds.
#pragma once
#include <cstdint>
#include <vector>

struct SynthSound
{
    const char* name;  // the clip's name and the file stem
    int sampleRate;
    std::vector<float> frames;  // mono
};

// A short click: a 1.8 kHz tone with a 3.2 kHz overtone under an 8 ms exponential decay, 50 ms long, peak 0.8.
SynthSound SynthesizeClick();
// Every sound the game's content holds, in a fixed order.
std::vector<SynthSound> SynthesizeGameSounds();
