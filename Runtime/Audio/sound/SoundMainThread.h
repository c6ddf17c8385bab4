// The sound layer runs on the main thread only: lists and load states have no lock. A call from another thread is
// a fault that would corrupt them, so it is logged with the operation's signature and the process stops.
#pragma once

void CheckSoundLayerMainThread(const char* signature);
