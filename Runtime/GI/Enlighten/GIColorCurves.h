// The exact sRGB curve extended above 1, the way GI converts colours (x > 1 follows x^2.2).
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"

float GIGammaToLinear(float x);
float GILinearToGamma(float x);
// Red, green and blue converted, alpha kept.
ColorRGBAf GIGammaToLinear(const ColorRGBAf& colour);
