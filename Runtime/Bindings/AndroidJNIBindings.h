// The Java bridge's internal calls (VelmoEngine.AndroidJNI and VelmoEngine.AndroidJNIHelper). This platform has no
// Java virtual machine: every call is an inert stub that changes nothing and gives its result's zero value, so the
// managed bridge finds every call and refuses with its own exceptions.
#pragma once

// The registrar of the 81 stubs, added before the runtime starts (the player does it at start-up). Answers false
// when the registrar list is full.
bool InstallAndroidJNIBindings();
// Registers the stubs now (over whatever was registered under those names).
void RegisterAndroidJNIStubs();
