// The kit's default falloff of input lights: 16 entries over the normalised distance, entry i at
// distance i / 15, the inverse-square curve 1 / (1 + 25 (i/15)^2) faded to 0 at the range.
#pragma once

namespace Enlighten
{
void GetDefaultInputLightFalloffTable(float table[16]);
}
