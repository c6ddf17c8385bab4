// Method bodies of the core library's System.AttributeUsageAttribute.
#include "mscorlib.gen.h"

// Holds the three settings that say how an attribute class may be applied, and hands them back
// unchanged. The constructor takes the targets and gives both flags their defaults; a setter
// called afterwards overrides a default. The targets have a getter but no setter, so they keep the
// constructor's value.
void System_AttributeUsageAttribute_ctor(System_AttributeUsageAttribute* receiver, System_AttributeTargets validOn,
                                         const VmMethodRecord*)
{
    receiver->valid_on = validOn;
    // With nothing but targets given, an attribute may appear once per element and is inherited by
    // derived classes.
    receiver->allow_multiple = false;
    receiver->inherited = true;
}

System_AttributeTargets System_AttributeUsageAttribute_get_ValidOn(System_AttributeUsageAttribute* receiver,
                                                                   const VmMethodRecord*)
{
    return receiver->valid_on;
}

bool System_AttributeUsageAttribute_get_AllowMultiple(System_AttributeUsageAttribute* receiver, const VmMethodRecord*)
{
    return receiver->allow_multiple;
}

void System_AttributeUsageAttribute_set_AllowMultiple(System_AttributeUsageAttribute* receiver, bool value,
                                                      const VmMethodRecord*)
{
    receiver->allow_multiple = value;
}

bool System_AttributeUsageAttribute_get_Inherited(System_AttributeUsageAttribute* receiver, const VmMethodRecord*)
{
    return receiver->inherited;
}

void System_AttributeUsageAttribute_set_Inherited(System_AttributeUsageAttribute* receiver, bool value,
                                                  const VmMethodRecord*)
{
    receiver->inherited = value;
}
