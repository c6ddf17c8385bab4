// Every output of a graph assembly computed by the kit at its default inputs, as RGBA 8-bit pixels.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Platform/SubstanceKit/SubstanceAssembly.h"

struct PreviewImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Output uid → pixels; false with the failing kit call and its code in error.
bool ComputePreviewOutputs(const SubstanceAssembly& assembly, std::map<uint32_t, PreviewImage>& images, std::string& error);
