// The trace the scene fixtures' managed methods write: "<class>.<call>" or "<class>.<call>:<game object>", in call order.
#pragma once
#include <string>
#include <vector>

std::vector<std::string>& SceneTrace();
