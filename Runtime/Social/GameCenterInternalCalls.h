// The internal calls of the managed Game Center platform and GcLeaderboard, registered by name.
#pragma once

void RegisterGameCenterInternalCalls();
