// The player data archive: the data folder's files packed into one archive beside them, read before the disk.
#pragma once

class FileSystemRoot;

inline constexpr const char kPlayerDataArchiveName[] = "data.velmo3d";

// Without the archive (or with an unbound path) prints "Player data archive not found at `%s`, using local
// filesystem\n" and answers false; the first call makes the root's default a chain of (local disk, archive) with an
// archive handler for the folder; a damaged archive prints "Failed to install Player data archive: %s!" and answers
// false, leaving the loose files to serve.
bool InstallPlayerDataArchive(FileSystemRoot& root, const char* folder, const char* archivePath);
