// Shader keywords: process-wide names ("FOG_LINEAR", "SHADOWS_SCREEN" ...) with dense indices 0..255,
// and the 256-bit sets of enabled keywords that select shader variants. Read and registered from any
// thread.
#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/Foundation/Utilities/EngineString.h"

enum
{
    kMaxShaderKeywords = 256,
    kBuiltinShaderKeywordCount = 32,
    kInvalidShaderKeyword = -1,  // a name refused because the registry is full; callers skip it
};

namespace ShaderKeywordNames
{
// The name's index, registering it when new; kInvalidShaderKeyword once 256 names exist (logged once
// per name) or for a null or empty name.
int32_t IndexForName(const char* name);
// The name registered with index; "" when none.
core::string NameForIndex(int32_t index);
int32_t Count();
// Creates the registry with the built-in keywords at indices 0..31; Cleanup frees it.
void Initialize();
void Cleanup();
const char* BuiltinName(int32_t index);
}  // namespace ShaderKeywordNames

struct ShaderKeywordSet
{
    uint64_t words[4] = {0, 0, 0, 0};

    void Enable(int32_t index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            words[index >> 6] |= uint64_t(1) << (index & 63);
    }
    void Disable(int32_t index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            words[index >> 6] &= ~(uint64_t(1) << (index & 63));
    }
    bool IsEnabled(int32_t index) const
    {
        return index >= 0 && index < kMaxShaderKeywords && ((words[index >> 6] >> (index & 63)) & 1u);
    }
    void Clear() { words[0] = words[1] = words[2] = words[3] = 0; }
    bool IsEmpty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    void Combine(const ShaderKeywordSet& other)
    {
        for (int i = 0; i < 4; ++i)
            words[i] |= other.words[i];
    }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] && words[3] == other.words[3];
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

    // Clears set, then enables every name of text; names are split at single spaces only (a tab is
    // part of a name), empty tokens are skipped.
    static void ParseNames(const char* text, ShaderKeywordSet& set);
    // The names of the enabled keywords, sorted byte-wise.
    static void ToNames(const ShaderKeywordSet& set, std::vector<core::string>& names);
    // The sorted names joined by single spaces.
    static void ToString(const ShaderKeywordSet& set, core::string& text);
};

// Clears text and joins names with one space between neighbours.
void JoinWithSpaces(const std::vector<core::string>& names, core::string& text);
