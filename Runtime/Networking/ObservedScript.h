// A script's state as a view keeps it in step: whatever its OnSerializeNetworkView writes or reads through a managed
// BitStream that points at the packer for the call only. Runs only while the script's object is active, the script
// has its managed instance and the method; otherwise nothing is written or read.
#pragma once

class ZiviDozavadod;
class StatePacker;
struct NetworkMessageInfo;

void SerializeScriptState(ZiviDozavadod& script, StatePacker& packer, const NetworkMessageInfo& info);
