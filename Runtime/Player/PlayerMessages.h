// The application messages the player sends to every active game object.
#pragma once

struct MessageKey;

extern MessageKey kOnApplicationPause;  // argument: bool paused
extern MessageKey kOnApplicationFocus;  // argument: bool focused
extern MessageKey kOnApplicationQuit;

// Sends the message (with the bool argument, or none for -1) to all active game objects, and tells
// the installed observer.
void SendPlayerMessage(MessageKey& key, int boolArgument);

// An observer of every message sent this way (tests, diagnostics); null removes it.
typedef void (*PlayerMessageObserver)(const char* message, int boolArgument);
void SetPlayerMessageObserver(PlayerMessageObserver observer);
