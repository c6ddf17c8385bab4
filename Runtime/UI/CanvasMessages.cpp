/*
 * Defines the canvas system's two message keys, both flagged for scripts.
 */
#include "Runtime/UI/CanvasMessages.h"

namespace UI
{
MessageKey kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageSendToScripts);
MessageKey kOnCanvasGroupChanged("OnCanvasGroupChanged", kMessageSendToScripts);
}  // namespace UI
