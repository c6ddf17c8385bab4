// ShaderTagNames: the process-wide registry of shader tag names and tag values ("LIGHTMODE", "QUEUE",
// "RenderType" ...): each gets a small dense id, matched without regard to ASCII case. Read from any thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

enum { kLightModeCount = 14 };

// Ids of the built-in tags, kept for the shader runtime.
struct ShaderBuiltinTagIds
{
    int32_t lightMode, shadowCaster, shadowCollector, vertex, vertexLM, vertexLMRGBM, trueValue, queue, requireOptions, forceNoShadowCasting,
        ignoreProjector, shadowSupport, passFlags, renderType, disableBatching, lodFading, renderPipeline;
};

namespace ShaderTagNames
{
// 0 for the empty name; registers a new name.
int32_t IdForName(const char* name);
// The name as first registered; "" for 0; "<unknown tag>" for an id that names nothing.
core::string NameForId(int32_t id);
void Initialize();
void Cleanup();
const ShaderBuiltinTagIds& BuiltinTags();
// The tag id of each pass light mode, by light-mode number.
const int32_t* LightModeTagIds();
}  // namespace ShaderTagNames
