/*
 * Computes five sounds sample by sample, as sines under envelopes, and turns them into file bytes.
 * Each sound is sized first and then filled from the time t = i / sampleRate, with nothing carried
 * over from one sound to the next. The short mono sounds share one setup helper, while the music
 * lays out its own stereo buffer. The streamed flag picks both the encoder and the file extension,
 * so a change to one choice needs the same change to the other.
 */
#include "Tools/ContentBuilder/SoundSynth.h"
#include <algorithm>
#include <cmath>
#include "Platform/AudioKit/AudioKitEncoder.h"

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// The length is cut to whole frames: 0.05 s at 44100 Hz gives 2205 zeros for the caller to
// overwrite. The name is kept as a pointer, so it has to outlive the sound, as a string literal
// does.
SynthSound MonoSound(const char* name, double seconds)
{
    SynthSound sound{name, 44100, 1, false, {}};
    sound.frames.resize(static_cast<size_t>(seconds * sound.sampleRate));
    return sound;
}
}  // namespace

SynthSound SynthesizeClick()
{
    SynthSound click = MonoSound("Click", 0.05);
    for (size_t i = 0; i < click.frames.size(); ++i)
    {
        const double t = static_cast<double>(i) / click.sampleRate;
        const double envelope = std::exp(-t / 0.008);
        // The weights add up to 1, so samples stay within 0.8. Both sines are 0 at t = 0, so the
        // click needs no rise.
        const double tone = 0.75 * std::sin(kTwoPi * 1800.0 * t) + 0.25 * std::sin(kTwoPi * 3200.0 * t);
        click.frames[i] = static_cast<float>(0.8 * envelope * tone);
    }
    return click;
}

SynthSound SynthesizePointer()
{
    SynthSound pointer = MonoSound("Pointer", 0.04);
    double phase = 0.0;
    for (size_t i = 0; i < pointer.frames.size(); ++i)
    {
        const double t = static_cast<double>(i) / pointer.sampleRate;
        const double frequency = 1200.0 - 300.0 * t / 0.04;
        // The phase is summed step by step because the frequency changes; sin(kTwoPi * frequency *
        // t) would fall twice as fast and end near 600 Hz, not 900.
        phase += kTwoPi * frequency / pointer.sampleRate;
        // A 2 ms rise keeps the start from clicking; the decay does the rest.
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / 0.01);
        pointer.frames[i] = static_cast<float>(0.5 * envelope * std::sin(phase));
    }
    return pointer;
}

SynthSound SynthesizeTile()
{
    SynthSound tile = MonoSound("Tile", 0.12);
    for (size_t i = 0; i < tile.frames.size(); ++i)
    {
        const double t = static_cast<double>(i) / tile.sampleRate;
        const double envelope = std::min(1.0, t / 0.001) * std::exp(-t / 0.025);
        // The second partial starts at phase 0.5, where its sine is about 0.48, so without the 1
        // ms rise the first sample would jump to about 0.1.
        const double tone = 0.7 * std::sin(kTwoPi * 420.0 * t) + 0.3 * std::sin(kTwoPi * 610.0 * t + 0.5);
        tile.frames[i] = static_cast<float>(0.7 * envelope * tone);
    }
    return tile;
}

SynthSound SynthesizeSweep()
{
    constexpr double kSeconds = 0.6;
    SynthSound sweep = MonoSound("Sweep", kSeconds);
    double phase = 0.0;
    for (size_t i = 0; i < sweep.frames.size(); ++i)
    {
        const double t = static_cast<double>(i) / sweep.sampleRate;
        // An exponential glide, so every part of it climbs by the same musical interval per second.
        const double frequency = 260.0 * std::pow(3.0, t / kSeconds);
        phase += kTwoPi * frequency / sweep.sampleRate;
        // Holds 1 until the rise ends at 0.08 s, then follows a quarter cosine to 0 at 0.6 s; its
        // square is 0.5 halfway, at 0.34 s.
        const double fall = std::cos(std::min(1.0, std::max(0.0, (t - 0.08) / (kSeconds - 0.08))) * 1.5707963267948966);
        const double envelope = std::min(1.0, t / 0.08) * fall * fall;
        sweep.frames[i] = static_cast<float>(0.4 * envelope * (0.8 * std::sin(phase) + 0.2 * std::sin(2.0 * phase)));
    }
    return sweep;
}

SynthSound SynthesizeMusic()
{
    SynthSound music{"Music", 44100, 2, true, {}};
    constexpr int kBars = 4;
    constexpr double kBarSeconds = 2.0;
    // Root frequencies of the bars' chords (A minor, F, C, G) and the chord's third and fifth above each.
    const double roots[kBars] = {220.0, 174.614, 261.626, 195.998};
    const double thirds[kBars] = {1.189207, 1.259921, 1.259921, 1.259921};
    const size_t barFrames = static_cast<size_t>(kBarSeconds * music.sampleRate);
    music.frames.resize(barFrames * kBars * 2);
    for (int bar = 0; bar < kBars; ++bar)
        for (size_t i = 0; i < barFrames; ++i)
        {
            // Time restarts in each bar, so the sines break off in phase there; the swell is 0 on
            // both sides of the break.
            const double t = static_cast<double>(i) / music.sampleRate;
            // A swell that rises over 0.3 s and falls to nothing at 1.9 s, so every bar starts and ends silent.
            const double swell = t < 0.3 ? t / 0.3 : t < 1.9 ? std::cos((t - 0.3) / 1.6 * 1.5707963267948966) : 0.0;
            const double root = roots[bar];
            const double chord = std::sin(kTwoPi * root * t) + 0.6 * std::sin(kTwoPi * root * thirds[bar] * t) +
                                 0.5 * std::sin(kTwoPi * root * 1.498307 * t) + 0.25 * std::sin(kTwoPi * root * 2.0 * t);
            // The chord's amplitudes sum to 2.35, so value stays within 0.282 and each channel,
            // with its 0.02 extra, within 0.302.
            const double value = 0.12 * swell * swell * chord;
            // The fifth leans left, the third right: a little width.
            const double left = value + 0.02 * swell * std::sin(kTwoPi * root * 1.498307 * t);
            const double right = value + 0.02 * swell * std::sin(kTwoPi * root * thirds[bar] * t);
            const size_t frame = static_cast<size_t>(bar) * barFrames + i;
            music.frames[2 * frame] = static_cast<float>(left);
            music.frames[2 * frame + 1] = static_cast<float>(right);
        }
    return music;
}

std::vector<SynthSound> SynthesizeGameSounds()
{
    std::vector<SynthSound> sounds;
    sounds.push_back(SynthesizeClick());
    sounds.push_back(SynthesizePointer());
    sounds.push_back(SynthesizeTile());
    sounds.push_back(SynthesizeSweep());
    sounds.push_back(SynthesizeMusic());
    return sounds;
}

std::vector<unsigned char> EncodeSynthSound(const SynthSound& sound)
{
    // The encoders take frames, not samples: the music's 705600 floats in 2 channels are 352800
    // frames.
    const uint32_t frames = static_cast<uint32_t>(sound.frames.size() / static_cast<size_t>(sound.channels));
    if (sound.streamed)
        return AudioKit::EncodeOggVorbis(sound.frames.data(), frames, sound.channels, sound.sampleRate, 0.3f);
    return AudioKit::EncodeWav(sound.frames.data(), frames, sound.channels, sound.sampleRate, AudioKit::WavSampleFormat::kPcm16);
}

const char* SynthSoundExtension(const SynthSound& sound)
{
    return sound.streamed ? "ogg" : "wav";
}
