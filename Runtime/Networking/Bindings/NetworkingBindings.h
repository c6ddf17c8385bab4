// The internal calls of the managed VelmoEngine.NetworkView (group, synchronisation, observed component, view id,
// ownership) and VelmoEngine.BitStream (typed serialisation through the packer it points at during a script's
// OnSerializeNetworkView). Registered through an internal-call registrar, as networking sits above the bindings.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallNetworkingBindings();
