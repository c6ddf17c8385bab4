// The player's test switches for the legacy networking: a server peer that moves one networked object on a known
// path and buffers a greeting, or a client that prints what reaches it. Without the switches nothing is created and
// no socket is opened.
#pragma once
#include <string>

struct PlayerCommandLine;

// False with the problem when the peer cannot start (a port in use, say).
bool StartNetworkSession(const PlayerCommandLine& options, std::string& error);
// One frame: the server moves its object first, then the manager takes its packets and sends.
void TickNetworkSession(int tick);
// The end of the run: peers leave with notice, so the others hear it.
void StopNetworkSession();
// The path the server's object follows, by tick.
void NetworkSessionPathAt(int tick, float position[3]);
