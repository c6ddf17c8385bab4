// Small graph assemblies shared by the kit's tests and the engine's procedural-material tests.
#pragma once
#include "Platform/SubstanceKit/SubstanceAssembly.h"

// Inputs: 1 "tint" (float4, 0..1), 2 "cells" (int, 1..64), 3 "$outputsize" (int2), 4 "$randomseed" (int), 5 "$time".
// Outputs: 100 a checker of the tint and blue whose cell is "cells" (4x4 by default); 200 a horizontal gradient black
// to white; 300 noise, 8x8.
SubstanceAssembly SubstanceTestAssembly();
