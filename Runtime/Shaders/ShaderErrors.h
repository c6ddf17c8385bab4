// The errors and warnings a shader collects while its stored programs are checked: an ordered set, so a
// problem found in many variants is kept once.
#pragma once
#include <cstdint>
#include <set>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"

struct ShaderError
{
    core::string message;
    core::string details;
    core::string file;
    int32_t line = -1;
    int32_t platform = 0;
    bool warning = false;
    bool programError = false;

    // Warnings after errors, then by file, platform, line and message; details and the program flag take
    // no part, so two records equal in the rest are one.
    bool operator<(const ShaderError& other) const;
};

typedef std::set<ShaderError, std::less<ShaderError>, stl_allocator<ShaderError, kMemShader>> ShaderErrors;

// Inserts a record with no details or file and no line; a duplicate is dropped.
void AddShaderError(ShaderErrors& errors, const char* message, int32_t platform, bool warning);
