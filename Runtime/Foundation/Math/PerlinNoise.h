// Improved gradient noise in the plane z = 0: mirror-symmetric about both axes, lattice period 256, 0 on every
// integer point, roughly within [-0.7, 0.8]. A NaN or infinite coordinate gives NaN.
#pragma once

float PerlinNoise2D(float x, float y);
