/*
 * Gives the extern change count its single definition, shared by all threads.
 */
#include "Runtime/UI/CanvasRendererChanges.h"

namespace UI
{
ChangeCount g_CanvasRendererChanges;
}
