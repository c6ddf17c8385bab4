// The application folders as the host configures them (in place of the platform's bundle and
// user-domain directory queries): the local file handler serves the bundle, library and caches
// folders from here, the persistent-data paths the documents and caches folders.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

struct HostApplicationPaths
{
    core::string bundle;
    core::string library;
    core::string caches;
    core::string documents;
};

// Empty fields clear the value (no directory).
void ApplyHostApplicationPaths(const HostApplicationPaths& paths);
// The folders under one root the way the device lays them out: root/App.bundle for the bundle,
// root/Library, root/Library/Caches and root/Documents.
HostApplicationPaths HostApplicationPathsUnder(const core::string& root);
