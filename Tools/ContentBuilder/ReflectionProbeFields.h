// The ReflectionProbe component of the object form: its fields checked and set.
#pragma once
#include <string>
#include "Tools/ContentBuilder/ObjectText.h"

class ReflectionProbe;

// Sets the field; false with the problem (without the source and line) otherwise.
bool SetReflectionProbeField(ReflectionProbe& probe, const TextField& field, std::string& problem);
