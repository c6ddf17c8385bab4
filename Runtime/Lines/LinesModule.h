// What line and trail renderers register once, whichever class starts first.
#pragma once

struct RenderNodePrepareContext;

// The vertex formats of both layouts.
void InitializeLinesModule();
// Line and trail nodes need nothing of the main thread once their geometry is built: jobs emit them.
void PrepareLineRenderersInJob(RenderNodePrepareContext& context);
