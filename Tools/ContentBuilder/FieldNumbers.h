// The number checks the component field setters share: a tuple of numbers within a million units of 0, and one number
// within bounds (whole when asked).
#pragma once
#include <cstddef>
#include <string>
#include "Tools/ContentBuilder/ObjectText.h"

// The field's tuple of exactly count numbers, each at most 1000000 from 0; false with the problem otherwise.
bool ReadFieldNumbers(const TextField& field, size_t count, float* out, std::string& problem);
// The field's number from low to high (whole when asked); false with the problem otherwise.
bool ReadFieldNumber(const TextField& field, double low, double high, double& out, std::string& problem, bool whole = false);
