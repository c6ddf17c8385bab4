// An arriving RPC's call of a script method: its parameters read from the call's bit stream in declaration order by
// their declared types (bool, int, float, string, NetworkPlayer, NetworkViewID, Vector3, Quaternion, and
// one-dimensional arrays of bool, byte, int, float, NetworkPlayer, NetworkViewID, Vector3 and Quaternion as an int32
// count and the elements' native bytes), a NetworkMessageInfo parameter filled with the timestamp, sender and view id
// instead of read. A parameter of another type, a negative count, an array longer than the stream or a stream that
// runs short is a mismatch: an error naming the method and its class, and no call.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Platform/NetKit/BitStream.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class ZiviDozavadod;

// False for a mismatch or when the method raised (logged with the behaviour's id). A returned enumerator is started
// as a coroutine of the behaviour.
bool InvokeRPCMethod(ZiviDozavadod& behaviour, ScriptingMethodPtr method, netkit::BitStream& parameters,
                     int32_t senderPlayerID, const NetworkViewID& viewID, uint64_t timestampMs, int32_t contextInstanceID);

// The bytes one element of an RPC array takes on the wire (its native layout); 0 for an element type no RPC carries.
size_t RPCArrayElementSize(ScriptingClassPtr element);
