// The running engine's own version, as a record and as the text shown at start-up.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/VersionString.h"

#define VELMO_ENGINE_VERSION "2017.1.1f1"
#define VELMO_ENGINE_REVISION "5d30cf096e79"

// Parsed from VELMO_ENGINE_VERSION during static initialisation; data files store the version
// that wrote them and are compared against this record.
extern const VersionRecord gEngineVersion;

// "2017.1.1f1 (<12-hex-digit revision>)": a view of a fixed text, so it allocates nothing.
core::string EngineVersionText();
