// The number of processor cores, queried once and cached.
#pragma once

int CpuCoreCount();
