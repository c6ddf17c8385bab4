// Whole files of saved texts: read at once, and written by replacing, so that a reader (the next run, after a crash
// or a kill at any moment) finds the old file or the new one, never a part of a write.
#pragma once

#include <string>

namespace game::saves
{
// A key that names a file in the folder and nothing else: letters, digits, '.', '_', '-', not starting with '.',
// 1 to 64 characters.
bool IsPlainFileName(const std::string& name);

// The file's bytes; false (bytes empty) when it cannot be read. A missing file is read as empty and answers true.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Writes "<path>.saving" in the same folder, flushes it to disk, renames it over the path and flushes the folder
// (host_files::WriteFileAtomically); the folder is made first when it is missing. False with the reason when any
// step fails, logged once as "<logLabel>: <reason>" (the old file is then left as it was).
bool ReplaceFile(const std::string& path, const std::string& bytes, const std::string& logLabel, std::string& error);
} // namespace game::saves
