// Method bodies of the core library's System.ObsoleteAttribute.
#include "mscorlib.gen.h"

// Holds an attribute's message and error flag as two plain fields: each of the three constructors
// sets both, so the getters return whatever was stored, a null message included.
void System_ObsoleteAttribute_ctor(System_ObsoleteAttribute* receiver, const VmMethodRecord*)
{
    receiver->_message = nullptr;
    receiver->_error = false;
}

// A warning with text: the error flag is cleared, and the string reference is kept as passed in.
void System_ObsoleteAttribute_ctor_Message(System_ObsoleteAttribute* receiver, ManagedStringHeader* message, const VmMethodRecord*)
{
    receiver->_message = message;
    receiver->_error = false;
}

void System_ObsoleteAttribute_ctor_MessageError(System_ObsoleteAttribute* receiver, ManagedStringHeader* message, bool error,
                                                const VmMethodRecord*)
{
    receiver->_message = message;
    receiver->_error = error;
}

ManagedStringHeader* System_ObsoleteAttribute_get_Message(System_ObsoleteAttribute* receiver, const VmMethodRecord*)
{
    return receiver->_message;
}

bool System_ObsoleteAttribute_get_IsError(System_ObsoleteAttribute* receiver, const VmMethodRecord*)
{
    return receiver->_error;
}
