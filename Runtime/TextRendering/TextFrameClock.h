// The frame count glyph use and cache expiry are measured in: the time manager's, or a frame set in
// its place (tests step frames without a player loop).
#pragma once
#include <cstdint>

int32_t GetTextFrameCount();
void OverrideTextFrameCount(int32_t frame);
void ClearTextFrameCountOverride();
