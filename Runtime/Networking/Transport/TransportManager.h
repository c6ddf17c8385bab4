// The low-level transport's manager: null until the transport is started, and every operation does nothing while it
// is. No module of this build starts the transport (its sockets and managed interface are not built); the manager
// is the glue any such transport needs: the pause notice on the engine's pause list and the shutdown that takes it
// off again.
#pragma once

// Makes the manager (active) and puts the pause notice on the engine's pause list; a started transport stays as it is.
void TransportStart();
bool TransportIsStarted();
// An active manager's notice when the application pauses: "Network layer will still work after application
// suspends" (log type log).
void TransportOnPauseChanged(bool paused);
// The shutdown hook: the pause notice leaves the list and the manager goes; nothing while no transport was started.
void TransportShutdown();
