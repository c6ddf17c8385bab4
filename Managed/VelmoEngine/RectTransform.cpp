// Method bodies of VelmoEngine.RectTransform.
#include "VelmoEngine.gen.h"

// The engine asks after a rect transform's rectangle changed; nothing in managed code drives rect transforms yet, so
// there is nothing to reapply.
void VelmoEngine_RectTransform_SendReapplyDrivenProperties(VelmoEngine_RectTransform*, const VmMethodRecord*)
{
}
