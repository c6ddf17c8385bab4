// A script call's arguments written the way InvokeRPCMethod reads them: bool, int, float, string, NetworkPlayer,
// NetworkViewID, Vector3, Quaternion and one-dimensional arrays of the kinds it takes. Anything else (null included)
// is refused with the argument's position named in the error, and the stream is left half written.
#pragma once
#include <string>
#include "Platform/NetKit/BitStream.h"
#include "Runtime/Scripting/ScriptingTypes.h"

bool WriteRPCArgument(netkit::BitStream& out, ScriptingObjectPtr argument, std::string& error);
