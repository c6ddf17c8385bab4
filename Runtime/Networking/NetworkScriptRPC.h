// A view's arriving script call: every script behaviour of the view's object with a method of the call's name runs
// it, each reading the arguments from their start (InvokeRPCMethod).
#pragma once
#include "Platform/NetKit/BitStream.h"

class GameObject;
struct NetworkMessageInfo;

// False when no script of the object has the method.
bool CallScriptRPC(GameObject& gameObject, const char* name, netkit::BitStream& arguments, const NetworkMessageInfo& info);
