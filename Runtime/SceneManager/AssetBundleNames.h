// How files inside a bundle archive are mounted: "CAB" and "CustomAssetBundle" files under their own name,
// "BuildPlayer-" scene files under their name without extension, everything else at the archive root.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

core::string ArchiveMountPrefix(const core::string& fileName);
// "archive:/" followed by the mount prefix.
core::string ArchiveMountPath(const core::string& fileName);
