// The project's active colour space (0 gamma, 1 linear), read from the player settings.
#pragma once
#include <cstdint>

// The player installs the query once its settings manager exists and removes it (null) when the
// settings go; the foundation cannot see the settings type itself.
typedef int32_t (*ActiveColorSpaceQuery)();
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);

// The settings' m_ActiveColorSpace, or -1 while no player settings object exists.
int32_t GetActiveColorSpace();
