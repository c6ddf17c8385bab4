// The persistent-data and temporary-cache paths of the application: its documents and caches
// directories, created on first use.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

// The documents directory, created with its parents when missing; empty when the platform gives
// none or it cannot be created.
core::string ComputePersistentDataPath();
// The same with the caches directory.
core::string ComputeTemporaryCachePath();
