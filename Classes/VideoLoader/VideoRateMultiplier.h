// The split of a playback rate r between the composition's time scaling M (a power of two) and the player's own
// rate r / M: a new M puts |r| / M between 1/sqrt(2) and sqrt(2), and M is kept while M/2 < |r| <= 2M.
#pragma once
#include <cstdint>

// The multiplier to use for rate `rate` when `current` is in force (0 before the item is ready counts as 1 being
// chosen afresh). While a change is in progress the current one stays.
int32_t ChooseCompositionRateMultiplier(int32_t current, float rate, bool changeInProgress);
