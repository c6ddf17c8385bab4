// Which components of an object take an event of one handler interface: the by-kind and the generic dispatch share
// the rule.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui
{
// Implements the interface; a behaviour must also be active and enabled; any other component always passes.
bool IsReceivingComponent(VelmoEngine_Component* component, VmClassRecord* handlerClass, VmClassRecord* behaviourClass);
} // namespace velmo_ui
