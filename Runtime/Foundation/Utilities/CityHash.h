// CityHash64 (version 1.1, unseeded): the engine's 64-bit hash of texts and keys.
#pragma once
#include <cstddef>
#include <cstdint>

uint64_t CityHash64(const void* data, size_t length);
