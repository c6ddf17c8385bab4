// velmo-synth-sounds FOLDER: writes the game's synthesised sounds as 44.1 kHz PCM16 WAV files (<name>.wav), the
// same bytes the bundle builder puts into the bundle's resource file, for a person to listen to.
#include <cstdio>
#include <string>
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Tools/ContentBuilder/SoundSynth.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: velmo-synth-sounds FOLDER\n");
        return 2;
    }
    for (const SynthSound& sound : SynthesizeGameSounds())
    {
        std::vector<unsigned char> wav = AudioKit::EncodeWav(sound.frames.data(), static_cast<uint32_t>(sound.frames.size()), 1, sound.sampleRate,
                                                             AudioKit::WavSampleFormat::kPcm16);
        const std::string path = std::string(argv[1]) + "/" + sound.name + ".wav";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (wav.empty() || file == nullptr || std::fwrite(wav.data(), 1, wav.size(), file) != wav.size())
        {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            if (file != nullptr)
                std::fclose(file);
            return 1;
        }
        std::fclose(file);
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
