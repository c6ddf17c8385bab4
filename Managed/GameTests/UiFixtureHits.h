// The test raycaster's answer: for a pointer position, the instance ids of the game objects under it, front-most first.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

using UiFixtureHitSource = std::function<std::vector<int32_t>(float x, float y)>;
UiFixtureHitSource& UiFixtureHits();
