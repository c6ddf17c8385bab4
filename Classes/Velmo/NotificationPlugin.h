// The game's notification plug-in as the application delegate reaches it.
#pragma once
#include "Plugins/Notifications/NotificationsPlugin.h"
