// Whole-file writes that a hard kill cannot tear: the bytes go to a temporary file beside the target, which is
// flushed, renamed over the target, and the folder flushed, so the target always holds the old or the new bytes.
#pragma once

#include <string>

namespace ubiquity
{
// The temporary files carry this suffix, the one the game's own file writes use too; scans of the document
// container leave such files out.
inline constexpr const char kTemporarySuffix[] = ".saving";

bool IsTemporaryName(const std::string& fileName);

// False with the reason in `error` (nothing is left at the target but what was there).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Makes the folder and its missing parents; false when one cannot be made.
bool MakeFolders(const std::string& folder);
} // namespace ubiquity
