// Whether a stored scripting manager's assembly list may replace the one the process runs with. A damaged list
// taken as it is would leave every later class lookup outside the core library without its assembly, so the
// manager's load refuses it and keeps the process's list.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// Whether any name of the list is not empty (an empty name only keeps an index free).
bool AssemblyListNamesAnAssembly(const dynamic_array<core::string>& names);

// Why the list must not replace the process's, or an empty string when it may. Refused: a name that is no assembly
// file name (printable ASCII of at most 255 bytes without a folder part, more than its ".dll" or ".exe"), two names
// of one assembly ("Game" and "Game.dll" are one), and, while the process has assemblies, a list that names none.
core::string AssemblyListFault(const dynamic_array<core::string>& names, bool processHasAssemblies);
