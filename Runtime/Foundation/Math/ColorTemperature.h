// Colour of a black body at a temperature in kelvin (a rational fit, alpha 1).
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"

ColorRGBAf ColorFromTemperature(float kelvin);
