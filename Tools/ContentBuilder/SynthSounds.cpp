// velmo-synth-sounds FOLDER: writes the game's synthesised sounds as files (<name>.wav, 44.1 kHz PCM16; the music
// <name>.ogg, Ogg Vorbis), the same bytes the bundle builder puts into the bundle's resource file, for a person to
// listen to.
#include <cstdio>
#include <string>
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
        std::vector<unsigned char> bytes = EncodeSynthSound(sound);
        const std::string path = std::string(argv[1]) + "/" + sound.name + "." + SynthSoundExtension(sound);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (bytes.empty() || file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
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
