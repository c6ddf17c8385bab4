// The player's graphics start-up refuses a device that cannot run the content, with the reason.
#pragma once

void InstallGpuSupportCheck();
