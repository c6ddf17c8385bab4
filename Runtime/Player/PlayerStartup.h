// The player's early start-up and its ordered shutdown.
#pragma once

// Stores the main thread id, reads the command line and brings up the engine foundation.
// Returns false (after logging why) when start-up cannot go on.
bool PlayerInitializeEngineFoundation(int argc, const char** argv);
// Shuts down what PlayerInitializeEngineFoundation brought up, in reverse order.
void PlayerCleanupEngineFoundation();
