// The quad clear's pass: pass (clear flags & 7) of the built-in clear shader's active subshader, applied
// on the current device.
#pragma once
#include <cstdint>

class GfxDevice;
class ShaderPropertySheet;

// False (nothing applied) while the clear shader is missing, its active subshader does not hold one pass
// per flag combination (8), or there is no pass state yet; otherwise channelMask is what the pass reads.
bool ApplyBuiltinClearPass(GfxDevice& device, int pass, const ShaderPropertySheet* properties, uint32_t& channelMask);
