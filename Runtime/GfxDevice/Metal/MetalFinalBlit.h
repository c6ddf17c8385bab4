// The final blit: a textured quad over a whole destination image, drawn with the device's built-in "vprog" and
// "fshader" programs. It copies an off-screen target into the drawable, and copies between textures of different
// pixel formats, which a blit encoder cannot do. One blitter serves the process; its pipeline is made again only
// when the destination's pixel format changes.
#pragma once
#include <cstdint>

class GfxDeviceMetal;
class MTKTexture;

// Makes the blitter's functions, quad and sampler on first use and the pipeline for the destination's pixel format
// when it differs from the last destination's; remembers the destination. False when the blit functions do not
// exist (or no destination is given), and then DrawFinalBlit draws nothing.
bool PrepareFinalBlit(MTKTexture* destination);

// Draws the source's slice and level over the prepared destination's slice and level, outside any pass: the
// device's open pass is ended first (later passes load what it drew). A source slice or level other than 0, or a
// source that is not 2D, is read through a 2D view of that one image; without slice-and-level views on the device
// the blit is skipped with a message.
void DrawFinalBlit(GfxDeviceMetal& device, MTKTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t destinationSlice,
                   uint32_t destinationLevel);

// A 2D source over a rectangle of the prepared destination's first slice and level, in pixels from its top left
// (it may reach past the edges, which are cut off), keeping the rest of the destination as it was: a picture drawn
// over a frame (the full-screen movie over the paused game). Nothing for an empty rectangle.
void DrawFinalBlitOverRect(GfxDeviceMetal& device, MTKTexture* source, double x, double y, double width, double height);

// The same on the current Metal device with the texture of an engine id (nothing when it has none), all indices 0.
void DrawFinalBlitById(int32_t textureID);

// Pipelines the blitter has made since the process began (each a new destination format).
uint32_t FinalBlitPipelinesMade();

// Gives back the blitter's layer objects (the device's destructor calls it, so nothing outlives the device).
void ReleaseFinalBlitter();
