/*
 * Holds the single definition of the counter that its header declares extern.
 */
#include "Runtime/UI/CanvasElementChanges.h"

namespace UI
{
ChangeCount g_CanvasElementChanges;
}
