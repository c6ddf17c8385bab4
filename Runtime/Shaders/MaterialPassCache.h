// The pass a material last prepared, kept with everything the choice depended on, so preparing the same
// pass of an unchanged material again skips the variant choice and the state-set search.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Shaders/PreparedPass.h"

struct RuntimeShader;
struct ShaderPass;
struct SubProgram;

struct MaterialPassCache
{
    bool valid = false;
    const RuntimeShader* form = nullptr;
    const GfxDevice* device = nullptr;
    int32_t subShaderRequest = -1;
    int32_t activeSubShader = -1;
    int32_t passIndex = -1;
    int32_t stateHash = 0;
    uint32_t epoch = 0;
    ShaderKeywordSet materialKeywords;
    ShaderKeywordSet globalKeywords;
    ShaderPass* pass = nullptr;
    PreparedPass prepared;
    // The variants the kept choice made, per stage (null for none), for callers that ask for them.
    SubProgram* programs[kShaderStageCount] = {};
};

// Both pairs of keyword sets equal, without a branch per word.
inline bool SameKeywords(const ShaderKeywordSet& a, const ShaderKeywordSet& b, const ShaderKeywordSet& c, const ShaderKeywordSet& d)
{
    uint64_t differ = 0;
    for (int i = 0; i < 4; ++i)
        differ |= (a.words[i] ^ b.words[i]) | (c.words[i] ^ d.words[i]);
    return differ == 0;
}
