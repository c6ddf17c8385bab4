// The managed AnimatorControllerPlayable's internal calls: parameters by name and by id, layers, states and state
// changes. Creation and the controller reference are not registered: no controller class exists in this system.
#pragma once

bool InstallControllerPlayableBindings();
