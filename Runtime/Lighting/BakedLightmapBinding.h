// A draw of a renderer with a baked lightmap samples it in place of the flat ambient light (forward base, deferred and
// light pre-pass final passes alike: they share the per-draw lighting set-up).
#pragma once
#include <cstdint>

class GfxDevice;
struct CullResults;
struct ShaderKeywordSet;

// Binds the node's baked lightmap and its scale-offset when its renderer has one in the active scene's set. An index
// past the set is logged once for the renderer, which then draws without a lightmap.
void BindNodeBakedLightmap(GfxDevice& device, ShaderKeywordSet& keywords, const CullResults& results, int32_t nodeIndex);
