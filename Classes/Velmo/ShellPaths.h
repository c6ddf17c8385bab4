// The application's folders as plain strings that live for the process (null until the host has
// set them), the backup exclusion of a file, and the fallback font order for the language.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"

const char* ShellBundlePath();
const char* ShellDocumentsPath();
const char* ShellLibraryPath();
const char* ShellCachesPath();
// The asset-bundle cache's folder: the Library folder joined with "VelmoCache"; empty while the
// Library folder is unknown, then the same text for the life of the process.
core::string AssetBundleCacheRoot();
// Marks (exclude true) or unmarks a file as excluded from backups; true when the platform call
// succeeded.
bool SetNoBackupAttribute(const char* path, bool exclude);
// 16 font family names followed by a null entry; the first four follow the preferred language on
// the first call only.
const char* const* ShellFallbackFontNames();
void ResetShellFallbackFontNames();
void ResetShellPaths();
