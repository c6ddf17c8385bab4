// The managed side's reach into the plug-in: the internal calls of Game.NotificationsNative (the entry points, the
// notification clock, the texts of a user-info dictionary, the next repeat date, and the held-back notifications'
// store over the pending file). A program that has them registers them after the runtime starts; one without
// raises a missing-method error when a body first calls one.
#pragma once

void RegisterNotificationsPluginCalls();
