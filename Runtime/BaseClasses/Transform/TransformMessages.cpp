/*
 * Defines the message keys that transforms send; all but kOnTransformChanged carry the
 * kMessageSendToScripts flag.
 */
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"

// Registration order is the order of these definitions.
MessageKey kOnRectTransformRemoved("OnRectTransformRemoved", kMessageSendToScripts);
MessageKey kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kMessageSendToScripts);
// SendTransformMessage recognises this key by its address and builds an int argument with its
// parameterType, so the type must stay an int.
MessageKey kOnTransformChanged("OnTransformChanged", kMessageTracked, IntValueType());
MessageKey kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", kMessageSendToScripts);
MessageKey kOnTransformParentChanged("OnTransformParentChanged", kMessageSendToScripts);
MessageKey kOnTransformChildrenChanged("OnTransformChildrenChanged", kMessageSendToScripts);
