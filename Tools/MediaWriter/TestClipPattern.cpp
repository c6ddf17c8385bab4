/*
 * Pure arithmetic over one constant table: nothing here keeps state, so equal arguments give equal
 * pixels and samples in any order of calls.
 */
#include "Tools/MediaWriter/TestClipPattern.h"
#include <cmath>

namespace MediaWriter
{
namespace
{
// Far apart in every channel, so a codec's rounding never confuses two bars.
const BarColour kBars[kBarCount] = {
    {235, 235, 235, 255}, {235, 235, 16, 224}, {16, 235, 235, 192}, {16, 235, 16, 160},
    {235, 16, 235, 128},  {235, 16, 16, 96},   {16, 16, 235, 64},   {16, 16, 16, 32},
};
}  // namespace

BarColour ColourOfBar(int bar, int frame, int framesPerSecond)
{
    int second = framesPerSecond > 0 ? frame / framesPerSecond : 0;
    BarColour colour = kBars[(bar + second) % kBarCount];
    // Only the colour turns; alpha stays with the position. In second 1, bar 7 takes the RGB of
    // entry 0 but keeps its own alpha of 32.
    colour.a = kBars[bar % kBarCount].a;
    return colour;
}

int BarAtColumn(int x, int width)
{
    int bar = width > 0 ? x * kBarCount / width : 0;
    return bar < 0 ? 0 : (bar >= kBarCount ? kBarCount - 1 : bar);
}

int CentreColumnOfBar(int bar, int width)
{
    // Half a bar past the bar's left edge: bar 0 of 320 columns gives 1 * 320 / 16 = 20.
    return (2 * bar + 1) * width / (2 * kBarCount);
}

double ToneFrequency(int channel)
{
    return kLeftToneHz + (kRightToneHz - kLeftToneHz) * channel;
}

float ToneSample(int channel, int64_t index)
{
    double hz = ToneFrequency(channel);
    return static_cast<float>(0.5 * std::sin(2.0 * M_PI * hz * static_cast<double>(index) / kToneSampleRate));
}
}  // namespace MediaWriter
