// The game's social-network calls (Game.SocialNetworkPlugin) over the host's social network layer.
#pragma once

// Registers the calls with the runtime as it starts.
void RegisterSocialNetworkCalls();
