// The process-wide record of application facts (bundle identifier, version, install store, distribution kind), kept
// for the analytics client and the bindings. The application-information queries fill each field the first time they
// find it empty (0 for the kind); an empty answer is not kept, so the next query asks again.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

struct ApplicationInfo
{
    ApplicationInfo() : bundleIdentifier(kMemString), version(kMemString), installStore(kMemString), distributionKind(0) {}

    core::string bundleIdentifier;
    core::string version;
    core::string installStore;  // "Apple Store" for a store build, else empty
    int32_t distributionKind;   // 0 until asked; then 1 store, 2 development, 3 ad hoc, 4 enterprise
};

// Null before the runtime initialisation and after the clean-up.
ApplicationInfo* ApplicationInfoInstance();
