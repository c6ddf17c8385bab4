// A received call's parameter bits as a stream of their own, read from its start.
#pragma once
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Peer.h"

netkit::BitStream ParameterStream(const netkit::RPCParameters& call);
