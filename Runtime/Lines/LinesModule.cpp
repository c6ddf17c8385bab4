/*
 * Registers the line vertex formats and lets jobs prepare line nodes by reporting every renderer
 * as ready.
 */
#include "Runtime/Lines/LinesModule.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Lines/LineDrawing.h"

namespace
{
bool IsAlwaysReady(Renderer&)
{
    return true;
}
}  // namespace

void InitializeLinesModule()
{
    RegisterLineVertexFormats();
}

void PrepareLineRenderersInJob(RenderNodePrepareContext& context)
{
    PrepareReadyNodesInJob(context, &IsAlwaysReady);
}
