// The game's sounds as the bundle stores them: synthesised and encoded once per build of the program and kept
// (ProgramResultCache.h, with the encoder libraries' versions), since they depend on no content and encoding the music
// is much of a bundle build's time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct EncodedSound
{
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    bool streamed = false;
    uint64_t frames = 0;              // frames, each `channels` samples
    std::vector<unsigned char> bytes;  // EncodeSynthSound's bytes, empty when the encoding failed
};

// Every sound of SynthesizeGameSounds, in its order.
std::vector<EncodedSound> EncodeGameSounds();

// The kept form of the sounds; Read is false for bytes that are not a whole such list.
std::string WriteEncodedSounds(const std::vector<EncodedSound>& sounds);
bool ReadEncodedSounds(std::string_view bytes, std::vector<EncodedSound>& sounds);
