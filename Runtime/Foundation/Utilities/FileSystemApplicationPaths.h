// The application bundle and library directory that the local handler serves, as the host
// configures them (the documents and caches directories live in ApplicationDirectories). Unset
// means "no directory"; nothing guesses one.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

// UTF-8 paths; empty when the host gave none.
core::string GetApplicationBundlePath();
core::string GetApplicationLibraryDirectory();

// An empty path clears the value again.
void SetApplicationBundlePath(const core::string& path);
void SetApplicationLibraryDirectory(const core::string& path);
