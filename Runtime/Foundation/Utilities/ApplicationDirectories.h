// The application's documents and caches directories, which the platform layer of the player
// provides. Until that layer exists the directories are plain process values that the host (or a
// test) sets; unset means "no directory", and nothing guesses one.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

// UTF-8 paths; empty when the platform gives none.
core::string GetDocumentsDirectory();
core::string GetCachesDirectory();

// An empty path clears the value again.
void SetDocumentsDirectory(const core::string& path);
void SetCachesDirectory(const core::string& path);
