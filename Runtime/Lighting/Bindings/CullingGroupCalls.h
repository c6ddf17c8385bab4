// The internal calls of the managed VelmoEngine.CullingGroup that make and set its native group, and what ties the
// native groups to managed code: their release when a managed group is disposed or finalized, the release of their
// managed handles, and the event sink that hands state changes to the managed SendEvents.
#pragma once

// Adds the registrar and installs the release and the sink; call before the scripting runtime starts (answers
// false, logged, when the registrar list is full).
bool InstallCullingGroupBindings();
// The release, the handle release, the sink and the camera's culling step alone (again, after a test replaced one).
void InstallCullingGroupHooks();
