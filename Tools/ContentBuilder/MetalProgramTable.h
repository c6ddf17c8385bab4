// The bundle's Metal program table: every Metal text the bundle's shaders hold, each with the SPIR-V of its one
// function, in the layer's stored form, so the layer can make a library of any text a shader hands it.
#pragma once
#include <string>
#include <vector>

struct ShaderAssetData;

// Writes the table of the assets' Metal programs (each text once) to path; false with error when it cannot.
bool WriteMetalProgramTable(const std::vector<ShaderAssetData*>& assets, const std::string& path, std::string& error);
