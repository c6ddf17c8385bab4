// Start-up loading of the global game managers from "globalgamemanagers" (the manager of slot n
// is object n + 1) and of the objects the PreloadData of "globalgamemanagers.assets" lists. Both
// answer "" on success and an error text otherwise; they never abort.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

// Slots 0, 1, 10, 6, 11 and 18, before graphics exist.
core::string LoadGlobalGameManagersNoGraphics(const core::string& path);
// The other slots of 0-23 whose mask bit is set and whose class this build has, then the assets.
core::string LoadGlobalGameManagersWithGraphics(const core::string& managersPath, const core::string& assetsPath, uint32_t slotMask);
