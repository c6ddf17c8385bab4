// The device facts as the analytics device report reads them, one line each (velmo-player
// --device-report).
#pragma once
#include <string>

std::string DeviceReportText();
