// An arriving RPC's call of a script method: its parameters read from the call's bit stream in declaration order by
// their declared types (bool, int, float, string, NetworkPlayer, NetworkViewID, Vector3, Quaternion), a
// NetworkMessageInfo parameter filled with the timestamp, sender and view id instead of read. A parameter of another
// type, or a stream that runs short, is a mismatch: an error naming the method and its class, and no call.
#pragma once
#include <cstdint>
#include "Platform/NetKit/BitStream.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class ZiviDozavadod;

// False for a mismatch or when the method raised (logged with the behaviour's id).
bool InvokeRPCMethod(ZiviDozavadod& behaviour, ScriptingMethodPtr method, netkit::BitStream& parameters,
                     int32_t senderPlayerID, const NetworkViewID& viewID, uint64_t timestampMs, int32_t contextInstanceID);
