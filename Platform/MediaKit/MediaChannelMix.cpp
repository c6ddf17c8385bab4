/*
 * Fills each output plane either by copying one input or by averaging every outChannels-th input.
 */
#include "Platform/MediaKit/MediaChannelMix.h"
#include <algorithm>

namespace MediaKit
{
void MixChannelPlanes(const float* const* in, int inChannels, float* const* out, int outChannels, int frames)
{
    if (inChannels <= 0 || outChannels <= 0 || frames <= 0)
        return;
    for (int o = 0; o < outChannels; ++o)
    {
        if (inChannels <= outChannels)
        {
            std::copy_n(in[o % inChannels], frames, out[o]);
            continue;
        }
        // Ceiling of (inChannels - o) / outChannels: with 6 inputs and 4 outputs, output 1
        // averages two sources (1 and 5) and output 2 has one.
        const int sources = (inChannels - o + outChannels - 1) / outChannels;
        const float scale = 1.0f / static_cast<float>(sources);
        for (int f = 0; f < frames; ++f)
        {
            float sum = 0;
            for (int i = o; i < inChannels; i += outChannels)
                sum += in[i][f];
            out[o][f] = sum * scale;
        }
    }
}
}  // namespace MediaKit
