// 32-bit xxHash of a byte range (the system's xxHash library).
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t ComputeXxHash32(const void* data, size_t length, uint32_t seed = 0);
