// Results a program makes from nothing but its own code (the game's synthesised sounds, encoded), kept on disk
// between its runs: each bundle build and each test build of a content copy would otherwise make them again. An entry
// is keyed by the program's build identifier, so a relinked program never reads what another build of it made; a
// program without one keeps nothing. The folder is VELMO_CONTENT_BUILD_CACHE's (empty: none) or else the build
// tree's "content-build-cache". An entry that does not read back whole is no hit.
#pragma once
#include <string>
#include <string_view>

// The running program's build identifier in hex, empty when it has none.
const std::string& ProgramBuildIdentifier();
// The kept bytes, readable for the rest of the program.
bool FindProgramResult(const char* name, std::string_view& bytes);
void StoreProgramResult(const char* name, const std::string& bytes);

// The stored form of one entry (for the cache's own tests); Read is false for bytes that are not one whole entry of
// that program and name.
std::string WriteProgramResultEntry(const std::string& program, const char* name, const std::string& bytes);
bool ReadProgramResultEntry(std::string_view entry, const std::string& program, const char* name, std::string_view& bytes);
