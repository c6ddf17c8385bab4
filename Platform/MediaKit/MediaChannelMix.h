// Spreads the planes of one channel count over another: a track of more channels than the player hands on is
// down-mixed, and a decoder that finds fewer channels than the track declared still fills every declared one.
#pragma once

namespace MediaKit
{
// Output channel o of more inputs is the mean of inputs o, o + outChannels, o + 2 outChannels, ...: every source
// channel stays audible and the level stays within the inputs' range. Of fewer inputs it repeats input o mod
// inChannels. Equal counts copy.
void MixChannelPlanes(const float* const* in, int inChannels, float* const* out, int outChannels, int frames);
}  // namespace MediaKit
