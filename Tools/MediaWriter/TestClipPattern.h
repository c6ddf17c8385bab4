// The pictures and sounds of the test clips: numbered colour bars and a sine of its own on each audio channel. The writer encodes
// them and the tests compute the pixels and samples they expect from the same functions.
#pragma once
#include <cstdint>

namespace MediaWriter
{
constexpr int kBarCount = 8;
constexpr int kToneSampleRate = 48000;
constexpr double kLeftToneHz = 440.0;
constexpr double kRightToneHz = 660.0;

struct BarColour
{
    uint8_t r, g, b, a;
};

// The colour of bar `bar` (0..7) in frame `frame`: eight saturated bars whose order turns by one bar per second of
// a 30 fps clip, so a frame's time can be told from its picture. Alpha falls from 255 to 32 across the bars.
BarColour ColourOfBar(int bar, int frame, int framesPerSecond);
// The bar that column x of a width-wide picture shows.
int BarAtColumn(int x, int width);
// The centre column of a bar.
int CentreColumnOfBar(int bar, int width);
// The tone of a channel: 440 Hz on channel 0, 660 Hz on channel 1, 220 Hz higher on each further channel, so every
// channel of a many-channel clip can be told apart in a mix of them.
double ToneFrequency(int channel);
// Sample `index` of a channel's tone, amplitude 0.5.
float ToneSample(int channel, int64_t index);
}  // namespace MediaWriter
