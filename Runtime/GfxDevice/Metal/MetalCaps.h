// The capability record as the Metal device fills it, from what the layer's device answers.
#pragma once

struct GraphicsCaps;
class MTKDevice;

// Fills every field the Metal back end owns (the others keep their defaults) and logs
// "Initializing Metal device caps: <name>".
void FillMetalGraphicsCaps(GraphicsCaps& caps, const MTKDevice& device);
