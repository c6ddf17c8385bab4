#include "Tools/ContentBuilder/SoundSynth.h"
#include <cmath>

SynthSound SynthesizeClick()
{
    SynthSound click{"Click", 44100, {}};
    const int frames = click.sampleRate / 20;
    click.frames.resize(static_cast<size_t>(frames));
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / click.sampleRate;
        const double envelope = std::exp(-t / 0.008);
        const double tone = 0.75 * std::sin(twoPi * 1800.0 * t) + 0.25 * std::sin(twoPi * 3200.0 * t);
        click.frames[static_cast<size_t>(i)] = static_cast<float>(0.8 * envelope * tone);
    }
    return click;
}

std::vector<SynthSound> SynthesizeGameSounds()
{
    std::vector<SynthSound> sounds;
    sounds.push_back(SynthesizeClick());
    return sounds;
}
