// The game's sounds, synthesised in code: each is float frames at its rate, made the same on every machine
// (no random source, -ffp-contract=off) and stored by the bundle builder as the bytes EncodeSynthSound gives
// (velmo-synth-sounds writes the same bytes to files for a person to listen to).
#pragma once
#include <cstdint>
#include <vector>

struct SynthSound
{
    const char* name;  // the clip's name and the file stem
    int sampleRate;
    int channels;
    bool streamed;             // Ogg Vorbis, streamed as it plays; otherwise PCM16 WAV decoded on load
    std::vector<float> frames;  // interleaved, `channels` per frame
};

// A short click: a 1.8 kHz tone with a 3.2 kHz overtone under an 8 ms exponential decay, 50 ms long, peak 0.8.
SynthSound SynthesizeClick();
// The pointer's touch: a soft 40 ms tick falling from 1.2 kHz to 900 Hz, peak 0.5.
SynthSound SynthesizePointer();
// A tile turning: a 120 ms wooden knock (a 420 Hz tone over a 610 Hz partial, 25 ms decay), peak 0.7.
SynthSound SynthesizeTile();
// The circle transition's sweep: 0.6 s of a tone gliding up from 260 Hz to 780 Hz over its octave, rising in 80 ms
// and fading to nothing, peak about 0.4.
SynthSound SynthesizeSweep();
// The music: an 8 s stereo loop of four bars of soft chords (a sine and its octave under a slow swell, every note
// ending before its bar does), so the loop joins without a click; peak about 0.3.
SynthSound SynthesizeMusic();
// Every sound the game's content holds, in a fixed order.
std::vector<SynthSound> SynthesizeGameSounds();
// The bytes a sound is stored as: PCM16 WAV, or Ogg Vorbis for a streamed one; empty on failure.
std::vector<unsigned char> EncodeSynthSound(const SynthSound& sound);
// "wav" or "ogg".
const char* SynthSoundExtension(const SynthSound& sound);
