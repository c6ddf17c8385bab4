// Capability rules by GPU family and level, called by DetectCapabilitiesGLES after the driver
// strings are read.
#pragma once
#include <cstdint>

class GLInterfaceGLES;
struct GraphicsCaps;
struct GraphicsCapsGLES;

void DetectVendorFlagsGLES(GraphicsCaps& caps, int32_t level);
bool HasDrawBuffersGLES(const GLInterfaceGLES& gl, int32_t level);
// maxRenderTargets (1..8 with draw buffers, else 1) and the MRT bits of the caps word.
void DetectRenderTargetLimitsGLES(GLInterfaceGLES& gl, GraphicsCaps& caps, int32_t level);
// Multisampled renderbuffers and render-to-texture, and maxMSAASamples (no query at level 1
// when neither exists).
void DetectMultisamplingGLES(GLInterfaceGLES& gl, GraphicsCaps& caps, int32_t level);
// The GPU program types the device accepts at level, in order.
void FillProgramTypesGLES(GraphicsCapsGLES& gles, int32_t level);
// The usage bits of each graphics format (2 sampled, 8 render target, 4 random write); read after
// the feature flags it depends on.
void DetectFormatUsageGLES(GLInterfaceGLES& gl, GraphicsCaps& caps, int32_t level);
// The record's per-format flags the engine's texture code reads: a legacy texture format is
// supported when its graphics format can be sampled; a render-texture format when its graphics
// format renders, its second flag when compute can write it. Read from the usage bits above.
void FillFormatSupportFromUsageGLES(GraphicsCaps& caps);
