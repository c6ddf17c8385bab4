// The managed side's reach into the player's notification store: the internal calls of Game.NotificationsNative (the
// notification clock, the texts of a user-info dictionary, the next repeat date, and the held-back notifications'
// store over the pending file). A program that has them registers them after the runtime starts; one without
// raises a missing-method error when a body first calls one. The plug-in's own entry points are not among them: the
// binding finds those by name among the program's symbols, and registering these keeps them linked.
#pragma once

void RegisterNotificationsPluginCalls();
