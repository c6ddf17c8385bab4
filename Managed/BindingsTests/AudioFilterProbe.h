// What the test assembly's audio filters note per call: the instance id of the behaviour whose filter ran and the
// sample and channel counts it was handed.
#pragma once
#include <cstdint>
#include <vector>

struct AudioFilterCall
{
    int32_t instanceID;
    int32_t samples;
    int32_t channels;
};

std::vector<AudioFilterCall>& AudioFilterProbe();
