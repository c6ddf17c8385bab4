// The trace the test assembly's script methods write: "<instance id>:<method>" per call, in call order.
#pragma once
#include <string>
#include <vector>

std::vector<std::string>& ScriptTrace();
