// Where a GI data file of a key is found, and how it is opened.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/Hash128.h"

class FileAccessor;

// -1 names this platform's solver, "neo".
const char* SolverTypeName(int solverType);

// The first two hex digits of the key, "/", its 32 lowercase hex digits, ".", the extension.
core::string GIFileRelativePath(const Hash128& key, const core::string& extension);
core::string GIFileFullPath(const core::string& folder, const core::string& relativeName);

// Opens for reading; a folder inside the player archive is retried in its "Lightmaps" folder two levels up.
// Logs "Failed opening GI file: '%s'.\n" unless quiet when both fail.
bool OpenGIFile(FileAccessor& file, const core::string& folder, const core::string& relativeName, bool quiet);
